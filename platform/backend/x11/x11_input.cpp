// The x11 backend's input and clock: X events from our windows become the platform's, and waiting
// blocks in poll() on the connection (and on the signals that ask the program to end) until the
// next event or the deadline.

// The backend's own parts first: they include the core's headers before Xlib's macros exist.
// clang-format off
#include "platform/backend/x11/x11_internal.h"
// clang-format on

#include <X11/XKBlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "platform/api/user.h"
#include "platform/backend/x11/x11_keys.h"

namespace platform::backend::x11 {
namespace {

// A focus loss that a gain in another of our windows follows within this time is a move between
// our own windows (a dialog opening a message box), not the program losing the keyboard.
constexpr uint32_t kFocusSettleMs = 50;
// Our warps' motion arrives at once; one not seen by then is not coming.
constexpr uint32_t kWarpEchoMs = 1000;
// After we asked for a desktop window's place, the window manager's answers can still tell of an
// earlier place (several moves in flight while its caption is dragged): what it says is taken as its
// own doing only once we have asked nothing for this long.
constexpr uint32_t kOwnMoveSettleMs = 400;
// While the server reads a put of the image the platform draws into, a wait leaves the connection
// unwatched for at most this long: the completion (and any input) is read when the wait ends,
// without a wake-up of its own for each present. Desktop windows answer typing within this time.
constexpr int64_t kPutSettleMs = 20;
// The full-screen saver presents on its timer: the completion is read with the next tick's wake-up
// (at the default speed, 50 ms), not with one of its own, and a key waits at most this long.
constexpr int64_t kSaverPutSettleMs = 100;

bool before(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b) < 0;
}

std::optional<Button> button_of(unsigned int x_button) {
  switch (x_button) {
    case Button1:
      return Button::Left;
    case Button2:
      return Button::Middle;
    case Button3:
      return Button::Right;
    default:
      return std::nullopt;  // the wheel and beyond: Windows 3.1 has no such buttons
  }
}

bool is_input_or_focus(int type) {
  switch (type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case FocusIn:
    case FocusOut:
    case EnterNotify:
    case LeaveNotify:
      return true;
    default:
      return false;
  }
}

int g_signal_pipe[2] = {-1, -1};
volatile sig_atomic_t g_quit_signalled = 0;
volatile sig_atomic_t g_quit_signal = 0;

// The flag says it to a poll for events (without a system call); the pipe wakes a wait.
void on_quit_signal(int sig) {
  g_quit_signal = sig;
  g_quit_signalled = 1;
  char one = 1;
  [[maybe_unused]] ssize_t n = write(g_signal_pipe[1], &one, 1);
}

// True once after a quit signal arrived.
bool take_quit_signal() {
  if (!g_quit_signalled) return false;
  g_quit_signalled = 0;
  char buffer[16];
  while (read(g_signal_pipe[0], buffer, sizeof buffer) > 0) {
  }
  return true;
}

}  // namespace

uint32_t monotonic_ms() {
  static const int64_t start = [] {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  }();
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint32_t>(static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000 - start);
}

int quit_signal() {
  return g_quit_signal;
}

