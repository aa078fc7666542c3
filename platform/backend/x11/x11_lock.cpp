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
  c.saver.use_overlay();
  // Every window mapped, moved, restacked or gone on the screen, and in the overlay window (which
  // other clients may ask for too).
  XSelectInput(c.dpy, c.root, event_mask(c.dpy, c.root) | SubstructureNotifyMask);
  if (c.saver.in_overlay())
    XSelectInput(c.dpy, c.saver.home(), event_mask(c.dpy, c.saver.home()) | SubstructureNotifyMask);
  m_next_check = monotonic_ms();
}

NativeWindow* ScreenLock::saver() {
  return m_c.saver_window();
}

void ScreenLock::adopt(NativeWindow& w) {
  XSelectInput(m_c.dpy, w.xid, event_mask(m_c.dpy, w.xid) | VisibilityChangeMask);
  m_adopted = w.xid;
}

void ScreenLock::raise_if_covered(NativeWindow& w) {
  // Among the windows of its home (the overlay window, else the root window), ours must be the last:
  // the top.
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(m_c.dpy, m_c.saver.home(), &root, &parent, &children, &n)) return;
  bool on_top = n > 0 && children[n - 1] == w.xid;
  if (children) XFree(children);
  if (!on_top) XRaiseWindow(m_c.dpy, w.xid);
}

void ScreenLock::keep_in_place(NativeWindow& w, const Rect& now) {
  const Rect& area = m_c.saver.area;
  if (!(now == area)) {
    XMoveResizeWindow(m_c.dpy, w.xid, area.left, area.top, static_cast<unsigned>(area.width()),
                      static_cast<unsigned>(area.height()));
  }
}

bool ScreenLock::handle(const XEvent& e) {
  NativeWindow* w = saver();
  if (!w) return false;
  if (w->xid != m_adopted) adopt(*w);
  const ::Window root = m_c.root, home = m_c.saver.home();
  switch (e.type) {
    case MapNotify:
      if (e.xmap.event == root || e.xmap.event == home) {
        if (e.xmap.window != w->xid) raise_if_covered(*w);
        return true;
      }
      return false;  // our own: the input takes the focus and the grabs
    case ConfigureNotify: {
      const XConfigureEvent& ce = e.xconfigure;
      if (ce.event == root || ce.event == home) {
        if (ce.window != w->xid) raise_if_covered(*w);
        return true;
      }
      if (ce.window != w->xid) return false;
      keep_in_place(*w, {ce.x, ce.y, ce.x + ce.width, ce.y + ce.height});
      raise_if_covered(*w);
      return true;
    }
    case CirculateNotify:
      if (e.xcirculate.event != root && e.xcirculate.event != home) return false;
      raise_if_covered(*w);
      return true;
    case VisibilityNotify:
      if (e.xvisibility.window != w->xid) return false;
      if (e.xvisibility.state != VisibilityUnobscured) raise_if_covered(*w);
      return true;
    case UnmapNotify:
      if (e.xunmap.window != w->xid) return e.xunmap.event == root || e.xunmap.event == home;
      if (e.xunmap.event != w->xid) return true;  // the same unmapping, heard through its parent
      // Mapped again at once; the focus and the grabs (an unviewable window holds none) follow when
      // the server says it is mapped.
      m_c.saver.map_again(*w);
      return true;
    case ReparentNotify:
      if (e.xreparent.window != w->xid) return e.xreparent.event == root || e.xreparent.event == home;
      if (e.xreparent.event != w->xid) return true;
      // Taken into another client's window: back home, where nothing can hide it.
      if (e.xreparent.parent != home) m_c.saver.put_back(*w);
      return true;
    case DestroyNotify:
      if (e.xdestroywindow.window != w->xid)
        return e.xdestroywindow.event == root || e.xdestroywindow.event == home;
      if (e.xdestroywindow.event != w->xid) return true;
      m_c.saver.recreate(*w);
      adopt(*w);
      return true;
    case FocusOut:
      if (e.xfocus.window != w->xid) return false;
      if (e.xfocus.detail != NotifyPointer && e.xfocus.detail != NotifyInferior) m_c.saver.take_focus(*w);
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
    m_c.saver.map_again(*w);
    return;
  }
  if (a.map_state != IsViewable) {
    // Mapped but not viewable: inside another client's window that is not mapped.
    m_c.saver.put_back(*w);
    return;
  }
  keep_in_place(*w, {a.x, a.y, a.x + a.width, a.y + a.height});
  raise_if_covered(*w);
  m_c.saver.take_focus(*w);
  m_c.saver.retake_grabs();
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
  if (c.lock || c.mode == Mode::Hack || !c.saver.fullscreen) return;
  c.lock = std::make_unique<ScreenLock>(c);
  // The lock covers the screen from now on, inside the overlay window.
  cover_screen();
  XFlush(c.dpy);
}

}  // namespace platform::backend::x11
