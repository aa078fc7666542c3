// The message queue: posted messages first, then WM_QUIT, then input, then WM_PAINT, then WM_TIMER.
// SendMessage calls the window procedure directly. When nothing is waiting, GetMessage composes and
// presents what changed and then blocks on the backend until the next event or timer; modal loops
// call GetMessage from inside message handling, and that nests.

#include <cctype>
#include <cstring>

#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

// What GetMessage passes to the backend when no timer runs: the furthest deadline there is.
constexpr uint32_t kNoDeadline = 0xFFFFFFFFu;

bool matches(State& s, const MSG& m, HWND filter, UINT first, UINT last) {
  if (!message_in_range(m.message, first, last)) return false;
  return !filter || is_within(s, m.hwnd, filter);
}

// `pump`: take the backend's pending events first. The look after GetMessage's idle moment does not:
// the wait that follows takes them, so the backend is not asked to let the screen be drawn into
// (and to wait for the presentation just sent) between the present and the wait.
bool next_message(State& s, MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool pump = true) {
  if (pump) pump_backend(s);
  for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
    if (!matches(s, *it, filter, first, last)) continue;
    *msg = *it;
    if (remove) s.posted.erase(it);
    return true;
  }
  if (s.quit_pending && message_in_range(WM_QUIT, first, last)) {
    *msg = {};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(s.quit_code);
    msg->time = s.platform.backend.input->now();
    if (remove) s.quit_pending = false;
    return true;
  }
  if (take_input(s, msg, filter, first, last, remove)) return true;
  if (message_in_range(WM_PAINT, first, last)) {
    if (HWND h = window_to_paint(s, filter)) {
      *msg = {};
      msg->hwnd = h;
      msg->message = WM_PAINT;
      msg->time = s.platform.backend.input->now();
      msg->pt = {static_cast<int16_t>(s.cursor_pos.x), static_cast<int16_t>(s.cursor_pos.y)};
      return true;
    }
  }
  return take_timer(s, msg, filter, first, last, remove);
}

void remember(State& s, const MSG& msg) {
  s.last_message = msg;
}

}  // namespace

LRESULT send(State& s, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = find_window(s, window);
  if (!w || !w->proc) return 0;
  WNDPROC proc = w->proc;
  return proc(window, message, wParam, lParam);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// Waits for the next message within the filter (window and its children; a message range, 0-0 for
// all) and takes it off the queue; returns 0 for WM_QUIT. Never spins: while nothing is waiting it
// presents the screen and blocks on the backend until an event or the next timer.
BOOL WINAPI GetMessage(LPMSG msg, HWND window, UINT first, UINT last) {
  State& s = state();
  MSG local;
  if (!msg) msg = &local;
  if (window && !find_window(s, window)) return -1;
  for (;;) {
    if (next_message(s, msg, window, first, last, true)) {
      remember(s, *msg);
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    idle(s);
    MSG probe;
    if (next_message(s, &probe, window, first, last, false, false)) continue;
    std::optional<uint32_t> due = next_timer_due(s);
    backend::Event e;
    if (s.platform.backend.input->wait_event(due ? *due : kNoDeadline, e)) handle_event(s, e);
  }
}

// Looks for a message without waiting; PM_REMOVE takes it off the queue. When nothing waits, the
// screen is presented, and what that idle moment brings (the pointer's move onto a window that has
// come under it) is found too.
BOOL WINAPI PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT flags) {
  State& s = state();
  MSG local;
  if (!msg) msg = &local;
  const bool remove = (flags & PM_REMOVE) != 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (next_message(s, msg, window, first, last, remove)) {
      if (remove) remember(s, *msg);
      return TRUE;
    }
    if (pass == 0) idle(s);
  }
  return FALSE;
}

// Calls the window procedure for a message from the queue (a timer's procedure for its WM_TIMER).
// A WM_PAINT whose procedure did not call BeginPaint validates the window, so it does not come back.
LRESULT WINAPI DispatchMessage(const MSG FAR* msg) {
  State& s = state();
  if (!msg) return 0;
  if (msg->message == WM_TIMER && dispatch_timer(s, *msg)) return 0;
  Window* w = find_window(s, msg->hwnd);
  if (!w) return 0;
  if (msg->message != WM_PAINT) return send(s, msg->hwnd, msg->message, msg->wParam, msg->lParam);
  w->paint_began = false;
  LRESULT r = send(s, msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
  if ((w = find_window(s, msg->hwnd)) && !w->paint_began) {
    if (w->nc_pending) {
      w->nc_pending = false;
      send(s, msg->hwnd, WM_NCPAINT, 1, 0);
    }
    if ((w = find_window(s, msg->hwnd))) {
      w->update = {};
      w->erase_pending = false;
    }
  }
  return r;
}

// Calls the window procedure at once and returns its result (one task: no queue involved).
LRESULT WINAPI SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return send(state(), window, message, wParam, lParam);
}

// Puts a message at the end of the queue; FALSE for a window that does not exist. Window 0 posts a
// message to the task itself.
BOOL WINAPI PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  State& s = state();
  if (window && !find_window(s, window)) return FALSE;
  MSG m{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = s.platform.backend.input->now();
  m.pt = {static_cast<int16_t>(s.cursor_pos.x), static_cast<int16_t>(s.cursor_pos.y)};
  s.posted.push_back(m);
  return TRUE;
}

// Asks the message loop to end: GetMessage returns 0 with WM_QUIT (wParam = the code) once the posted
// messages before it are taken.
void WINAPI PostQuitMessage(int exitCode) {
  State& s = state();
  s.quit_pending = true;
  s.quit_code = exitCode;
}

// A message number for a name, from 0xC000 upward; the same name (without regard to case) always
// gives the same number. 0 for an empty name or when the numbers run out.
UINT WINAPI RegisterWindowMessage(LPCSTR name) {
  State& s = state();
  if (!name || !*name) return 0;
  for (size_t i = 0; i < s.registered_messages.size(); ++i)
    if (same_name(s.registered_messages[i], name)) return static_cast<UINT>(0xC000 + i);
  if (s.registered_messages.size() >= 0x4000) return 0;
  s.registered_messages.emplace_back(name);
  return static_cast<UINT>(0xC000 + s.registered_messages.size() - 1);
}

// The pointer position of the last message taken from the queue (x low word, y high word).
DWORD WINAPI GetMessagePos(void) {
  const MSG& m = state().last_message;
  return static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
}

// The time of the last message taken from the queue.
LONG WINAPI GetMessageTime(void) {
  return static_cast<LONG>(state().last_message.time);
}

// FALSE: every message of this one task is sent within the task.
BOOL WINAPI InSendMessage(void) {
  return FALSE;
}
