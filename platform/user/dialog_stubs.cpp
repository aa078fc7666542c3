// Placeholders for the dialog manager's functions not yet built; each fails as Windows reports failure.
#include "platform/api.h"
#include "platform/user/user_internal.h"

namespace platform::user {
void register_dialog_classes() {}
}  // namespace platform::user

// -1 is DialogBox's own failure value; 0 could be mistaken for a result passed to EndDialog.
int WINAPI DialogBox(HINSTANCE, LPCSTR, HWND, DLGPROC) { return -1; }
int WINAPI DialogBoxParam(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM) { return -1; }
void WINAPI EndDialog(HWND, int) {}
// FALSE tells the caller's message loop to translate and dispatch the message itself.
BOOL WINAPI IsDialogMessage(HWND, LPMSG) { return FALSE; }
HWND WINAPI GetDlgItem(HWND, int) { return HWND(); }
int WINAPI GetDlgCtrlID(HWND) { return 0; }
void WINAPI SetDlgItemText(HWND, int, LPCSTR) {}
int WINAPI GetDlgItemText(HWND, int, LPSTR buffer, int size) {
  // Leaves a terminated empty string, so a caller that ignores the returned length still reads
  // valid text.
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}
void WINAPI SetDlgItemInt(HWND, int, UINT, BOOL) {}
UINT WINAPI GetDlgItemInt(HWND, int, BOOL FAR* translated, BOOL) {
  // This flag is what tells a failure from a control that really holds 0.
  if (translated) *translated = FALSE;
  return 0;
}
LRESULT WINAPI SendDlgItemMessage(HWND, int, UINT, WPARAM, LPARAM) { return 0; }
void WINAPI CheckDlgButton(HWND, int, UINT) {}
UINT WINAPI IsDlgButtonChecked(HWND, int) { return 0; }
HWND WINAPI GetNextDlgTabItem(HWND, HWND, BOOL) { return HWND(); }
HWND WINAPI GetNextDlgGroupItem(HWND, HWND, BOOL) { return HWND(); }
void WINAPI MapDialogRect(HWND, LPRECT) {}
LRESULT WINAPI DefDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
// Low word 8 pixels across, high word 16 down. A horizontal unit is a quarter of the first, a
// vertical one an eighth of the second: 40 by 14 units make 80 by 28 pixels.
DWORD WINAPI GetDialogBaseUnits(void) { return MAKELONG(8, 16); }
int WINAPI MessageBox(HWND, LPCSTR, LPCSTR, UINT) { return 0; }
void WINAPI MessageBeep(UINT) {}
BOOL WINAPI WinHelp(HWND, LPCSTR, UINT, DWORD) { return FALSE; }
