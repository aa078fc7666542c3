// The x11 backend's display: the native windows that stand for platform windows, presenting the
// composed screen into them from the image, and the pointer.

// The backend's own parts first: they include the core's headers before Xlib's macros exist.
// clang-format off
#include "platform/backend/x11/x11_internal.h"
// clang-format on

#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform::backend::x11 {
namespace {

constexpr size_t kMaxPendingWarps = 8;

int floor_div(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::string native_title(const TopLevel& t) {
  return t.title.empty() ? "larksav" : t.title;
}

// The platform's text is in the Windows character set; its first 256 code points are Latin-1's.
std::string latin1_to_utf8(const std::string& s) {
  std::string out;
  for (unsigned char ch : s) {
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else {
      out += static_cast<char>(0xC0 | (ch >> 6));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return out;
}

// WM_NAME (Latin-1, as the STRING type is) and _NET_WM_NAME (UTF-8).
void set_title(Connection& c, ::Window xid, const std::string& title) {
  XChangeProperty(c.dpy, xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  std::string utf8 = latin1_to_utf8(title);
  XChangeProperty(c.dpy, xid, c.atoms.net_wm_name, c.atoms.utf8_string, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

// ... and without decoration: the platform draws the Windows frame itself.
void set_undecorated(Connection& c, ::Window xid, const Rect& root_rect) {
  // _MOTIF_WM_HINTS: flags (decorations given), functions, decorations (none), input mode, status.
  long motif[5] = {2, 0, 0, 0, 0};
  XChangeProperty(c.dpy, xid, c.atoms.motif_wm_hints, c.atoms.motif_wm_hints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  set_window_fixed_place(c, xid, root_rect);
}

// Takes the keyboard for `w`: raised above the others and focused, also where no window manager
// would hand it the focus. An unmapped window takes it once the server maps it.
void take_focus(Connection& c, NativeWindow& w) {
  XRaiseWindow(c.dpy, w.xid);
  if (w.viewable)
    XSetInputFocus(c.dpy, w.xid, RevertToParent, CurrentTime);
  else
    w.focus_on_map = true;
}

}  // namespace

// The identity every window of ours carries: class, the close protocol, the process.
void set_window_identity(Connection& c, ::Window xid, const std::string& title) {
  set_title(c, xid, title);
  XClassHint hint{const_cast<char*>("larksav"), const_cast<char*>("Larksav")};
  XSetClassHint(c.dpy, xid, &hint);
  XSetWMProtocols(c.dpy, xid, &c.atoms.wm_delete_window, 1);
  long pid = static_cast<long>(getpid());
  XChangeProperty(c.dpy, xid, c.atoms.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
}

// A window of the exact size and place asked, neither moved nor resized by the window manager on its
// own.
void set_window_fixed_place(Connection& c, ::Window xid, const Rect& root_rect, int gravity) {
  XSizeHints* size = XAllocSizeHints();
  size->flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize;
  if (gravity != NorthWestGravity) size->flags |= PWinGravity;
  size->win_gravity = gravity;
  size->x = root_rect.left;
  size->y = root_rect.top;
  size->width = size->min_width = size->max_width = std::max(root_rect.width(), 1);
  size->height = size->min_height = size->max_height = std::max(root_rect.height(), 1);
  XSetWMNormalHints(c.dpy, xid, size);
  XFree(size);
}

Connection::~Connection() {
  if (!dpy) return;
  if (lost) {
    image.abandon();  // a connection the server closed takes no more requests
    return;
  }
  image.destroy();
  saver.release_grabs();
  for (NativeWindow& w : windows) {
    if (w.id) XDestroyWindow(dpy, w.xid);
  }
  windows.clear();
  if (blank_cursor) XFreeCursor(dpy, blank_cursor);
  if (arrow_cursor) XFreeCursor(dpy, arrow_cursor);
  if (gc) XFreeGC(dpy, gc);
  XCloseDisplay(dpy);
}

void Connection::send_and_read() {
  XFlush(dpy);  // (XEventsQueued would do neither while events wait in Xlib's queue)
  read_before_request = XNextRequest(dpy);
  stirred = false;
}

Cursor Connection::cursor(bool visible) {
  if (!visible) return blank_cursor;
  if (!arrow_cursor) arrow_cursor = XCreateFontCursor(dpy, XC_left_ptr);
  return arrow_cursor;
}

NativeWindow* Connection::find(uint16_t id) {
  for (NativeWindow& w : windows) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

NativeWindow* Connection::saver_window() {
  for (NativeWindow& w : windows) {
    if (w.saver) return &w;
  }
  return nullptr;
}

NativeWindow* Connection::find_xid(::Window xid) {
  for (NativeWindow& w : windows) {
    if (w.xid == xid) return &w;
  }
  return nullptr;
}

void Connection::put_areas(NativeWindow& w, std::span<const Rect> areas) {
  if (std::any_of(areas.begin(), areas.end(), [&](const Rect& a) { return a.intersect(w.place) == w.place; }))
    w.whole_put_at = XNextRequest(dpy);
  for (const Rect& a : areas) {
    Rect r = a.intersect(w.place).intersect({0, 0, screen.width, screen.height});
    if (r.empty()) continue;
    Rect src{r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
    image.put(w.xid, gc, src, w.origin.x + (r.left - w.place.left) * scale,
              w.origin.y + (r.top - w.place.top) * scale);
  }
}

void Connection::put_whole(NativeWindow& w) {
  if (!last_screen) return;
  put_areas(w, std::span<const Rect>(&w.place, 1));
}

void Connection::refresh_image() {
  if (!image_stale) return;
  image_stale = false;
  image.create(dpy, visual, depth, {screen.width * scale, screen.height * scale}, plain_images);
}

Point Connection::to_screen(const NativeWindow& w, int x, int y, int x_root, int y_root) const {
  if (w.saver) {
    return {w.place.left + floor_div(x - w.origin.x, scale), w.place.top + floor_div(y - w.origin.y, scale)};
  }
  // A desktop window: from the root position, which stays right while the window moves under the
  // pointer (dragging its caption).
  return root_to_screen({x_root, y_root});
}

Point Connection::root_to_screen(Point root) const {
  return {floor_div(root.x - screen_on_root.x, scale), floor_div(root.y - screen_on_root.y, scale)};
}

std::optional<Point> Connection::moved_by_window_manager(const NativeWindow& w) const {
  if (mode != Mode::Desktop || w.saver || !w.origin_on_root) return std::nullopt;
  const Point at = root_to_screen(*w.origin_on_root);
  if (at.x == w.place.left && at.y == w.place.top) return std::nullopt;
  return at;
}

NativeWindow& X11Display::create(const TopLevel& t, bool saver) {
  Connection& c = *m_c;
  if (saver) {
    // The cover made at the saver's start becomes the module's window.
    if (NativeWindow* cover = c.find(0); cover && cover->saver) {
      cover->id = t.id;
      cover->shown = t;
      set_title(c, cover->xid, native_title(t));
      return *cover;
    }
    c.windows.push_back(c.saver.make(t));
    if (c.saver.fullscreen) {
      c.saver.want_grabs();
      c.saver.take_grabs();
    }
    return c.windows.back();
  }
  NativeWindow w;
  w.id = t.id;
  w.shown = t;
  w.place = t.rect;
  w.native = {t.rect.width() * c.scale, t.rect.height() * c.scale};
  Rect root_rect = Rect{0, 0, std::max(w.native.width, 1), std::max(w.native.height, 1)}.offset(
      c.screen_on_root.x + t.rect.left * c.scale, c.screen_on_root.y + t.rect.top * c.scale);
  XSetWindowAttributes a{};
  a.event_mask = kOwnWindowEvents;
  a.cursor = c.cursor(c.pointer_visible);
  a.bit_gravity = NorthWestGravity;
  // A menu, as on other X desktops: override-redirect, so that the window manager neither frames,
  // places nor focuses it, and it stays where the platform drops it.
  const bool menu = t.kind == TopLevelKind::Menu;
  a.override_redirect = menu ? True : False;
  w.xid =
      XCreateWindow(c.dpy, c.root, root_rect.left, root_rect.top, static_cast<unsigned>(root_rect.width()),
                    static_cast<unsigned>(root_rect.height()), 0, c.depth, InputOutput, c.visual,
                    CWEventMask | CWCursor | CWBitGravity | CWOverrideRedirect, &a);
  set_window_identity(c, w.xid, native_title(t));
  if (menu) {
    XMapRaised(c.dpy, w.xid);
    w.own_move_at = monotonic_ms();
    c.windows.push_back(w);
    return c.windows.back();
  }
  set_undecorated(c, w.xid, root_rect);
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  XSetWMHints(c.dpy, w.xid, hints);
  XFree(hints);
  if (t.owner) {
    // Above its owner, and treated by the window manager as its dialog.
    if (NativeWindow* owner = c.find(t.owner)) XSetTransientForHint(c.dpy, w.xid, owner->xid);
    XChangeProperty(c.dpy, w.xid, c.atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&c.atoms.net_wm_window_type_dialog), 1);
  }
  XMapRaised(c.dpy, w.xid);
  w.focus_on_map = t.active;
  w.own_move_at = monotonic_ms();
  c.windows.push_back(w);
  return c.windows.back();
}

void X11Display::update(NativeWindow& w, const TopLevel& t, bool saver) {
  Connection& c = *m_c;
  if (t.title != w.shown.title) set_title(c, w.xid, native_title(t));
  bool redraw = false;
  if (!saver && !(t.rect == w.place)) {
    w.place = t.rect;
    w.native = {t.rect.width() * c.scale, t.rect.height() * c.scale};
    Rect root_rect = Rect{0, 0, std::max(w.native.width, 1), std::max(w.native.height, 1)}.offset(
        c.screen_on_root.x + t.rect.left * c.scale, c.screen_on_root.y + t.rect.top * c.scale);
    set_undecorated(c, w.xid, root_rect);
    XMoveResizeWindow(c.dpy, w.xid, root_rect.left, root_rect.top, static_cast<unsigned>(root_rect.width()),
                      static_cast<unsigned>(root_rect.height()));
    w.own_move_at = monotonic_ms();
    redraw = true;
  }
  bool activated = t.active && !w.shown.active;
  w.shown = t;
  if (activated) take_focus(c, w);
  if (redraw) c.put_whole(w);
}

void X11Display::destroy(NativeWindow& w) {
  Connection& c = *m_c;
  if (w.saver) c.saver.release_grabs();
  XDestroyWindow(c.dpy, w.xid);
}

// One buffer: at scale 1, in the platform's pixel format, the composed screen is the image that is
// put (no copy of it). Asked for before the platform composes, so that it waits for the server to
// finish reading it first.
Surface* X11Display::screen_buffer() {
  Connection& c = *m_c;
  if (c.scale != 1) return nullptr;
  c.refresh_image();
  Surface* view = c.image.view();
  if (!view) return nullptr;
  if (c.image.puts_pending()) c.image.wait_for_puts();
  c.image_handed_out = true;
  return view;
}

void X11Display::present(const Surface& screen, std::span<const Rect> dirty) {
  Connection& c = *m_c;
  c.refresh_image();
  c.last_screen = &screen;
  // The server may still be reading the image for an earlier put: wait only then.
  if (c.image.puts_pending()) c.image.wait_for_puts();
  for (const Rect& r : dirty) c.image.copy_from(screen, r, c.scale);
  for (NativeWindow& w : c.windows) c.put_areas(w, dirty);
  c.send_and_read();
}

// In saver mode only the full-screen window is native, and the platform composes its dialogs into
// it, so that they are always above it and take its keyboard; otherwise each visible top-level
// window is a desktop window of its own, owned windows above their owners. In hack mode the foreign
// window shows the whole screen, whatever the platform's windows are.
void X11Display::sync_windows(std::span<const TopLevel> windows) {
  Connection& c = *m_c;
  if (c.mode == Mode::Hack) return;
  // The cover made at the saver's start stands for the saver's window until that one comes: what
  // shows before (a message box while the module starts) is composed into it.
  const NativeWindow* cover = c.find(0);
  bool saver = (cover && cover->saver) || std::any_of(windows.begin(), windows.end(), [](const TopLevel& t) {
                 return t.visible && t.kind == TopLevelKind::Fullscreen;
               });
  std::vector<const TopLevel*> wanted;
  for (const TopLevel& t : windows) {
    if (t.visible && (t.kind == TopLevelKind::Fullscreen) == saver) wanted.push_back(&t);
  }
  // Close what is no longer wanted (also a window whose kind changed).
  for (auto it = c.windows.begin(); it != c.windows.end();) {
    bool keep = (it->saver && it->id == 0) ||
                std::any_of(wanted.begin(), wanted.end(),
                            [&](const TopLevel* t) { return t->id == it->id && t->kind == it->shown.kind; });
    if (keep) {
      ++it;
    } else {
      destroy(*it);
      it = c.windows.erase(it);
    }
  }
  for (const TopLevel* t : wanted) {
    if (NativeWindow* w = c.find(t->id)) {
      update(*w, *t, saver);
      continue;
    }
    NativeWindow& made = create(*t, saver);
    c.put_whole(made);
  }
  XFlush(c.dpy);
}

// The saver starts on a real display: its window covers the screen at once, black, grabbing, before
// the module has loaded its pictures (or shows a message box about them, composed into it).
void X11Display::cover_screen() {
  Connection& c = *m_c;
  if (c.mode == Mode::Hack || !c.saver.fullscreen || c.saver_window()) return;
  TopLevel t;
  t.kind = TopLevelKind::Fullscreen;
  t.visible = true;
  c.windows.push_back(c.saver.make(t));
  c.saver.want_grabs();
  c.saver.take_grabs();
  XFlush(c.dpy);
}

void X11Display::set_pointer_visible(bool visible) {
  Connection& c = *m_c;
  if (c.mode == Mode::Hack) return;  // the pointer is not ours there
  c.pointer_visible = visible;
  Cursor cursor = c.cursor(visible);
  for (NativeWindow& w : c.windows) XDefineCursor(c.dpy, w.xid, cursor);
  if (c.saver.pointer_grabbed())
    XChangeActivePointerGrab(c.dpy, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, cursor,
                             CurrentTime);
  XFlush(c.dpy);
}

// The real pointer on the desktop, so that the platform starts where it is and the motion reported
// when a window opens under it is no movement. Hack mode takes no input: no position either.
std::optional<Point> X11Display::pointer_position() const {
  Connection& c = *m_c;
  if (c.mode == Mode::Hack) return std::nullopt;
  ::Window root_return, child;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  if (!XQueryPointer(c.dpy, c.root, &root_return, &child, &x, &y, &wx, &wy, &mask)) return std::nullopt;
  return Point{floor_div(x - c.screen_on_root.x, c.scale), floor_div(y - c.screen_on_root.y, c.scale)};
}

// SetCursorPos: the real pointer follows; the motion the server reports for it is ours and is dropped.
void X11Display::warp_pointer(Point p) {
  Connection& c = *m_c;
  if (c.mode == Mode::Hack) return;
  bool warped = false;
  for (NativeWindow& w : c.windows) {
    if (w.place.contains(p)) {
      XWarpPointer(c.dpy, None, w.xid, 0, 0, 0, 0, w.origin.x + (p.x - w.place.left) * c.scale,
                   w.origin.y + (p.y - w.place.top) * c.scale);
      warped = true;
      break;
    }
  }
  if (!warped) {
    XWarpPointer(c.dpy, None, c.root, 0, 0, 0, 0, c.screen_on_root.x + p.x * c.scale,
                 c.screen_on_root.y + p.y * c.scale);
  }
  XFlush(c.dpy);
  c.warps.push_back({p, monotonic_ms()});
  while (c.warps.size() > kMaxPendingWarps) c.warps.pop_front();
}

}  // namespace platform::backend::x11
