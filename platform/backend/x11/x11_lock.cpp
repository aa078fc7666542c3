// The protected saver's window as a screen lock: what it does when another client maps, raises,
// unmaps, moves or destroys windows, takes the focus or asks our window to close.

#include "platform/backend/x11/x11_lock.h"

#include "platform/backend/x11/x11_internal.h"

namespace platform::backend::x11 {
namespace {

// Beside answering events, the lock makes sure this often that its window is mapped, in place and on
// top, and holds the focus and both grabs (taking a grab again that we hold already changes nothing).
constexpr uint32_t kCheckMs = 250;

bool before(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b) < 0;
}

long event_mask(::Display* dpy, ::Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(dpy, w, &a) ? a.your_event_mask : 0;
}

}  // namespace

ScreenLock::ScreenLock(Connection& c) : m_c(c) {
  // Every window mapped, moved, restacked or gone on the screen.
  XSelectInput(c.dpy, c.root, event_mask(c.dpy, c.root) | SubstructureNotifyMask);
  m_next_check = monotonic_ms();
}

NativeWindow* ScreenLock::saver() {
  for (NativeWindow& w : m_c.windows) {
    if (w.saver && w.id) return &w;
  }
  return nullptr;
}

void ScreenLock::adopt(NativeWindow& w) {
  XSelectInput(m_c.dpy, w.xid, event_mask(m_c.dpy, w.xid) | VisibilityChangeMask);
  m_adopted = w.xid;
}

void ScreenLock::raise_if_covered(NativeWindow& w) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(m_c.dpy, m_c.root, &root, &parent, &children, &n)) return;
  // Bottom to top: ours must be the last.
  bool on_top = n > 0 && children[n - 1] == w.xid;
  if (children) XFree(children);
  if (!on_top) XRaiseWindow(m_c.dpy, w.xid);
}

void ScreenLock::take_focus(NativeWindow& w) {
  if (!w.viewable) {
    w.focus_on_map = true;
    return;
  }
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(m_c.dpy, &focus, &revert);
  if (focus != w.xid) XSetInputFocus(m_c.dpy, w.xid, RevertToParent, CurrentTime);
}

void ScreenLock::recreate(NativeWindow& w) {
  // make_saver_window starts with the pointer hidden; it stays as the platform last set it.
  bool pointer_visible = m_c.pointer_visible;
  w = make_saver_window(m_c, w.shown);
  m_c.pointer_visible = pointer_visible;
  if (pointer_visible) XDefineCursor(m_c.dpy, w.xid, m_c.cursor(true));
  // The grabs went with the old window.
  m_c.keyboard_grabbed = m_c.pointer_grabbed = false;
  m_c.take_grabs();
  adopt(w);
  m_c.put_whole(w);
  XFlush(m_c.dpy);
}

void ScreenLock::put_back_on_root(NativeWindow& w) {
  const Rect& area = m_c.saver_area;
  w.viewable = false;
  w.focus_on_map = true;
  m_c.keyboard_grabbed = m_c.pointer_grabbed = false;
  XReparentWindow(m_c.dpy, w.xid, m_c.root, area.left, area.top);
  XMapRaised(m_c.dpy, w.xid);
  XFlush(m_c.dpy);
}

