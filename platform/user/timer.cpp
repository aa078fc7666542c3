// Timers: WM_TIMER is made when the queue has nothing else and a timer is due, so there is at most
// one pending per timer and a late timer does not pile up messages. No timer runs faster than the
// system's tick of 10 ms (a period of 0 included), so nothing spins.

#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

constexpr UINT kMinimumPeriod = 10;

UINT effective_period(const Timer& t) {
  return std::max<UINT>(t.period, kMinimumPeriod);
}

// Clock values wrap; a deadline is due once it is not in the future.
bool reached(uint32_t now, uint32_t deadline) {
  return static_cast<int32_t>(now - deadline) >= 0;
}

Timer* find_timer(State& s, HWND window, UINT id) {
  for (Timer& t : s.timers)
    if (t.window == window && t.id == id) return &t;
  return nullptr;
}

}  // namespace

bool message_in_range(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

bool take_timer(State& s, MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  if (s.timers.empty() || !message_in_range(WM_TIMER, first, last)) return false;
  const uint32_t now = s.platform.backend.input->now();
  Timer* pick = nullptr;
  for (Timer& t : s.timers) {
    if (!reached(now, t.due)) continue;
    if (filter && !is_within(s, t.window, filter)) continue;
    if (!pick || static_cast<int32_t>(t.due - pick->due) < 0) pick = &t;
  }
  if (!pick) return false;
  *msg = {};
  msg->hwnd = pick->window;
  msg->message = WM_TIMER;
  msg->wParam = static_cast<WPARAM>(pick->id);
  msg->lParam = pick->proc ? 1 : 0;  // the procedure itself does not fit; DispatchMessage finds it
  msg->time = now;
  msg->pt = {static_cast<int16_t>(s.cursor_pos.x), static_cast<int16_t>(s.cursor_pos.y)};
  if (remove) pick->due = now + effective_period(*pick);
  return true;
}

std::optional<uint32_t> next_timer_due(State& s) {
  if (s.timers.empty()) return std::nullopt;
  const uint32_t now = s.platform.backend.input->now();
  int64_t best = INT64_MAX;
  for (const Timer& t : s.timers) best = std::min<int64_t>(best, static_cast<int32_t>(t.due - now));
  return now + static_cast<uint32_t>(std::max<int64_t>(best, 0));
}

void kill_timers_of(State& s, HWND window) {
  std::erase_if(s.timers, [&](const Timer& t) {
    if (t.window != window) return false;
    s.platform.trace.event("timer-killed").num("window", t.window.value).num("id", t.id);
    return true;
  });
}

bool dispatch_timer(State& s, const MSG& msg) {
  if (!msg.lParam) return false;
  Timer* t = find_timer(s, msg.hwnd, msg.wParam);
  if (!t || !t->proc) return false;
  t->proc(msg.hwnd, WM_TIMER, msg.wParam, s.platform.backend.input->now());
  return true;
}

}  // namespace platform::user

using namespace platform::user;

// Starts (or restarts) a timer: WM_TIMER to the window, or a call of `proc`, every `elapse` ms.
// A window timer is known by (window, id) and returns the id; a timer without a window gets a new id.
UINT WINAPI SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC proc) {
  State& s = state();
  if (window && !find_window(s, window)) return 0;
  if (!window) {
    if (!proc) return 0;
    for (int tries = 0; tries < 0x10000; ++tries) {
      id = s.next_timer_id++;
      if (s.next_timer_id == 0) s.next_timer_id = 1;
      if (id && !find_timer(s, 0, id)) break;
    }
  }
  const uint32_t now = s.platform.backend.input->now();
  Timer* t = find_timer(s, window, id);
  if (!t) {
    s.timers.push_back({});
    t = &s.timers.back();
  }
  t->window = window;
  t->id = id;
  t->period = elapse;
  t->proc = proc;
  t->due = now + effective_period(*t);
  s.platform.trace.event("timer-set").num("window", window.value).num("id", id).num("period", elapse);
  return id ? id : 1;
}

// Stops a timer; FALSE when there is none with that window and id.
BOOL WINAPI KillTimer(HWND window, UINT id) {
  State& s = state();
  for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
    if (it->window != window || it->id != id) continue;
    s.timers.erase(it);
    s.platform.trace.event("timer-killed").num("window", window.value).num("id", id);
    return TRUE;
  }
  return FALSE;
}
