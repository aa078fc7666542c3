#include "platform/backend/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/x11/x11_internal.h"
#include "platform/core/scale.h"

namespace platform::backend {
namespace {

using x11::Connection;

// Errors about windows that went away between our request and the server's reading it (the hack's
// window, a dialog just closed) are expected; Xlib's default handler would end the program.
int ignore_error(::Display*, XErrorEvent*) {
  // Xlib ignores this value. The failed request just has no effect, so callers must look at what
  // the Xlib call itself returns.
  return 0;
}

// One monitor in root window coordinates, in native pixels before any scaling.
struct Monitor {
  Rect rect;
  bool primary = false;
  Size mm;  // its physical size, 0 when unknown
};

// The monitors RandR lists (1.5: logical monitors, as `xrandr --setmonitor` declares them); without
// RandR the whole root window is one.
std::vector<Monitor> monitors(::Display* dpy, ::Window root, Size root_size) {
  std::vector<Monitor> list;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  // XRRGetMonitors needs RandR 1.5, so the version is checked before it is called; an older server
  // takes the fallback below.
  if (XRRQueryExtension(dpy, &event_base, &error_base) && XRRQueryVersion(dpy, &major, &minor) &&
      (major > 1 || (major == 1 && minor >= 5))) {
    int n = 0;
    XRRMonitorInfo* info = XRRGetMonitors(dpy, root, True, &n);
    for (int i = 0; info && i < n; ++i) {
      // Rect takes edges, not sizes: a monitor at x 1920 that is 1280 wide has its right edge at
      // 3200.
      Rect r{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height};
      if (!r.empty()) list.push_back({r, info[i].primary != 0, {info[i].mwidth, info[i].mheight}});
    }
    if (info) XRRFreeMonitors(info);
  }
  // The list is never returned empty; make_x11_backend relies on this when it takes list.front().
  if (list.empty()) list.push_back({{0, 0, root_size.width, root_size.height}, true, {}});
  return list;
}

// The Xft.dpi resource of the server's resource database (what desktops set for their scale).
std::optional<double> xft_dpi(::Display* dpy) {
  // The string belongs to Xlib and must not be freed.
  const char* resources = XResourceManagerString(dpy);
  if (!resources) return std::nullopt;
  for (const char* line = resources; line && *line;) {
    const char* end = std::strchr(line, '\n');
    // The name must start the line; 8 is the length of "Xft.dpi:". strtod skips the blanks after
    // it, so "Xft.dpi:\t192" gives 192.
    if (std::strncmp(line, "Xft.dpi:", 8) == 0) {
      char* parsed = nullptr;
      double dpi = std::strtod(line + 8, &parsed);
      // A value that is no number, or not positive, does not end the search: the next line is
      // tried.
      if (parsed != line + 8 && dpi > 0) return dpi;
    }
    line = end ? end + 1 : nullptr;
  }
  return std::nullopt;
}

// The window a hack draws into: the one given, XScreenSaver's ($XSCREENSAVER_WINDOW, decimal or
// 0x-hex), else the root window.
std::optional<::Window> hack_window(::Display* dpy, const X11Options& options) {
  if (options.hack_target == HackTarget::WindowId) return static_cast<::Window>(options.hack_window_id);
  // An empty variable counts as unset and falls through to the root window.
  if (const char* env = std::getenv("XSCREENSAVER_WINDOW"); env && *env) {
    char* end = nullptr;
    unsigned long id = std::strtoul(env, &end, 0);
    // The whole text must be a nonzero number: "0x1e00007" gives 31457287, while "12ab" gives no
    // window at all rather than the root, so that the caller reports it.
    if (end && *end == '\0' && id) return static_cast<::Window>(id);
    return std::nullopt;
  }
  return DefaultRootWindow(dpy);
}

// CARDINALs of a window's property, empty when it has none.
std::vector<long> cardinals(::Display* dpy, ::Window w, const char* name, long count) {
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, count, False, XA_CARDINAL, &type, &format,
                         &n, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && data) {
    const long* v = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as longs
    values.assign(v, v + n);
  }
  if (data) XFree(data);
  return values;
}

// True when the window manager lists `name` in _NET_SUPPORTED.
bool manager_supports(::Display* dpy, ::Window root, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  const Atom wanted = XInternAtom(dpy, name, False);
  if (XGetWindowProperty(dpy, root, XInternAtom(dpy, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM, &type,
                         &format, &n, &after, &data) == Success &&
      type == XA_ATOM && format == 32 && data) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    found = std::find(atoms, atoms + n, wanted) != atoms + n;
  }
  if (data) XFree(data);
  return found;
}

// What a window manager puts around a framed window (left, right, top, bottom), asked for before
// the window exists (_NET_REQUEST_FRAME_EXTENTS on an unmapped probe); zeros when no manager
// answers within a moment.
std::array<long, 4> frame_extents(::Display* dpy, ::Window root) {
  std::array<long, 4> extents{};
  if (!manager_supports(dpy, root, "_NET_REQUEST_FRAME_EXTENTS")) return extents;
  ::Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(dpy, probe, PropertyChangeMask);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = probe;
  e.xclient.message_type = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
  e.xclient.format = 32;
  XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(dpy);
  const Atom answer = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
  for (int waited = 0; waited < 300; waited += 10) {
    XEvent got;
    if (XCheckTypedWindowEvent(dpy, probe, PropertyNotify, &got) && got.xproperty.atom == answer) {
      std::vector<long> v = cardinals(dpy, probe, "_NET_FRAME_EXTENTS", 4);
      if (v.size() == 4) std::copy(v.begin(), v.end(), extents.begin());
      break;
    }
    usleep(10 * 1000);
  }
  XDestroyWindow(dpy, probe);
  return extents;
}

// --window: the client area of a framed window that fits the desktop's work area on `monitor`
// (_NET_WORKAREA of the current desktop, where a window manager gives one), frame and all.
Rect window_in_work_area(::Display* dpy, ::Window root, const Rect& monitor) {
  std::vector<long> areas = cardinals(dpy, root, "_NET_WORKAREA", 4 * 64);
  if (areas.size() < 4) return monitor;  // no window manager, or one that says nothing: no frame either
  std::vector<long> current = cardinals(dpy, root, "_NET_CURRENT_DESKTOP", 1);
  size_t desktop = current.empty() ? 0 : static_cast<size_t>(current[0]);
  if (4 * desktop + 4 > areas.size()) desktop = 0;
  const long* a = &areas[4 * desktop];
  Rect work =
      Rect{int32_t(a[0]), int32_t(a[1]), int32_t(a[0] + a[2]), int32_t(a[1] + a[3])}.intersect(monitor);
  if (work.empty()) work = monitor;
  const std::array<long, 4> frame = frame_extents(dpy, root);
  Rect inside{work.left + int32_t(frame[0]), work.top + int32_t(frame[2]), work.right - int32_t(frame[1]),
              work.bottom - int32_t(frame[3])};
  return inside.empty() ? work : inside;
}

// The same all-zero bitmap is source and mask, and a zero mask bit is transparent, so nothing is
// drawn. The server lets the pixmap be freed once the cursor exists.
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
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (error && wayland && *wayland) {
      // A Wayland session: this backend speaks X11 only, which such a session offers through Xwayland.
      *error = std::string("no X display: DISPLAY is not set, only WAYLAND_DISPLAY (") + wayland +
               "); larksav needs X11, which a Wayland session gives through Xwayland: set DISPLAY to its "
               "display (e.g. DISPLAY=:0), or use --headless";
    } else if (error) {
      *error = "no display: DISPLAY is not set (set it, or use --headless)";
    }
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
  // Every atom in one round trip.
  x11::Atoms& a = c->atoms;
  struct Named {
    const char* name;
    Atom* atom;
  } named[] = {{"WM_PROTOCOLS", &a.wm_protocols},
               {"WM_DELETE_WINDOW", &a.wm_delete_window},
               {"_MOTIF_WM_HINTS", &a.motif_wm_hints},
               {"_NET_WM_NAME", &a.net_wm_name},
               {"UTF8_STRING", &a.utf8_string},
               {"_NET_WM_STATE", &a.net_wm_state},
               {"_NET_WM_STATE_ABOVE", &a.net_wm_state_above},
               {"_NET_WM_WINDOW_TYPE", &a.net_wm_window_type},
               {"_NET_WM_WINDOW_TYPE_DIALOG", &a.net_wm_window_type_dialog},
               {"_NET_WM_PID", &a.net_wm_pid}};
  char* names[std::size(named)];
  Atom atoms[std::size(named)] = {};
  for (size_t i = 0; i < std::size(named); ++i) names[i] = const_cast<char*>(named[i].name);
  XInternAtoms(dpy, names, static_cast<int>(std::size(named)), False, atoms);
  for (size_t i = 0; i < std::size(named); ++i) *named[i].atom = atoms[i];
  c->saver.fullscreen = options.fullscreen;

