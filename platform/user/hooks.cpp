// Message-filter hooks (WH_MSGFILTER): a chain, newest first. SetWindowsHook returns the hook that
// was installed before, which the new hook hands to DefHookProc to call the next one.

#include "platform/user/user_internal.h"
#include "platform/user/window_manager_internal.h"

namespace platform::user {

bool call_msgfilter_hook(int code, MSG* msg) {
  State& s = state();
  if (s.msgfilter_hooks.empty()) return false;
  HOOKPROC proc = s.msgfilter_hooks.front().proc;
  return proc(code, 0, msg) != 0;
}

}  // namespace platform::user

using namespace platform::user;

// Installs a message-filter hook at the head of the chain; returns the previous head (0: none).
// Only WH_MSGFILTER is kept.
HHOOK WINAPI SetWindowsHook(int kind, HOOKPROC proc) {
  State& s = state();
  if (kind != WH_MSGFILTER || !proc) return 0;
  HHOOK previous = s.msgfilter_hooks.empty() ? 0 : s.msgfilter_hooks.front().id;
  s.msgfilter_hooks.insert(s.msgfilter_hooks.begin(), Hook{s.next_hook_id++, proc});
  return previous;
}

// Removes a hook procedure from the chain; FALSE when it is not installed.
BOOL WINAPI UnhookWindowsHook(int kind, HOOKPROC proc) {
  State& s = state();
  if (kind != WH_MSGFILTER) return FALSE;
  for (auto it = s.msgfilter_hooks.begin(); it != s.msgfilter_hooks.end(); ++it) {
    if (it->proc != proc) continue;
    s.msgfilter_hooks.erase(it);
    return TRUE;
  }
  return FALSE;
}

// Passes a hook call on to the next hook, the one `previousHook` names (as SetWindowsHook returned
// it); 0 when there is none.
LRESULT WINAPI DefHookProc(int code, WPARAM wParam, LPMSG lpMsg, HHOOK FAR* previousHook) {
  State& s = state();
  if (!previousHook || !*previousHook) return 0;
  for (const Hook& h : s.msgfilter_hooks)
    if (h.id == *previousHook) {
      HOOKPROC next = h.proc;
      return next(code, wParam, lpMsg);
    }
  return 0;
}