int quit_signal_fd() {
  if (g_signal_pipe[0] < 0) {
    if (pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
  }
  return g_signal_pipe[0];
}

X11Input::X11Input(std::shared_ptr<Connection> c) : m_c(std::move(c)), m_keys_down(256, false) {
  quit_signal_fd();
  // Held keys repeat as presses only, as on Windows, not as release-press pairs.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(m_c->dpy, True, &supported);
}

X11Input::~X11Input() = default;

bool X11Input::is_own_warp(Point p) {
  auto& warps = m_c->warps;
  uint32_t now = monotonic_ms();
  while (!warps.empty() && before(warps.front().at + kWarpEchoMs, now)) warps.pop_front();
  for (auto it = warps.begin(); it != warps.end(); ++it) {
    if (it->pos == p) {
      warps.erase(warps.begin(), it + 1);
      return true;
    }
  }
  return false;
}

uint32_t X11Input::next_duty() {
  Connection& c = *m_c;
  uint32_t now = monotonic_ms();
  uint32_t next = now + 24 * 3600 * 1000u;
  if (std::optional<uint32_t> due = c.saver.grab_retry_due(); due && before(*due, next)) next = *due;
  if (m_focus_lost_pending && before(m_focus_lost_at, next)) next = m_focus_lost_at;
  if (c.lock && before(c.lock->next_due(), next)) next = c.lock->next_due();
  if (c.mode == Mode::Desktop) {
    for (const NativeWindow& w : c.windows) {
      const uint32_t due = w.own_move_at + kOwnMoveSettleMs;
      if (before(due, next) && c.moved_by_window_manager(w)) next = due;
    }
  }
  return next;
}

bool X11Input::take_synthetic(Event& out) {
  Connection& c = *m_c;
  uint32_t now = monotonic_ms();
  // Grabs another client held when we asked are asked for again, every 100 ms until held.
  if (std::optional<uint32_t> due = c.saver.grab_retry_due(); due && !before(now, *due)) c.saver.take_grabs();
  if (c.lock) c.lock->run_due(now);
  if (m_focus_lost_pending && !before(now, m_focus_lost_at)) {
    m_focus_lost_pending = false;
    m_focused = false;
    out = Event{};
    out.kind = EventKind::FocusLost;
    return true;
  }
  if (take_window_moved(out)) return true;
  if (m_synthetic.empty()) return false;
  out = m_synthetic.front();
  m_synthetic.pop_front();
  return true;
}

bool X11Input::take_window_moved(Event& out) {
  Connection& c = *m_c;
  if (c.mode != Mode::Desktop) return false;
  const uint32_t now = monotonic_ms();
  for (NativeWindow& w : c.windows) {
    if (before(now, w.own_move_at + kOwnMoveSettleMs)) continue;
    const std::optional<Point> moved = c.moved_by_window_manager(w);
    if (!moved) continue;
    const Point at = *moved;
    w.place = w.place.offset(at.x - w.place.left, at.y - w.place.top);
    w.shown.rect = w.place;
    out = Event{};
    out.kind = EventKind::WindowMoved;
    out.window = w.id;
    out.pos = at;
    return true;
  }
  return false;
}

bool X11Input::translate(XEvent& e, Event& out) {
  Connection& c = *m_c;
  out = Event{};
  if (e.type == c.image.completion_event()) {
    c.image.completed();
    return false;
  }
  if (e.type == MappingNotify) {
    XRefreshKeyboardMapping(&e.xmapping);
    return false;
  }
  if (c.saver.handle_notice_event(e)) return false;
  if (c.lock && c.lock->handle(e)) return false;
  NativeWindow* w = c.find_xid(e.xany.window);
  if (!w) return false;
  // Input and focus that another client made up (XSendEvent) never reach the saver: only the
  // server's own are the user's.
  if (w->saver && c.mode == Mode::Desktop && e.xany.send_event && is_input_or_focus(e.type)) return false;
  switch (e.type) {
    case Expose:
      // Exposed before a put of the whole window reached the server: that put shows it already
      // (the first present after mapping, most of all).
      if (e.xexpose.count == 0 && e.xexpose.serial >= w->whole_put_at) c.put_whole(*w);
      return false;
    case MapNotify:
      if (w->saver) {
        c.saver.mapped(*w);
        return false;
      }
      w->viewable = true;
      if (w->focus_on_map) {
        w->focus_on_map = false;
        XSetInputFocus(c.dpy, w->xid, RevertToParent, CurrentTime);
      }
      return false;
    case UnmapNotify:
      if (w->saver)
        c.saver.unmapped(*w);
      else
        w->viewable = false;
      return false;
    case ReparentNotify:
      w->reparented = e.xreparent.parent != c.root;
      return false;
    case ConfigureNotify: {
      if (c.mode == Mode::Desktop && !w->saver) {
        // Root coordinates: from the window manager (which tells its clients so after it moved
        // them), or from the server for a window that is not inside a frame.
        if (e.xconfigure.send_event || !w->reparented)
          w->origin_on_root = Point{e.xconfigure.x, e.xconfigure.y};
        return false;
      }
      if (c.mode != Mode::Hack || w->id != 0) return false;
      // The hack's window took a new size: so does the platform's screen.
      Size native{e.xconfigure.width, e.xconfigure.height};
      if (native == w->native) return false;
      out.kind = EventKind::ScreenResized;
      out.size = c.screen;
      w->native = native;
      c.screen = {std::max(native.width / c.scale, 1), std::max(native.height / c.scale, 1)};
      w->place = {0, 0, c.screen.width, c.screen.height};
      // The image takes the new size when the platform next composes or presents: until then the
      // platform's surfaces may still be views of the old one.
      c.image_stale = true;
      c.last_screen = nullptr;  // nothing of the new size is composed yet
      return true;
    }
    case DestroyNotify:
      if (c.mode == Mode::Hack && w->id == 0) {
        // The window we draw into went: the program ends as a task that was told to.
        out.kind = EventKind::Quit;
        out.code = 0;
        return true;
      }
      return false;
    case ClientMessage:
      if (e.xclient.message_type != c.atoms.wm_protocols ||
          static_cast<Atom>(e.xclient.data.l[0]) != c.atoms.wm_delete_window)
        return false;
      if (w->saver) {
        // Closing the saver from outside is one more input that ends it, through the saver's own
        // rules (and its password): a lone Shift press.
        Event up;
        up.kind = EventKind::KeyUp;
        up.vk = VK_SHIFT;
        m_synthetic.push_back(up);
        out.kind = EventKind::KeyDown;
        out.vk = VK_SHIFT;
        return true;
      }
      out.kind = EventKind::CloseWindow;
      out.window = w->id;
      return true;
    case MotionNotify: {
      Point p = c.to_screen(*w, e.xmotion.x, e.xmotion.y, e.xmotion.x_root, e.xmotion.y_root);
      if (is_own_warp(p)) return false;
      out.kind = EventKind::PointerMove;
      out.pos = p;
      return true;
    }
    case ButtonPress:
    case ButtonRelease: {
      // The wheel: a press of button 4 is a notch away from the user, of button 5 one towards.
      if (e.xbutton.button == Button4 || e.xbutton.button == Button5) {
        if (e.type != ButtonPress) return false;
        out.kind = EventKind::Wheel;
        out.wheel = e.xbutton.button == Button4 ? 1 : -1;
        out.pos = c.to_screen(*w, e.xbutton.x, e.xbutton.y, e.xbutton.x_root, e.xbutton.y_root);
        return true;
      }
      std::optional<Button> b = button_of(e.xbutton.button);
      if (!b) return false;
      out.kind = e.type == ButtonPress ? EventKind::ButtonDown : EventKind::ButtonUp;
      out.button = *b;
      out.pos = c.to_screen(*w, e.xbutton.x, e.xbutton.y, e.xbutton.x_root, e.xbutton.y_root);
      return true;
    }
    case KeyPress:
    case KeyRelease: {
      unsigned keycode = e.xkey.keycode;
      int group = XkbGroupForCoreState(e.xkey.state);
      KeySym layout = XkbKeycodeToKeysym(c.dpy, static_cast<KeyCode>(keycode), group, 0);
      KeySym base = XkbKeycodeToKeysym(c.dpy, static_cast<KeyCode>(keycode), 0, 0);
      uint16_t vk = virtual_key(layout, base);
      bool was_down = keycode < m_keys_down.size() && m_keys_down[keycode];
      if (keycode < m_keys_down.size()) m_keys_down[keycode] = e.type == KeyPress;
      if (!vk) return false;
      out.kind = e.type == KeyPress ? EventKind::KeyDown : EventKind::KeyUp;
      out.vk = vk;
      out.repeat = e.type == KeyPress && was_down;
      return true;
    }
    case FocusIn:
      // Our own grabs, and the pointer's passing through, say nothing about who has the keyboard.
      if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab || e.xfocus.detail == NotifyPointer)
        return false;
      m_focus_lost_pending = false;
      if (m_focused) return false;
      m_focused = true;
      out.kind = EventKind::FocusGained;
      return true;
    case FocusOut:
      if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab || e.xfocus.detail == NotifyInferior ||
          e.xfocus.detail == NotifyPointer)
        return false;
      if (!m_focused) return false;
      m_focus_lost_pending = true;
      m_focus_lost_at = monotonic_ms() + kFocusSettleMs;
      return false;
    default:
      return false;
  }
}

