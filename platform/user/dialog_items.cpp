// The calls that reach a dialog's controls by id: texts, numbers, check states, messages.

#include <string>

#include "platform/user/dialog_internal.h"

namespace platform::user {

std::optional<UINT> parse_dialog_int(std::string_view text, bool is_signed) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (is_signed && i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= text.size()) return std::nullopt;
  const long long limit = is_signed ? (negative ? 32768 : 32767) : 65535;
  long long value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<UINT>(negative ? -value : value);
}

}  // namespace platform::user

using namespace platform::user;

// The control of `dialog` with the id `id` (the first in template order); null when there is none.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
  DialogData* d = find_dialog(dialog);
  if (!d) return HWND();
  const WORD wanted = static_cast<WORD>(id);
  for (HWND w : d->controls) {
    if (IsWindow(w) && GetWindowWord(w, GWW_ID) == wanted) return w;
  }
  return HWND();
}

// A child window's id; 0 for a top-level window or a stale handle.
int WINAPI GetDlgCtrlID(HWND control) {
  if (!IsWindow(control) || !(GetWindowLong(control, GWL_STYLE) & WS_CHILD)) return 0;
  return static_cast<int16_t>(GetWindowWord(control, GWW_ID));
}

// Sets a control's text through WM_SETTEXT.
void WINAPI SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  if (HWND c = GetDlgItem(dialog, id)) SetWindowText(c, text ? text : "");
}

// Copies a control's text, truncated to the buffer; the length copied (0 without the control).
int WINAPI GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return GetWindowText(c, buffer, size);
}

// Sets a control's text to the decimal value: signed shows the 16 bits as a signed number.
void WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  std::string text = isSigned ? std::to_string(static_cast<int16_t>(value)) : std::to_string(value);
  SetDlgItemText(dialog, id, text.c_str());
}

// Reads a control's text as a number as Windows 3.1 does: leading blanks skipped, a '-' when
// signed, then digits only; anything else, or a value outside the 16-bit range, gives 0 and FALSE.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL FAR* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND c = GetDlgItem(dialog, id);
  if (!c) return 0;
  std::optional<UINT> value = parse_dialog_int(window_text(c), isSigned != 0);
  if (!value) return 0;
  if (translated) *translated = TRUE;
  return *value;
}

// Sends a message to a dialog's control; 0 when there is no such control.
LRESULT WINAPI SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessage(c, message, wParam, lParam) : 0;
}

// Sets a button's check state (BM_SETCHECK).
void WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

// A button's check state (BM_GETCHECK): 0 unchecked, 1 checked, 2 indeterminate.
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}
