// The saver's native window through its life: made and mapped, focused and grabbed, lost and taken
// back; and the notice that says another program holds the keyboard.

// The backend's own parts first: they include the core's headers before Xlib's macros exist.
// clang-format off
#include "platform/backend/x11/x11_internal.h"
// clang-format on

#include <X11/extensions/Xcomposite.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::backend::x11 {
namespace {

constexpr uint32_t kGrabRetryMs = 100;

constexpr const char* kKeyboardHeld =
    "Another program holds the keyboard: what is typed goes to that program until it lets go.";

}  // namespace

::Window SaverWindow::home() const {
  return m_home ? m_home : m_c.root;
}

void SaverWindow::use_overlay() {
  if (m_home || !fullscreen) return;
  int event_base = 0, error_base = 0, major = 0, minor = 3;
  if (!XCompositeQueryExtension(m_c.dpy, &event_base, &error_base)) return;
  // The overlay window came with version 0.3.
  if (!XCompositeQueryVersion(m_c.dpy, &major, &minor) || (major == 0 && minor < 3)) return;
  m_home = XCompositeGetOverlayWindow(m_c.dpy, m_c.root);
}

NativeWindow SaverWindow::make(const TopLevel& t) {
  Connection& c = m_c;
  NativeWindow w;
  w.id = t.id;
  w.shown = t;
  w.shown.kind = TopLevelKind::Fullscreen;
  w.saver = true;
  w.place = {0, 0, c.screen.width, c.screen.height};
  // --window: where the screen lies (inside the work area, its frame around it).
  Rect at = Rect{0, 0, c.screen.width * c.scale, c.screen.height * c.scale}.offset(c.screen_on_root.x,
                                                                                   c.screen_on_root.y);
  if (fullscreen) {
    at = area;
    w.origin = {c.screen_on_root.x - at.left, c.screen_on_root.y - at.top};
    c.pointer_visible = false;  // the saver hides it from the start
  }
  w.native = {at.width(), at.height()};

  XSetWindowAttributes a{};
  a.background_pixel = BlackPixel(c.dpy, c.screen_number);  // black from the mapping on
  a.override_redirect = fullscreen ? True : False;
  a.event_mask = kOwnWindowEvents;
  a.cursor = c.cursor(c.pointer_visible);
  w.xid = XCreateWindow(c.dpy, fullscreen ? home() : c.root, at.left, at.top,
                        static_cast<unsigned>(std::max(at.width(), 1)),
                        static_cast<unsigned>(std::max(at.height(), 1)), 0, c.depth, InputOutput, c.visual,
                        CWBackPixel | CWOverrideRedirect | CWEventMask | CWCursor, &a);
  set_window_identity(c, w.xid, t.title.empty() ? "larksav" : t.title);
  if (!fullscreen)
    set_window_fixed_place(c, w.xid, at, StaticGravity);  // --window: an ordinary, framed window
  XMapRaised(c.dpy, w.xid);
  if (fullscreen) {
    // Not managed: the server maps it at once, so the focus and the grabs that follow in the same
    // request stream find it viewable.
    w.viewable = true;
    XSetInputFocus(c.dpy, w.xid, RevertToParent, CurrentTime);
  } else {
    w.focus_on_map = true;
  }
  return w;
}

void SaverWindow::recreate(NativeWindow& w) {
  Connection& c = m_c;
  // make() starts with the pointer hidden; it stays as the platform last set it.
  bool pointer_visible = c.pointer_visible;
  w = make(w.shown);
  c.pointer_visible = pointer_visible;
  if (pointer_visible) XDefineCursor(c.dpy, w.xid, c.cursor(true));
  m_notice = 0;  // went with the old window
  // The grabs went with the old window.
  m_keyboard_grabbed = m_pointer_grabbed = false;
  take_grabs();
  c.put_whole(w);
  XFlush(c.dpy);
}

void SaverWindow::mapped(NativeWindow& w) {
  w.viewable = true;
  if (w.focus_on_map) {
    w.focus_on_map = false;
    XSetInputFocus(m_c.dpy, w.xid, RevertToParent, CurrentTime);
  }
  if (m_grabs_wanted) take_grabs();
}

void SaverWindow::unmapped(NativeWindow& w) {
  w.viewable = false;
  w.focus_on_map = true;
  m_keyboard_grabbed = m_pointer_grabbed = false;  // an unviewable window holds no grab
}

void SaverWindow::map_again(NativeWindow& w) {
  unmapped(w);
  XMapRaised(m_c.dpy, w.xid);
  XFlush(m_c.dpy);
}