void X11Input::release_image() {
  Connection& c = *m_c;
  if (c.image_handed_out && c.image.puts_pending()) c.image.wait_for_puts();
}

// Takes what is queued, reading what the connection holds without blocking.
bool X11Input::poll_event(Event& out) {
  bool got = take_event(out);
  // What the platform does with an event may draw into the image.
  release_image();
  return got;
}

bool X11Input::take_event(Event& out) {
  if (take_quit_signal()) {
    // The machine asks the program to end (a signal): it ends as a task that was told to.
    out = Event{};
    out.kind = EventKind::Quit;
    out.code = 0;
    return true;
  }
  if (take_synthetic(out)) return true;
  ::Display* dpy = m_c->dpy;
  for (;;) {
    if (XQLength(dpy) == 0) {
      if (!m_c->may_hold_news()) break;
      m_c->send_and_read();
      if (XQLength(dpy) == 0) break;
    }
    XEvent e;
    XNextEvent(dpy, &e);
    if (translate(e, out)) return true;
  }
  return take_synthetic(out);
}

// Blocks in poll() on the connection and the signal pipe until an event, the deadline or a duty of
// our own (a grab to retry, a focus loss to report) is due: never spins.
bool X11Input::wait_event(uint32_t deadline, Event& out) {
  bool got = wait_for_event(deadline, out);
  release_image();  // the platform draws once we return
  return got;
}

