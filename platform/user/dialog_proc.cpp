// The default dialog behaviour: DefDlgProc calls the dialog procedure and does what Windows' dialog
// manager does for what that leaves unhandled (focus, the default button, WM_CLOSE as Cancel).

#include "platform/core/platform.h"
#include "platform/user/dialog_internal.h"

namespace platform::user {
namespace {

bool is_push_button(UINT code) {
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Gives the look of the default push button to the focused push button, or else to the button of
// the default id, and takes it from every other push button.
void update_default_look(HWND dialog, HWND focus) {
  DialogData* d = find_dialog(dialog);
  if (!d) return;
  HWND want;
  if (focus && is_in_dialog(dialog, focus) && is_push_button(dialog_code(focus))) {
    want = focus;
  } else if (d->default_id) {
    HWND b = GetDlgItem(dialog, d->default_id);
    if (b && is_push_button(dialog_code(b))) want = b;
  }
  std::vector<HWND> controls = d->controls;
  for (HWND w : controls) {
    if (!IsWindow(w)) continue;
    UINT code = dialog_code(w);
    if ((code & DLGC_DEFPUSHBUTTON) && w != want) SendMessage(w, BM_SETSTYLE, BS_PUSHBUTTON, 1);
    if ((code & DLGC_UNDEFPUSHBUTTON) && w == want) SendMessage(w, BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
  }
}

// The control that should have the focus when the dialog gets it back.
HWND focus_to_restore(HWND dialog, DialogData& d) {
  HWND saved = d.saved_focus;
  if (saved && is_in_dialog(dialog, saved) && keyboard_can_reach(saved)) return saved;
  return GetNextDlgTabItem(dialog, HWND(), FALSE);
}

// Windows erases a dialog's background as soon as it is shown or uncovered, before its WM_PAINT: a
// dialog procedure that draws into a control's DC while handling WM_PAINT (the configuration
// dialog's picture) must not see its drawing erased afterwards by BeginPaint. So the pending erase
// is done first, and the area stays to be painted for the procedure and the default handling.
void erase_before_painting(HWND dialog) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(dialog, &ps);
  if (!dc) return;
  EndPaint(dialog, &ps);
  if (ps.rcPaint.right > ps.rcPaint.left && ps.rcPaint.bottom > ps.rcPaint.top)
    InvalidateRect(dialog, &ps.rcPaint, FALSE);
}

// Messages for which DefDlgProc returns the dialog procedure's own result, not DWL_MSGRESULT.
bool returns_procedure_result(UINT message) {
  return message == WM_INITDIALOG || message == WM_CTLCOLOR;
}

LRESULT default_handling(HWND dialog, DialogData& d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return d.proc ? 0 : 1;
    case WM_CLOSE: {
      // Closing a dialog is its Cancel; a disabled Cancel button refuses it with a beep.
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel.value, BN_CLICKED));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target;
      if (LOWORD(lParam))
        target = HWND(wParam);
      else
        target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target && is_in_dialog(dialog, target)) set_dialog_focus(dialog, target);
      return 0;
    }
    case DM_SETDEFID:
      d.default_id = wParam;
      update_default_look(dialog, GetFocus());
      return TRUE;
    case DM_GETDEFID:
      return d.default_id ? MAKELRESULT(d.default_id, DC_HASDEFID) : 0;
    case WM_SETFONT:
      d.font = HFONT(wParam);
      return 0;
    case WM_GETFONT:
      return d.font.value;
    case WM_ACTIVATE:
      // Windows' dialog manager keeps the focus on the control that had it, not on the dialog.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && f != dialog && is_in_dialog(dialog, f)) d.saved_focus = f;
      } else if (HWND f = focus_to_restore(dialog, d)) {
        SetFocus(f);
      } else {
        SetFocus(dialog);
      }
      return 0;
    case WM_SETFOCUS:
      if (HWND f = focus_to_restore(dialog, d)) SetFocus(f);
      return 0;
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

UINT dialog_code(HWND control) {
  return static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, 0));
}

HWND dialog_of_control(HWND w) {
  if (!IsWindow(w) || !(GetWindowLong(w, GWL_STYLE) & WS_CHILD)) return HWND();
  HWND parent = GetParent(w);
  return find_dialog(parent) ? parent : HWND();
}

bool is_in_dialog(HWND dialog, HWND w) {
  for (int depth = 0; w && depth < 256; ++depth) {
    if (w == dialog) return true;
    if (!IsWindow(w) || !(GetWindowLong(w, GWL_STYLE) & WS_CHILD)) return false;
    w = GetParent(w);
  }
  return false;
}

void set_dialog_focus(HWND dialog, HWND control) {
  if (dialog_code(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, TRUE, MAKELPARAM(0, 0x7FFF));
  SetFocus(control);
}

void control_got_focus(HWND control) {
  HWND dialog = dialog_of_control(control);
  if (!dialog) return;
  if (DialogData* d = find_dialog(dialog)) d->saved_focus = control;
  update_default_look(dialog, control);
}

uint16_t default_command(HWND dialog) {
  HWND focus = GetFocus();
  if (focus && is_in_dialog(dialog, focus) && is_push_button(dialog_code(focus)))
    return static_cast<uint16_t>(GetDlgCtrlID(focus));
  LRESULT r = SendMessage(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(r) == DC_HASDEFID ? LOWORD(r) : IDOK;
}

void notify_parent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)),
              MAKELPARAM(control.value, code));
}

std::string window_text(HWND w) {
  int n = GetWindowTextLength(w);
  if (n <= 0) return {};
  std::string text(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowText(w, text.data(), n + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

void trace_control_text(HWND control, std::string_view shown) {
  current()
      .trace.event("control")
      .num("window", control.value)
      .num("id", GetDlgCtrlID(control))
      .text("text", shown);
}

void trace_control_check(HWND control, UINT check) {
  current()
      .trace.event("control")
      .num("window", control.value)
      .num("id", GetDlgCtrlID(control))
      .num("check", check);
}

}  // namespace platform::user

using namespace platform::user;

// The window procedure of dialogs: calls the dialog procedure, then Windows' default dialog
// handling for what it leaves (its result is DWL_MSGRESULT when it handled the message).
LRESULT WINAPI DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) {
    auto& dialogs = dialog_state().dialogs;
    auto it = dialogs.find(dialog);
    if (it != dialogs.end()) {
      if (it->second.proc) it->second.proc(dialog, message, wParam, lParam);
      it = dialogs.find(dialog);
      if (it != dialogs.end()) {
        HFONT font = it->second.owns_font ? it->second.font : HFONT();
        dialogs.erase(it);
        if (font) DeleteObject(font);
      }
    }
    return DefWindowProc(dialog, message, wParam, lParam);
  }
  DialogData* d = find_dialog(dialog);
  if (!d) return DefWindowProc(dialog, message, wParam, lParam);
  if (message == WM_PAINT) erase_before_painting(dialog);
  if (DLGPROC proc = d->proc) {
    SetWindowLong(dialog, DWL_MSGRESULT, 0);
    BOOL handled = proc(dialog, message, wParam, lParam);
    if (returns_procedure_result(message) && handled) return handled;
    d = find_dialog(dialog);
    if (handled) return d ? GetWindowLong(dialog, DWL_MSGRESULT) : 0;
    if (!d) return 0;
  }
  return default_handling(dialog, *d, message, wParam, lParam);
}
