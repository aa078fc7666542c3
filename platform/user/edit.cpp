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

EditData& data_of(HWND w) {
  return control_data_of<EditData>(w);
}

bool is_password(HWND w) {
  return (control_style(w) & ES_PASSWORD) != 0;
}

// What the user sees of the text: the text itself, or one asterisk (the password character) per
// character.
std::string shown_text(HWND w, const EditData& c) {
  if (is_password(w) && c.password_char) return std::string(c.edit.text().size(), c.password_char);
  return c.edit.text();
}

// The caret blinks where the backend says so (a real display); under the headless backend it stays
// on, so that what a test sees does not depend on time.
bool caret_blinks() {
  return current().backend.caret_blinks;
}

// A password field draws its asterisks itself: stars as tall as the font's small letters, each in a
// cell of its own, so that they stay distinct and countable however small the font's '*' is.
struct Stars {
  int scale = 0;    // pixels per dot of the 5 x 5 star
  int advance = 0;  // 0: the field shows its text in the font
};

constexpr const char* kStar[] = {"..#..", "#.#.#", ".###.", "#.#.#", "..#.."};

Stars stars_of(HWND w, const EditData& c, HDC dc) {
  Stars st;
  if (!is_password(w) || c.password_char != '*') return st;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The star stands about as tall as the small letters: 5 pixels at the dialog font's 8 points.
  const int capitals = tm.tmAscent - tm.tmInternalLeading;
  st.scale = std::clamp(capitals / 9, 1, 4);
  st.advance = 6 * st.scale;  // one dot of space between stars
  return st;
}

// The star with its top-left corner at (x, y).
void draw_star(HDC dc, int x, int y, int scale, COLORREF color) {
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col)
      if (kStar[row][col] == '#')
        look::fill(dc, x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, color);
}

