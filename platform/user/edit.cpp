// The EDIT class, single line: a white field in its border, the typed text (asterisks for
// ES_PASSWORD: the real text never leaves the control but through WM_GETTEXT), a caret, a
// selection, EM_LIMITTEXT, and the EN_* notifications.

#include <algorithm>

#include "platform/core/platform.h"
#include "platform/kernel/ansi.h"
#include "platform/user/control_common.h"
#include "platform/user/control_look.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/far_pointer.h"

namespace platform::user {
namespace {

constexpr UINT kCaretTimer = 0x7C01;  // the caret's blink timer on the edit window
constexpr UINT kBlinkPeriod = 500;    // milliseconds, close to Windows' default blink time
constexpr int kMargin = 2;            // pixels between the border and the text

ControlData& data_of(HWND w) {
  return control_data(w, ControlKind::Edit);
}

bool is_password(HWND w) {
  return (control_style(w) & ES_PASSWORD) != 0;
}

// What the user sees of the text: the text itself, or one asterisk (the password character) per
// character.
std::string shown_text(HWND w, const ControlData& c) {
  if (is_password(w) && c.password_char) return std::string(c.edit.text().size(), c.password_char);
  return c.edit.text();
}

// The caret blinks where the backend says so (a real display); under the headless backend it stays
// on, so that what a test sees does not depend on time.
bool caret_blinks() {
  return current().backend.caret_blinks;
}

int text_width(HDC dc, const std::string& s, size_t from, size_t to) {
  if (to <= from) return 0;
  return LOWORD(GetTextExtent(dc, s.c_str() + from, static_cast<int>(to - from)));
}

struct Measure {
  HWND window;
  HDC dc;
  HGDIOBJ old;
  Measure(HWND w, HFONT font) : window(w), dc(GetDC(w)), old() {
    if (dc) old = SelectObject(dc, look::control_font(font));
  }
  ~Measure() {
    if (!dc) return;
    if (old) SelectObject(dc, old);
    ReleaseDC(window, dc);
  }
};

// Scrolls sideways so that the caret lies inside the field.
void keep_caret_visible(HWND w, ControlData& c, HDC dc) {
  const std::string shown = shown_text(w, c);
  const int width = look::client_rect(w).right - 2 * kMargin;
  size_t caret = c.edit.caret();
  if (caret < c.first_visible) c.first_visible = caret;
  while (c.first_visible < caret && text_width(dc, shown, c.first_visible, caret) > width - 1)
    ++c.first_visible;
  if (c.first_visible > shown.size()) c.first_visible = shown.size();
}

void paint(HWND w, HDC dc);
// WM_SETTEXT never reaches the shared handling: the edit keeps its text itself.
const ControlClass kEditClass = {ControlKind::Edit, paint, FALSE, nullptr};

void redraw(HWND w) {
  redraw_control(w, kEditClass);
}

void refresh(HWND w, ControlData& c) {
  Measure m(w, c.font);
  if (m.dc) keep_caret_visible(w, c, m.dc);
  c.caret_on = true;
  redraw(w);
}

// After the user changed the text: marked modified, then as text_changed.
void text_changed(HWND w, ControlData& c);
void user_changed(HWND w, ControlData& c) {
  c.modified = true;
  text_changed(w, c);
}

// After the text changed: EN_UPDATE before it is shown, EN_CHANGE after, as Windows orders them.
void text_changed(HWND w, ControlData& c) {
  notify_parent(w, EN_UPDATE);
  if (ControlData* live = find_control(w)) refresh(w, *live);
  if (ControlData* live = find_control(w)) trace_control_text(w, shown_text(w, *live));
  notify_parent(w, EN_CHANGE);
}

void paint(HWND w, HDC dc) {
  ControlData& c = data_of(w);
  RECT r = look::client_rect(w);
  look::fill(dc, r, look::kWindow);
  HGDIOBJ old_font = SelectObject(dc, look::control_font(c.font));
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int y = (r.bottom - r.top - tm.tmHeight) / 2;
  const std::string shown = shown_text(w, c);
  const bool enabled = IsWindowEnabled(w) != 0;
  const size_t from = std::min(c.first_visible, shown.size());
  size_t sel_start = c.focused ? std::max(c.edit.selection_start(), from) : from;
  size_t sel_end = c.focused ? std::max(c.edit.selection_end(), from) : from;
  int x = kMargin;
  auto run = [&](size_t a, size_t b, bool selected) {
    if (b <= a) return;
    int width = text_width(dc, shown, a, b);
    if (selected) look::fill(dc, x, y, x + width, y + tm.tmHeight, look::kSelection);
    SetTextColor(dc, selected ? look::kSelectedText : (enabled ? look::kText : look::kGrayText));
    TextOut(dc, x, y, shown.c_str() + a, static_cast<int>(b - a));
    x += width;
  };
  run(from, sel_start, false);
  run(sel_start, sel_end, true);
  run(sel_end, shown.size(), false);
  if (c.focused && c.caret_on && c.edit.caret() >= from) {
    int cx = kMargin + text_width(dc, shown, from, c.edit.caret());
    look::fill(dc, cx, y, cx + 1, y + tm.tmHeight, look::kText);
  }
  if (old_font) SelectObject(dc, old_font);
}

// The character position under a click at `x` (client coordinates).
size_t position_at(HWND w, ControlData& c, int x) {
  Measure m(w, c.font);
  if (!m.dc) return c.edit.text().size();
  const std::string shown = shown_text(w, c);
  size_t pos = c.first_visible;
  int left = kMargin;
  while (pos < shown.size()) {
    int cw = text_width(m.dc, shown, pos, pos + 1);
    if (x < left + cw / 2) break;
    left += cw;
    ++pos;
  }
  return pos;
}

void type_char(HWND w, ControlData& c, unsigned char ch) {
  DWORD style = control_style(w);
  if (style & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  if (style & ES_UPPERCASE) ch = kernel::ansi_upper(ch);
  if (style & ES_LOWERCASE && ch >= 'A' && ch <= 'Z') ch = static_cast<unsigned char>(ch + 32);
  if (!c.edit.insert(static_cast<char>(ch))) {
    // Past the limit: refused with a beep, and the parent hears of it.
    MessageBeep(0);
    notify_parent(w, EN_MAXTEXT);
    return;
  }
  user_changed(w, c);
}

void start_caret(HWND w, ControlData& c) {
  c.caret_on = true;
  if (caret_blinks() && !c.caret_timer) c.caret_timer = SetTimer(w, kCaretTimer, kBlinkPeriod, nullptr) != 0;
}

void stop_caret(HWND w, ControlData& c) {
  if (c.caret_timer) KillTimer(w, kCaretTimer);
  c.caret_timer = false;
}

LRESULT on_message(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      ControlData& c = data_of(w);
      // The creation text is what DefWindowProc was given.
      LRESULT n = DefWindowProc(w, WM_GETTEXTLENGTH, 0, 0);
      if (n > 0) {
        std::string text(static_cast<size_t>(n) + 1, '\0');
        LentPointer p(text.data());
        LRESULT got = DefWindowProc(w, WM_GETTEXT, static_cast<WPARAM>(n + 1), p.param());
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        c.edit.set_text(text);
      }
      return 0;
    }
    case WM_NCDESTROY:
      if (ControlData* c = find_control(w)) stop_caret(w, *c);
      return control_default_proc(w, message, wParam, lParam, kEditClass);
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: {
      // The text stays here, not with DefWindowProc: a password is kept in one place only.
      ControlData& c = data_of(w);
      const char* text = static_cast<const char*>(lent_pointer(lParam));
      c.edit.set_text(text ? text : "");
      c.first_visible = 0;
      c.modified = false;
      text_changed(w, c);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* out = static_cast<char*>(lent_pointer(lParam));
      if (!out || wParam == 0) return 0;
      const std::string& text = data_of(w).edit.text();
      size_t n = std::min<size_t>(text.size(), wParam - 1u);
      text.copy(out, n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(data_of(w).edit.text().size());
    case WM_SETFOCUS: {
      ControlData& c = data_of(w);
      c.focused = true;
      start_caret(w, c);
      refresh(w, c);
      notify_parent(w, EN_SETFOCUS);
      control_got_focus(w);
      return 0;
    }
    case WM_KILLFOCUS: {
      ControlData& c = data_of(w);
      c.focused = false;
      end_mouse_tracking(w, c);
      stop_caret(w, c);
      redraw(w);
      notify_parent(w, EN_KILLFOCUS);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kCaretTimer) {
        ControlData& c = data_of(w);
        c.caret_on = !c.caret_on;
        redraw(w);
        return 0;
      }
      return DefWindowProc(w, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != w) SetFocus(w);
      ControlData* c = find_control(w);
      if (!c) return 0;
      size_t pos = position_at(w, *c, static_cast<int16_t>(LOWORD(lParam)));
      // A click places the caret, Shift+click extends the selection; dragging selects.
      if (wParam & MK_SHIFT)
        c->edit.extend_to(pos);
      else
        c->edit.place_caret(pos);
      c->mouse_tracking = true;
      SetCapture(w);
      refresh(w, *c);
      return 0;
    }
    case WM_MOUSEMOVE: {
      ControlData& c = data_of(w);
      if (!c.mouse_tracking) return 0;
      c.edit.extend_to(position_at(w, c, static_cast<int16_t>(LOWORD(lParam))));
      refresh(w, c);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      end_mouse_tracking(w, data_of(w));
      return 0;
    case WM_CHAR: {
      unsigned char ch = static_cast<unsigned char>(wParam);
      // Control characters (Backspace included, handled as a key) are not text.
      if (ch < 0x20 || ch == 0x7F) return 0;
      type_char(w, data_of(w), ch);
      return 0;
    }
    case WM_KEYDOWN: {
      ControlData& c = data_of(w);
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      switch (wParam) {
        case VK_LEFT:
          c.edit.left(shift);
          break;
        case VK_RIGHT:
          c.edit.right(shift);
          break;
        case VK_HOME:
          c.edit.home(shift);
          break;
        case VK_END:
          c.edit.end(shift);
          break;
        case VK_BACK:
          if (control_style(w) & ES_READONLY) return 0;
          if (c.edit.backspace()) user_changed(w, c);
          return 0;
        case VK_DELETE:
          if (control_style(w) & ES_READONLY) return 0;
          if (c.edit.delete_forward()) user_changed(w, c);
          return 0;
        default:
          return DefWindowProc(w, message, wParam, lParam);
      }
      refresh(w, c);
      return 0;
    }
    case EM_SETSEL: {
      ControlData& c = data_of(w);
      // Windows 3.1 packs the range into lParam; an end of -1 (or past the text) is the end.
      WORD start = LOWORD(lParam), end = HIWORD(lParam);
      if (start == 0xFFFF)
        c.edit.select(c.edit.caret(), c.edit.caret());
      else
        c.edit.select(start, end == 0xFFFF ? c.edit.text().size() : end);
      refresh(w, c);
      return 0;
    }
    case EM_GETSEL: {
      ControlData& c = data_of(w);
      return MAKELRESULT(c.edit.selection_start(), c.edit.selection_end());
    }
    case EM_LIMITTEXT:
      data_of(w).edit.set_limit(wParam);
      return 0;
    case EM_GETMODIFY:
      return data_of(w).modified;
    case EM_SETMODIFY:
      data_of(w).modified = wParam != 0;
      return 0;
    case EM_SETPASSWORDCHAR: {
      ControlData& c = data_of(w);
      c.password_char = static_cast<char>(wParam);
      redraw(w);
      return 0;
    }
    default:
      return control_default_proc(w, message, wParam, lParam, kEditClass);
  }
}

}  // namespace

LRESULT CALLBACK edit_proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  return on_message(w, message, wParam, lParam);
}

}  // namespace platform::user
