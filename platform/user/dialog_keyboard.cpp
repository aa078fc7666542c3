// The dialog keyboard: Tab and Shift+Tab over the tab stops, the arrows within a group, Enter for
// the default button, Esc for Cancel, and mnemonics (Alt+letter, or the letter alone where the focus
// control takes no characters).

#include "platform/kernel/ansi.h"
#include "platform/user/control_common.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

std::vector<HWND> live_controls(const DialogData& d) {
  std::vector<HWND> out;
  for (HWND c : d.controls)
    if (IsWindow(c)) out.push_back(c);
  return out;
}

int index_of(const std::vector<HWND>& list, HWND w) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == w) return static_cast<int>(i);
  return -1;
}

using kernel::ansi_upper;

// Statics that show text (and so may carry a mnemonic).
bool static_shows_text(HWND w) {
  DWORD style = control_style(w);
  if (style & SS_NOPREFIX) return false;
  switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
      return true;
    default:
      return false;
  }
}

bool handle_mnemonic(HWND dialog, HWND from, unsigned char ch) {
  DialogData* d = find_dialog(dialog);
  if (!d || ch <= ' ') return false;
  const unsigned char wanted = ansi_upper(ch);
  std::vector<HWND> list = live_controls(*d);
  const int n = static_cast<int>(list.size());
  const int start = index_of(list, from);
  for (int k = 1; k <= n; ++k) {
    int i = ((start < 0 ? -1 : start) + k) % n;
    HWND c = list[static_cast<size_t>(i)];
    if (!keyboard_can_reach(c)) continue;
    UINT code = dialog_code(c);
    bool label = (code & DLGC_STATIC) != 0;
    if (label && !is_group_box(c) && !static_shows_text(c)) continue;
    if (!label && !(code & DLGC_BUTTON)) continue;
    if (mnemonic_of(window_text(c)) != wanted) continue;
    if (label) {
      // A label's mnemonic moves to the next control that is not a label itself.
      for (int j = 1; j < n; ++j) {
        HWND next = list[static_cast<size_t>((i + j) % n)];
        if (keyboard_can_reach(next) && !(dialog_code(next) & DLGC_STATIC)) {
          set_dialog_focus(dialog, next);
          break;
        }
      }
    } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      click_button(c);
    } else {
      set_dialog_focus(dialog, c);
      click_button(c);
    }
    return true;
  }
  return false;
}

// Enter and Escape send the command `id` as a click of its button would; a disabled button beeps
// instead.
void press_command(HWND dialog, uint16_t id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, id, MAKELPARAM(button.value, BN_CLICKED));
}

void press_enter(HWND dialog) {
  press_command(dialog, default_command(dialog));
}
void press_escape(HWND dialog) {
  press_command(dialog, IDCANCEL);
}

// True when the key was the dialog's.
bool dialog_key(HWND dialog, const MSG& msg) {
  HWND focus = msg.hwnd;
  UINT code = focus == dialog ? 0 : dialog_code(focus);
  if (code & DLGC_WANTALLKEYS) return false;
  switch (msg.wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0);
      if (next) set_dialog_focus(dialog, next);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      HWND next = GetNextDlgGroupItem(dialog, focus, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
      if (next && next != focus) {
        set_dialog_focus(dialog, next);
        // Moving onto an automatic radio button checks it.
        if ((dialog_code(next) & DLGC_RADIOBUTTON) &&
            (control_style(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
          click_button(next);
      }
      return true;
    }
    case VK_RETURN:
      press_enter(dialog);
      return true;
    case VK_ESCAPE:
      press_escape(dialog);
      return true;
    default:
      return false;
  }
}

}  // namespace

unsigned char mnemonic_of(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return kernel::ansi_upper(static_cast<unsigned char>(text[i + 1]));
  }
  return 0;
}

bool keyboard_can_reach(HWND w) {
  if (!IsWindow(w)) return false;
  DWORD style = control_style(w);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

}  // namespace platform::user

using namespace platform::user;

// Applies the dialog keyboard to a message for `dialog` or one of its controls, and dispatches
// what the keyboard leaves; false for messages of other windows, as in Windows.
BOOL WINAPI IsDialogMessage(HWND dialog, LPMSG msg) {
  if (!msg || !find_dialog(dialog) || !is_in_dialog(dialog, msg->hwnd)) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
      if (dialog_key(dialog, *msg)) return TRUE;
      break;
    case WM_CHAR:
      if (msg->hwnd != dialog && (dialog_code(msg->hwnd) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) break;
      if (handle_mnemonic(dialog, msg->hwnd, static_cast<unsigned char>(msg->wParam))) return TRUE;
      break;
    case WM_SYSCHAR:
      if (handle_mnemonic(dialog, msg->hwnd, static_cast<unsigned char>(msg->wParam))) return TRUE;
      break;
    default:
      break;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

// The next (or previous) control with WS_TABSTOP that is visible and enabled, wrapping around;
// with no control given, the first (or last). The control itself when there is no other.
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  DialogData* d = find_dialog(dialog);
  if (!d) return HWND();
  std::vector<HWND> list = live_controls(*d);
  const int n = static_cast<int>(list.size());
  const int at = index_of(list, control);
  for (int k = 1; k <= n; ++k) {
    int i = at < 0 ? (previous ? n - k : k - 1) : ((at + (previous ? -k : k)) % n + n) % n;
    HWND c = list[static_cast<size_t>(i)];
    if (keyboard_can_reach(c) && (control_style(c) & WS_TABSTOP)) return c;
  }
  return at < 0 ? HWND() : control;
}

// The next (or previous) visible, enabled control of the group that `control` is in: from the
// last control with WS_GROUP at or before it to the one before the next WS_GROUP, wrapping.
HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  DialogData* d = find_dialog(dialog);
  if (!d) return HWND();
  std::vector<HWND> list = live_controls(*d);
  const int n = static_cast<int>(list.size());
  const int at = index_of(list, control);
  if (at < 0) return HWND();
  int first = at;
  while (first > 0 && !(control_style(list[static_cast<size_t>(first)]) & WS_GROUP)) --first;
  int end = at + 1;
  while (end < n && !(control_style(list[static_cast<size_t>(end)]) & WS_GROUP)) ++end;
  const int size = end - first;
  for (int k = 1; k < size; ++k) {
    int i = first + (((at - first) + (previous ? -k : k)) % size + size) % size;
    HWND c = list[static_cast<size_t>(i)];
    if (keyboard_can_reach(c)) return c;
  }
  return control;
}