bool X11Input::wait_for_event(uint32_t deadline, Event& out) {
  for (;;) {
    if (take_event(out)) return true;
    uint32_t now = monotonic_ms();
    if (deadline != kNoDeadline && !before(now, deadline)) return false;
    int64_t wait = deadline == kNoDeadline ? INT_MAX : static_cast<int32_t>(deadline - now);
    wait = std::min<int64_t>(wait, std::max<int32_t>(static_cast<int32_t>(next_duty() - now), 0));
    if (m_c->may_hold_news()) {
      m_c->send_and_read();  // what the duties above asked for
      continue;
    }
    pollfd fds[2] = {{ConnectionNumber(m_c->dpy), POLLIN, 0}, {quit_signal_fd(), POLLIN, 0}};
    if (m_c->image_handed_out && m_c->image.puts_pending() && wait > 0) {
      // The completion of the present just sent is due within microseconds: take it with the
      // timer's wake-up (or after a short while) instead of waking for it.
      fds[0].fd = -1;
      const bool saver = m_c->mode == Mode::Desktop && m_c->saver.fullscreen && m_c->saver_window();
      wait = std::min(wait, saver ? kSaverPutSettleMs : kPutSettleMs);
    }
    int n = poll(fds, 2, static_cast<int>(std::min<int64_t>(wait, INT_MAX)));
    // A wait that did not watch the connection, or saw it stir, is followed by a read.
    if (n != 0 || fds[0].fd < 0) m_c->stirred = true;
    if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR))) {
      // The server went away: nothing is left to show or to take input from.
      m_c->lost = true;
      out = Event{};
      out.kind = EventKind::Quit;
      out.code = 1;
      return true;
    }
  }
}

}  // namespace platform::backend::x11