void SaverWindow::put_back(NativeWindow& w) {
  unmapped(w);
  XReparentWindow(m_c.dpy, w.xid, home(), area.left, area.top);
  XMapRaised(m_c.dpy, w.xid);
  XFlush(m_c.dpy);
}

void SaverWindow::take_focus(NativeWindow& w) {
  if (!w.viewable) {
    w.focus_on_map = true;
    return;
  }
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(m_c.dpy, &focus, &revert);
  if (focus != w.xid) XSetInputFocus(m_c.dpy, w.xid, RevertToParent, CurrentTime);
}

void SaverWindow::want_grabs() {
  m_grabs_wanted = true;
}

bool SaverWindow::take_grabs() {
  if (!m_grabs_wanted) return true;
  NativeWindow* w = m_c.saver_window();
  if (!w) return false;
  Connection& c = m_c;
  int keyboard = GrabSuccess;
  if (!m_keyboard_grabbed) {
    keyboard = XGrabKeyboard(c.dpy, w->xid, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    m_keyboard_grabbed = keyboard == GrabSuccess;
  }
  if (!m_pointer_grabbed) {
    m_pointer_grabbed =
        XGrabPointer(c.dpy, w->xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, c.cursor(c.pointer_visible),
                     CurrentTime) == GrabSuccess;
  }
  // Only another client's grab keeps the keyboard from us; a window not yet viewable says nothing.
  if (keyboard == AlreadyGrabbed || keyboard == GrabFrozen)
    show_notice(true);
  else if (m_keyboard_grabbed)
    show_notice(false);
  if (m_keyboard_grabbed && m_pointer_grabbed) return true;
  m_next_grab_try = monotonic_ms() + kGrabRetryMs;
  return false;
}

bool SaverWindow::retake_grabs() {
  m_keyboard_grabbed = m_pointer_grabbed = false;
  return take_grabs();
}

void SaverWindow::release_grabs() {
  m_grabs_wanted = false;
  if (m_keyboard_grabbed) XUngrabKeyboard(m_c.dpy, CurrentTime);
  if (m_pointer_grabbed) XUngrabPointer(m_c.dpy, CurrentTime);
  m_keyboard_grabbed = m_pointer_grabbed = false;
}

std::optional<uint32_t> SaverWindow::grab_retry_due() const {
  if (!m_grabs_wanted || (m_keyboard_grabbed && m_pointer_grabbed)) return std::nullopt;
  return m_next_grab_try;
}

// A strip across the top of the saver's window, a window of its own inside it: the image puts into
// the saver's window leave it alone (they clip by children).
void SaverWindow::show_notice(bool held_elsewhere) {
  Connection& c = m_c;
  NativeWindow* w = m_c.saver_window();
  if (!held_elsewhere) {
    if (m_notice) {
      XDestroyWindow(c.dpy, m_notice);
      m_notice = 0;
      std::fprintf(stderr, "larksav: the keyboard is free again\n");
    }
    m_notice_said = false;
    return;
  }
  if (!m_notice_said) {
    std::fprintf(stderr, "larksav: %s\n", kKeyboardHeld);
    m_notice_said = true;
  }
  if (m_notice || !w) return;
  const int height = 24;
  const int width = std::max(w->native.width, 1);
  m_notice = XCreateSimpleWindow(c.dpy, w->xid, 0, 0, static_cast<unsigned>(width), height, 0,
                                 WhitePixel(c.dpy, c.screen_number), BlackPixel(c.dpy, c.screen_number));
  XSelectInput(c.dpy, m_notice, ExposureMask);
  XMapRaised(c.dpy, m_notice);
}

void SaverWindow::draw_notice() {
  Connection& c = m_c;
  XGCValues v{};
  v.foreground = WhitePixel(c.dpy, c.screen_number);
  v.background = BlackPixel(c.dpy, c.screen_number);
  GC gc = XCreateGC(c.dpy, m_notice, GCForeground | GCBackground, &v);
  XClearWindow(c.dpy, m_notice);
  XDrawString(c.dpy, m_notice, gc, 8, 16, kKeyboardHeld, static_cast<int>(std::strlen(kKeyboardHeld)));
  XFreeGC(c.dpy, gc);
}

bool SaverWindow::handle_notice_event(const XEvent& e) {
  if (!m_notice || e.xany.window != m_notice) return false;
  if (e.type == Expose && e.xexpose.count == 0) draw_notice();
  return true;
}

}  // namespace platform::backend::x11