bool ScreenLock::handle(const XEvent& e) {
  NativeWindow* w = saver();
  if (!w) return false;
  if (w->xid != m_adopted) adopt(*w);
  const ::Window root = m_c.root;
  switch (e.type) {
    case MapNotify:
      if (e.xmap.event == root) {
        if (e.xmap.window != w->xid) raise_if_covered(*w);
        return true;
      }
      return false;  // our own: the input takes the focus and the grabs
    case ConfigureNotify: {
      const XConfigureEvent& ce = e.xconfigure;
      if (ce.event == root) {
        if (ce.window != w->xid) raise_if_covered(*w);
        return true;
      }
      if (ce.window != w->xid) return false;
      const Rect& area = m_c.saver_area;
      if (ce.x != area.left || ce.y != area.top || ce.width != area.width() || ce.height != area.height()) {
        XMoveResizeWindow(m_c.dpy, w->xid, area.left, area.top, static_cast<unsigned>(area.width()),
                          static_cast<unsigned>(area.height()));
      }
      raise_if_covered(*w);
      return true;
    }
    case CirculateNotify:
      if (e.xcirculate.event != root) return false;
      raise_if_covered(*w);
      return true;
    case VisibilityNotify:
      if (e.xvisibility.window != w->xid) return false;
      if (e.xvisibility.state != VisibilityUnobscured) raise_if_covered(*w);
      return true;
    case UnmapNotify:
      if (e.xunmap.event == root) return true;
      if (e.xunmap.window != w->xid) return false;
      // Mapped again at once; the focus and the grabs (an unviewable window holds none) follow when
      // the server says it is mapped.
      w->viewable = false;
      w->focus_on_map = true;
      m_c.keyboard_grabbed = m_c.pointer_grabbed = false;
      XMapRaised(m_c.dpy, w->xid);
      XFlush(m_c.dpy);
      return true;
    case ReparentNotify:
      if (e.xreparent.event == root) return true;
      if (e.xreparent.window != w->xid) return false;
      // Taken into another client's window: back onto the root window, where nothing can hide it.
      if (e.xreparent.parent != root) put_back_on_root(*w);
      return true;
    case DestroyNotify:
      if (e.xdestroywindow.event == root) return true;
      if (e.xdestroywindow.window != w->xid) return false;
      recreate(*w);
      return true;
    case FocusOut:
      if (e.xfocus.window != w->xid) return false;
      if (e.xfocus.detail != NotifyPointer && e.xfocus.detail != NotifyInferior) take_focus(*w);
      return true;  // for the platform the lock never loses the keyboard
    case ClientMessage:
      // WM_DELETE_WINDOW and the like: nothing but the saver's own end closes the lock.
      return e.xclient.window == w->xid && e.xclient.message_type == m_c.atoms.wm_protocols;
    default:
      return false;
  }
}

void ScreenLock::run_due(uint32_t now) {
  if (before(now, m_next_check)) return;
  m_next_check = now + kCheckMs;
  NativeWindow* w = saver();
  if (!w) return;
  if (w->xid != m_adopted) adopt(*w);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(m_c.dpy, w->xid, &a)) return;  // gone: its DestroyNotify is on the way
  if (a.map_state == IsUnmapped) {
    w->viewable = false;
    w->focus_on_map = true;
    m_c.keyboard_grabbed = m_c.pointer_grabbed = false;
    XMapRaised(m_c.dpy, w->xid);
    XFlush(m_c.dpy);
    return;
  }
  if (a.map_state != IsViewable) {
    // Mapped but not viewable: inside another client's window that is not mapped.
    put_back_on_root(*w);
    return;
  }
  const Rect& area = m_c.saver_area;
  if (a.x != area.left || a.y != area.top || a.width != area.width() || a.height != area.height()) {
    XMoveResizeWindow(m_c.dpy, w->xid, area.left, area.top, static_cast<unsigned>(area.width()),
                      static_cast<unsigned>(area.height()));
  }
  raise_if_covered(*w);
  take_focus(*w);
  m_c.keyboard_grabbed = m_c.pointer_grabbed = false;
  m_c.take_grabs();
  XFlush(m_c.dpy);
}

uint32_t ScreenLock::next_due() {
  return saver() ? m_next_check : monotonic_ms() + 24 * 3600 * 1000u;
}

// A protected saver: its window becomes a lock, in saver mode only (never a hack's or --window's).
void X11Display::set_screen_lock(bool on) {
  Connection& c = *m_c;
  if (!on) {
    c.lock.reset();
    return;
  }
  if (c.lock || c.mode == Mode::Hack || !c.fullscreen) return;
  c.lock = std::make_unique<ScreenLock>(c);
  XFlush(c.dpy);
}

}  // namespace platform::backend::x11