int text_width(HDC dc, const Stars& st, const std::string& s, size_t from, size_t to) {
  if (to <= from) return 0;
  if (st.advance) return static_cast<int>(to - from) * st.advance;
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
void keep_caret_visible(HWND w, EditData& c, HDC dc) {
  const std::string shown = shown_text(w, c);
  const int width = look::client_rect(w).right - 2 * kMargin;
  size_t caret = c.edit.caret();
  const Stars st = stars_of(w, c, dc);
  if (caret < c.first_visible) c.first_visible = caret;
  while (c.first_visible < caret && text_width(dc, st, shown, c.first_visible, caret) > width - 1)
    ++c.first_visible;
  if (c.first_visible > shown.size()) c.first_visible = shown.size();
}

void paint(HWND w, HDC dc);
// WM_SETTEXT never reaches the shared handling: the edit keeps its text itself.
const ControlClass kEditClass = {ControlKind::Edit, paint, FALSE, nullptr};

void redraw(HWND w) {
  redraw_control(w, kEditClass);
}

void refresh(HWND w, EditData& c) {
  Measure m(w, c.font);
  if (m.dc) keep_caret_visible(w, c, m.dc);
  c.caret_on = true;
  redraw(w);
}

// After the user changed the text: marked modified, then as text_changed.
void text_changed(HWND w, EditData& c);
void user_changed(HWND w, EditData& c) {
  c.modified = true;
  text_changed(w, c);
}

// After the text changed: EN_UPDATE before it is shown, EN_CHANGE after, as Windows orders them.
void text_changed(HWND w, EditData& c) {
  notify_parent(w, EN_UPDATE);
  if (EditData* live = find_control_of<EditData>(w)) refresh(w, *live);
  if (EditData* live = find_control_of<EditData>(w)) trace_control_text(w, shown_text(w, *live));
  notify_parent(w, EN_CHANGE);
}

void paint(HWND w, HDC dc) {
  EditData& c = data_of(w);
  RECT r = look::client_rect(w);
  look::fill(dc, r, look::kWindow);
  HGDIOBJ old_font = SelectObject(dc, look::control_font(c.font));
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int y = (r.bottom - r.top - tm.tmHeight) / 2;
  const std::string shown = shown_text(w, c);
  const Stars st = stars_of(w, c, dc);
  const bool enabled = IsWindowEnabled(w) != 0;
  const size_t from = std::min(c.first_visible, shown.size());
  size_t sel_start = c.focused ? std::max(c.edit.selection_start(), from) : from;
  size_t sel_end = c.focused ? std::max(c.edit.selection_end(), from) : from;
  int x = kMargin;
  auto run = [&](size_t a, size_t b, bool selected) {
    if (b <= a) return;
    int width = text_width(dc, st, shown, a, b);
    if (selected) look::fill(dc, x, y, x + width, y + tm.tmHeight, look::kSelection);
    const COLORREF color = selected ? look::kSelectedText : (enabled ? look::kText : look::kGrayText);
    if (st.advance) {
      // Centred on the height of the capitals.
      const int top = y + tm.tmAscent - (tm.tmAscent - tm.tmInternalLeading) / 2 - 5 * st.scale / 2;
      for (size_t k = 0; k < b - a; ++k)
        draw_star(dc, x + static_cast<int>(k) * st.advance, top, st.scale, color);
    } else {
      SetTextColor(dc, color);
      TextOut(dc, x, y, shown.c_str() + a, static_cast<int>(b - a));
    }
    x += width;
  };
  run(from, sel_start, false);
  run(sel_start, sel_end, true);
  run(sel_end, shown.size(), false);
  if (c.focused && c.caret_on && c.edit.caret() >= from) {
    int cx = kMargin + text_width(dc, st, shown, from, c.edit.caret());
    look::fill(dc, cx, y, cx + 1, y + tm.tmHeight, look::kText);
  }
  if (old_font) SelectObject(dc, old_font);
}

// The character position under a click at `x` (client coordinates).
size_t position_at(HWND w, EditData& c, int x) {
  Measure m(w, c.font);
  if (!m.dc) return c.edit.text().size();
  const std::string shown = shown_text(w, c);
  const Stars st = stars_of(w, c, m.dc);
  size_t pos = c.first_visible;
  int left = kMargin;
  while (pos < shown.size()) {
    int cw = text_width(m.dc, st, shown, pos, pos + 1);
    if (x < left + cw / 2) break;
    left += cw;
    ++pos;
  }
  return pos;
}

void type_char(HWND w, EditData& c, unsigned char ch) {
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

void start_caret(HWND w, EditData& c) {
  c.caret_on = true;
  if (caret_blinks() && !c.caret_timer) c.caret_timer = SetTimer(w, kCaretTimer, kBlinkPeriod, nullptr) != 0;
}

void stop_caret(HWND w, EditData& c) {
  if (c.caret_timer) KillTimer(w, kCaretTimer);
  c.caret_timer = false;
}

// --- One handler per message group ---

// WM_CREATE: the creation text is what DefWindowProc was given.
LRESULT on_create(HWND w) {
  EditData& c = data_of(w);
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

// WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH. The text stays here, not with DefWindowProc: a password
// is kept in one place only.
LRESULT on_text_message(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  EditData& c = data_of(w);
  switch (message) {
    case WM_SETTEXT: {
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
      const std::string& text = c.edit.text();
      size_t n = std::min<size_t>(text.size(), wParam - 1u);
      text.copy(out, n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    default:  // WM_GETTEXTLENGTH
      return static_cast<LRESULT>(c.edit.text().size());
  }
}

// WM_SETFOCUS and WM_KILLFOCUS: the caret comes and goes, the parent hears of it.
LRESULT on_focus_change(HWND w, bool gets_focus) {
  EditData& c = data_of(w);
  c.focused = gets_focus;
  if (gets_focus) {
    start_caret(w, c);
    refresh(w, c);
    notify_parent(w, EN_SETFOCUS);
    control_got_focus(w);
  } else {
    end_mouse_tracking(w, c);
    stop_caret(w, c);
    redraw(w);
    notify_parent(w, EN_KILLFOCUS);
  }
  return 0;
}

// WM_TIMER: the caret's blink.
LRESULT on_timer(HWND w, WPARAM wParam, LPARAM lParam) {
  if (wParam != kCaretTimer) return DefWindowProc(w, WM_TIMER, wParam, lParam);
  EditData& c = data_of(w);
  c.caret_on = !c.caret_on;
  redraw(w);
  return 0;
}

// The left button: a click places the caret, Shift+click extends the selection; dragging selects.
LRESULT on_mouse_message(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != w) SetFocus(w);
      EditData* c = find_control_of<EditData>(w);
      if (!c) return 0;
      size_t pos = position_at(w, *c, static_cast<int16_t>(LOWORD(lParam)));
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
      EditData& c = data_of(w);
      if (!c.mouse_tracking) return 0;
      c.edit.extend_to(position_at(w, c, static_cast<int16_t>(LOWORD(lParam))));
      refresh(w, c);
      return 0;
    }
    default:  // WM_LBUTTONUP, WM_CANCELMODE
      end_mouse_tracking(w, data_of(w));
      return 0;
  }
}

// WM_CHAR: printable characters are typed; control characters (Backspace included, handled as a
// key) are not text.
LRESULT on_char(HWND w, WPARAM wParam) {
  unsigned char ch = static_cast<unsigned char>(wParam);
  if (ch < 0x20 || ch == 0x7F) return 0;
  type_char(w, data_of(w), ch);
  return 0;
}

// WM_KEYDOWN: caret movement (with Shift: selection) and deletion.
LRESULT on_key_down(HWND w, WPARAM wParam, LPARAM lParam) {
  EditData& c = data_of(w);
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
      return DefWindowProc(w, WM_KEYDOWN, wParam, lParam);
  }
  refresh(w, c);
  return 0;
}

// The EM_ messages: selection, limit, modification flag, password character.
LRESULT on_edit_message(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  EditData& c = data_of(w);
  switch (message) {
    case EM_SETSEL: {
      // Windows 3.1 packs the range into lParam; an end of -1 (or past the text) is the end.
      WORD start = LOWORD(lParam), end = HIWORD(lParam);
      if (start == 0xFFFF)
        c.edit.select(c.edit.caret(), c.edit.caret());
      else
        c.edit.select(start, end == 0xFFFF ? c.edit.text().size() : end);
      refresh(w, c);
      return 0;
    }
    case EM_GETSEL:
      return MAKELRESULT(c.edit.selection_start(), c.edit.selection_end());
    case EM_LIMITTEXT:
      c.edit.set_limit(wParam);
      return 0;
    case EM_GETMODIFY:
      return c.modified;
    case EM_SETMODIFY:
      c.modified = wParam != 0;
      return 0;
    default:  // EM_SETPASSWORDCHAR
      c.password_char = static_cast<char>(wParam);
      redraw(w);
      return 0;
  }
}

LRESULT on_message(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return on_create(w);
    case WM_NCDESTROY:
      if (EditData* c = find_control_of<EditData>(w)) stop_caret(w, *c);
      return control_default_proc(w, message, wParam, lParam, kEditClass);
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return on_text_message(w, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return on_focus_change(w, message == WM_SETFOCUS);
    case WM_TIMER:
      return on_timer(w, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      return on_mouse_message(w, message, wParam, lParam);
    case WM_CHAR:
      return on_char(w, wParam);
    case WM_KEYDOWN:
      return on_key_down(w, wParam, lParam);
    case EM_SETSEL:
    case EM_GETSEL:
    case EM_LIMITTEXT:
    case EM_GETMODIFY:
    case EM_SETMODIFY:
    case EM_SETPASSWORDCHAR:
      return on_edit_message(w, message, wParam, lParam);
    default:
      return control_default_proc(w, message, wParam, lParam, kEditClass);
  }
}

}  // namespace

LRESULT CALLBACK edit_proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  return on_message(w, message, wParam, lParam);
}

}  // namespace platform::user
