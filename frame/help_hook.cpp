#include "frame/help_hook.h"

#include "frame/entry.h"
#include "frame/exports.h"
#include "frame/help_hook_internal.h"

namespace {

// The callable instance of the hook, and what SetWindowsHook returned when it was installed.
FARPROC HookProcInstance;
HHOOK PreviousHook;

}  // namespace

void InstallHelpHook(HINSTANCE instance) {
  HelpMessage = RegisterWindowMessage(AppName);
  if (!HelpMessage) return;
  HookProcInstance = MakeProcInstance(reinterpret_cast<FARPROC>(HELPMESSAGEFILTERHOOKFUNCTION), instance);
  PreviousHook = SetWindowsHook(WH_MSGFILTER, reinterpret_cast<HOOKPROC>(HookProcInstance));
}

void RemoveHelpHook() {
  if (!HelpMessage) return;
  UnhookWindowsHook(WH_MSGFILTER, reinterpret_cast<HOOKPROC>(HookProcInstance));
  FreeProcInstance(HookProcInstance);
  HookProcInstance = nullptr;
}

void ResetHelpHookStateForTest() {
  HookProcInstance = nullptr;
  PreviousHook = 0;
}

// Negative codes and every message but F1 inside a dialog box go down the chain; other filter codes
// (menus, scroll bars) are not ours. F1 is posted as HelpMessage to the dialog window and eaten.
LRESULT CALLBACK HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPMSG message) {
  if (code < 0) return DefHookProc(code, wParam, message, &PreviousHook);
  if (code > 0) return 0;
  if (!message || message->message != WM_KEYDOWN || message->wParam != VK_F1) {
    return DefHookProc(code, wParam, message, &PreviousHook);
  }
  HWND target = message->hwnd;
  // An F1 that names no window has nowhere to go: it takes the dialog's ordinary course.
  if (!target) return DefHookProc(code, wParam, message, &PreviousHook);
  while (GetWindowLong(target, GWL_STYLE) & WS_CHILD) {
    HWND parent = GetParent(target);
    if (!parent) break;
    target = parent;
  }
  PostMessage(target, HelpMessage, 0, 0);
  return 1;
}