  Size root_size{DisplayWidth(dpy, c->screen_number), DisplayHeight(dpy, c->screen_number)};
  c->saver.area = {0, 0, root_size.width, root_size.height};
  std::vector<Monitor> list = monitors(dpy, c->root, root_size);
  const Monitor* primary = &list.front();
  for (const Monitor& m : list)
    if (m.primary) primary = &m;
  ResolutionHints hints;
  std::string gdk_scale = std::getenv("GDK_SCALE") ? std::getenv("GDK_SCALE") : "";
  if (std::getenv("GDK_SCALE")) hints.gdk_scale = gdk_scale;
  hints.xft_dpi = xft_dpi(dpy);
  hints.monitor_pixels = {primary->rect.width(), primary->rect.height()};
  hints.monitor_mm = primary->mm;
  c->scale = std::clamp(resolve_scale(options.scale, hints), 1, ScaleChoice::kMaxFactor);

  Drawable target = c->root;
  Rect shown = primary->rect;  // native pixels of the platform's screen
  if (options.hack_target == HackTarget::Root || options.hack_target == HackTarget::WindowId) {
    std::optional<::Window> foreign = hack_window(dpy, options);
    XWindowAttributes a{};
    if (!foreign || !XGetWindowAttributes(dpy, *foreign, &a)) {
      if (error) {
        const char* env = std::getenv("XSCREENSAVER_WINDOW");
        std::string which = options.hack_target == HackTarget::WindowId
                                ? std::to_string(options.hack_window_id)
                                : std::string(env ? env : "");
        *error = "no window " + which + " on display \"" + c->display_name + "\"";
      }
      return nullptr;
    }
    c->mode = x11::Mode::Hack;
    c->visual = a.visual;
    c->depth = a.depth;
    target = *foreign;
    shown = {0, 0, a.width, a.height};
    x11::NativeWindow w;
    w.xid = *foreign;
    w.saver = true;
    w.viewable = a.map_state == IsViewable;
    w.native = {a.width, a.height};
    c->windows.push_back(w);
    // Expose and structure only: the input belongs to whoever owns the window.
    XSelectInput(dpy, *foreign, ExposureMask | StructureNotifyMask);
  } else if (options.monitor.kind == MonitorChoice::Kind::All) {
    shown = {};
    for (const Monitor& m : list) shown = shown.unite(m.rect);
  } else if (options.monitor.kind == MonitorChoice::Kind::Index) {
    if (options.monitor.index < 0 || options.monitor.index >= static_cast<int>(list.size())) {
      if (error)
        *error = "no monitor " + std::to_string(options.monitor.index) + " on display \"" + c->display_name +
                 "\" (it has " + std::to_string(list.size()) + ", numbered from 0)";
      return nullptr;
    }
    shown = list[static_cast<size_t>(options.monitor.index)].rect;
  }
  if (!options.fullscreen && c->mode == x11::Mode::Desktop && !options.size)
    shown = window_in_work_area(dpy, c->root, shown);
  c->screen_on_root = {shown.left, shown.top};
  c->screen = {std::max(shown.width() / c->scale, 1), std::max(shown.height() / c->scale, 1)};
  if (options.size && c->mode == x11::Mode::Desktop) c->screen = *options.size;
  for (x11::NativeWindow& w : c->windows) w.place = {0, 0, c->screen.width, c->screen.height};
  c->gc = XCreateGC(dpy, target, 0, nullptr);
  c->blank_cursor = make_blank_cursor(dpy, c->root);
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

int x11_quit_signal() {
  return x11::quit_signal();
}

}  // namespace platform::backend
