// The unlock check and its two dialogs. Both keep their active look when deactivated and swallow
// the system commands that would switch away from them while the saver waits for the password.

#include "password/unlock_dialogs.h"

#include "config/settings.h"
#include "frame/entry.h"
#include "frame/exports.h"
#include "password/password_encoding.h"
#include "password/password_internal.h"
#include "res/resource_ids.h"

namespace {

const int kPasswordDialogId = DLG_GET_PASSWORD;
const int kNoticeDialogId = DLG_INVALID_PASSWORD;
const int kPasswordEdit = IDC_PASSWORD_EDIT;
const int kIconControl = IDC_PASSWORD_ICON;
const int kPasswordLimit = 20;

BOOL NoticeShowing;  // the invalid-password notice is up over the password dialog
BOOL NoticeEnding;   // the notice is closing

// A swallowed switching command answers nonzero, as the dialog's own handle would.
BOOL HandledAsTheDialog(HWND dialog) {
  return dialog ? TRUE : FALSE;
}

void InitPasswordDialog(HWND dialog) {
  SendDlgItemMessage(dialog, kIconControl, STM_SETICON, (WPARAM)LoadIcon(HINSTANCE(), IDI_EXCLAMATION), 0);
  SetWindowText(dialog, AppTitle);

  RECT rect{};
  GetWindowRect(dialog, &rect);
  int w = rect.right - rect.left;
  int h = rect.bottom - rect.top;
  int x = GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2;
  int y = GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2;
  MoveWindow(dialog, x, y, w, h, FALSE);

  PostMessage(GetDlgItem(dialog, kPasswordEdit), EM_LIMITTEXT, kPasswordLimit, 0);
  ShowWindow(dialog, SW_SHOWNORMAL);
  EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
}

// The typed text, encoded, against the stored one; a wrong one shows the notice and ends as Cancel.
BOOL PasswordDialogOk(HWND dialog, HINSTANCE instance) {
  char typed[21];
  char stored[21];
  GetDlgItemText(dialog, kPasswordEdit, typed, sizeof typed);
  GetPrivateProfileString(StrPasswordSection, StrPasswordKey, "", stored, sizeof stored, StrIniFile);
  EncodePassword(typed);
  if (lstrcmpi(typed, stored) == 0) {
    EndDialog(dialog, 1);
    return 1;
  }
  NoticeShowing = TRUE;
  FARPROC proc = MakeProcInstance(reinterpret_cast<FARPROC>(DLGINVALIDPASSWORD), instance);
  if (proc) {
    DialogBox(instance, MAKEINTRESOURCE(kNoticeDialogId), dialog, reinterpret_cast<DLGPROC>(proc));
    FreeProcInstance(proc);
  }
  NoticeShowing = FALSE;
  EndDialog(dialog, 0);
  return 0;
}

}  // namespace

BOOL CheckSaverPassword(HWND window) {
  HINSTANCE instance = (HINSTANCE)GetWindowLongPtr(window, GWLP_HINSTANCE);
  // Read afresh at each check: a change to control.ini takes effect at the next one.
  if (GetPrivateProfileInt(AppName, StrPWProtected, 0, StrIniFile) == 0) return 1;
  FARPROC proc = MakeProcInstance(reinterpret_cast<FARPROC>(DLGGETPASSWORD), instance);
  if (!proc) return 0;
  int result =
      DialogBox(instance, MAKEINTRESOURCE(kPasswordDialogId), window, reinterpret_cast<DLGPROC>(proc));
  FreeProcInstance(proc);
  return result == 1 ? 1 : 0;
}

BOOL CALLBACK DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  HINSTANCE instance = (HINSTANCE)GetWindowLongPtr(dialog, GWLP_HINSTANCE);
  switch (message) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
      // Handled, so the deactivation's default course (the inactive caption) is skipped.
      return (wParam == 0 && !NoticeShowing) ? 1 : 0;
    case WM_INITDIALOG:
      InitPasswordDialog(dialog);
      return 1;
    case WM_COMMAND:
      if (wParam == IDOK) return PasswordDialogOk(dialog, instance);
      if (wParam == IDCANCEL) EndDialog(dialog, 0);
      return 0;
    case WM_SYSCOMMAND:
      if (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW) {
        return NoticeShowing ? 0 : HandledAsTheDialog(dialog);
      }
      if (wParam == SC_CLOSE || wParam == SC_TASKLIST || wParam == SC_HOTKEY) return 1;
      return 0;
    default:
      return 0;
  }
}

BOOL CALLBACK DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCACTIVATE:
      return (wParam == 0 && !NoticeEnding) ? 1 : 0;
    case WM_INITDIALOG:
      NoticeEnding = FALSE;
      SendDlgItemMessage(dialog, kIconControl, STM_SETICON, (WPARAM)LoadIcon(HINSTANCE(), IDI_HAND), 0);
      ShowWindow(dialog, SW_SHOWNORMAL);
      SetWindowText(dialog, AppTitle);
      return 1;
    case WM_COMMAND:  // OK, Enter, Esc and the Close command all end the notice
      NoticeEnding = TRUE;
      EndDialog(dialog, 1);
      return 1;
    case WM_SYSCOMMAND:
      if (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW) return HandledAsTheDialog(dialog);
      if (wParam == SC_TASKLIST || wParam == SC_HOTKEY) return 1;
      return 0;
    default:
      return 0;
  }
}

void ResetUnlockStateForTest() {
  NoticeShowing = FALSE;
  NoticeEnding = FALSE;
}
