#include "platform/backend/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/x11/x11_internal.h"

namespace platform::backend {
namespace {

using x11::Connection;

// Errors about windows that went away between our request and the server's reading it (the hack's
// window, a dialog just closed) are expected; Xlib's default handler would end the program.
int ignore_error(::Display*, XErrorEvent*) {
  return 0;
}

Atom atom(::Display* dpy, const char* name) {
  return XInternAtom(dpy, name, False);
}

struct Monitor {
  Rect rect;
  bool primary = false;
};

// The monitors RandR lists (1.5: logical monitors, as `xrandr --setmonitor` declares them); without
// RandR the whole root window is one.
std::vector<Monitor> monitors(::Display* dpy, ::Window root, Size root_size) {
  std::vector<Monitor> list;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (XRRQueryExtension(dpy, &event_base, &error_base) && XRRQueryVersion(dpy, &major, &minor) &&
      (major > 1 || (major == 1 && minor >= 5))) {
    int n = 0;
    XRRMonitorInfo* info = XRRGetMonitors(dpy, root, True, &n);
    for (int i = 0; info && i < n; ++i) {
      Rect r{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height};
      if (!r.empty()) list.push_back({r, info[i].primary != 0});
    }
    if (info) XRRFreeMonitors(info);
  }
  if (list.empty()) list.push_back({{0, 0, root_size.width, root_size.height}, true});
  return list;
}

Cursor make_blank_cursor(::Display* dpy, ::Window root) {
  char bits[1] = {0};
  Pixmap empty = XCreateBitmapFromData(dpy, root, bits, 1, 1);
  XColor black{};
  Cursor cursor = XCreatePixmapCursor(dpy, empty, empty, &black, &black, 0, 0);
  XFreePixmap(dpy, empty);
  return cursor;
}

}  // namespace

std::unique_ptr<Backend> make_x11_backend(const X11Options& options, std::string* error) {
  auto c = std::make_shared<Connection>();
  const char* env = std::getenv("DISPLAY");
  c->display_name = env ? env : "";
  if (c->display_name.empty()) {
    if (error) *error = "no display: DISPLAY is not set (set it, or use --headless)";
    return nullptr;
  }
  c->dpy = XOpenDisplay(c->display_name.c_str());
  if (!c->dpy) {
    if (error) *error = "cannot open display \"" + c->display_name + "\" (check DISPLAY, or use --headless)";
    return nullptr;
  }
  XSetErrorHandler(ignore_error);
  ::Display* dpy = c->dpy;
  c->screen_number = DefaultScreen(dpy);
  c->root = RootWindow(dpy, c->screen_number);
  c->visual = DefaultVisual(dpy, c->screen_number);
  c->depth = DefaultDepth(dpy, c->screen_number);
  c->atoms.wm_protocols = atom(dpy, "WM_PROTOCOLS");
  c->atoms.wm_delete_window = atom(dpy, "WM_DELETE_WINDOW");
  c->atoms.motif_wm_hints = atom(dpy, "_MOTIF_WM_HINTS");
  c->atoms.net_wm_name = atom(dpy, "_NET_WM_NAME");
  c->atoms.utf8_string = atom(dpy, "UTF8_STRING");
  c->atoms.net_wm_state = atom(dpy, "_NET_WM_STATE");
  c->atoms.net_wm_state_above = atom(dpy, "_NET_WM_STATE_ABOVE");
  c->atoms.net_wm_window_type = atom(dpy, "_NET_WM_WINDOW_TYPE");
  c->atoms.net_wm_window_type_dialog = atom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG");
  c->atoms.net_wm_pid = atom(dpy, "_NET_WM_PID");
  c->scale = std::clamp(options.scale, 1, 8);
  c->fullscreen = options.fullscreen;

  Size root_size{DisplayWidth(dpy, c->screen_number), DisplayHeight(dpy, c->screen_number)};
  c->saver_area = {0, 0, root_size.width, root_size.height};
  Drawable target = c->root;
  Rect shown{0, 0, root_size.width, root_size.height};  // native pixels of the platform's screen
  if (options.foreign) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, static_cast<::Window>(*options.foreign), &a)) {
      if (error)
        *error = "no window " + std::to_string(*options.foreign) + " on display \"" + c->display_name + "\"";
      return nullptr;
    }
    c->mode = x11::Mode::Hack;
    c->visual = a.visual;
    c->depth = a.depth;
    target = static_cast<::Window>(*options.foreign);
    shown = {0, 0, a.width, a.height};
    x11::NativeWindow w;
    w.xid = target;
    w.saver = true;
    w.viewable = a.map_state == IsViewable;
    w.native = {a.width, a.height};
    c->windows.push_back(w);
    // Expose and structure only: the input belongs to whoever owns the window.
    XSelectInput(dpy, target, ExposureMask | StructureNotifyMask);
  } else {
    std::vector<Monitor> list = monitors(dpy, c->root, root_size);
    switch (options.monitor) {
      case MonitorChoice::Primary: {
        shown = list.front().rect;
        for (const Monitor& m : list)
          if (m.primary) shown = m.rect;
        break;
      }
      case MonitorChoice::All: {
        shown = {};
        for (const Monitor& m : list) shown = shown.unite(m.rect);
        break;
      }
      case MonitorChoice::Index:
        if (options.monitor_index < 0 || options.monitor_index >= static_cast<int>(list.size())) {
          if (error)
            *error = "no monitor " + std::to_string(options.monitor_index) + " on display \"" +
                     c->display_name + "\" (it has " + std::to_string(list.size()) + ", numbered from 0)";
          return nullptr;
        }
        shown = list[static_cast<size_t>(options.monitor_index)].rect;
        break;
    }
  }
  c->screen_on_root = {shown.left, shown.top};
  c->screen = {shown.width() / c->scale, shown.height() / c->scale};
  if (options.size && c->mode == x11::Mode::Desktop) c->screen = *options.size;
  c->gc = XCreateGC(dpy, target, 0, nullptr);
  c->blank_cursor = make_blank_cursor(dpy, c->root);
  c->arrow_cursor = XCreateFontCursor(dpy, 68);  // XC_left_ptr
  c->plain_images = false;
  c->image.create(dpy, c->visual, c->depth, {c->screen.width * c->scale, c->screen.height * c->scale},
                  c->plain_images);

  auto backend = std::make_unique<Backend>();
  backend->name = "x11";
  backend->caret_blinks = true;
  backend->display = std::make_unique<x11::X11Display>(c);
  backend->input = std::make_unique<x11::X11Input>(c);
  backend->audio = make_sdl_audio();  // silent, not broken, without a sound device
  if (!backend->audio) backend->audio = make_null_audio();
  return backend;
}

}  // namespace platform::backend
