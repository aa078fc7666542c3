// The BUTTON class: push and default push buttons, check boxes, radio buttons and group boxes, in
// the Windows 3.1 look, clicked by the mouse or by Space.

#include "platform/user/control_common.h"
#include "platform/user/control_look.h"
#include "platform/user/dialog_internal.h"

namespace platform::user {
namespace {

struct ButtonKind {
  bool push = false;
  bool default_look = false;
  bool check = false;
  bool radio = false;
  bool automatic = false;
  UINT states = 1;  // highest check state
  bool group = false;
};

// What each button style is, by the low four bits of the style.
constexpr ButtonKind kButtonKinds[16] = {
    {.push = true},                                   // BS_PUSHBUTTON
    {.push = true, .default_look = true},             // BS_DEFPUSHBUTTON
    {.check = true},                                  // BS_CHECKBOX
    {.check = true, .automatic = true},               // BS_AUTOCHECKBOX
    {.radio = true},                                  // BS_RADIOBUTTON
    {.check = true, .states = 2},                     // BS_3STATE
    {.check = true, .automatic = true, .states = 2},  // BS_AUTO3STATE
    {.group = true},                                  // BS_GROUPBOX
    {.push = true},                                   // BS_USERBUTTON: drawn as a push button
    {.radio = true, .automatic = true},               // BS_AUTORADIOBUTTON
    {.push = true},                                   // 0x0A: unused, a push button
    {.push = true},                                   // BS_OWNERDRAW: drawn as a push button
    {.push = true},
    {.push = true},
    {.push = true},
    {.push = true},
};

constexpr int kBoxSize = 12;  // check box and radio button square
constexpr int kBoxGap = 4;    // between the box and the text

const ButtonKind& kind_of(HWND w) {
  return kButtonKinds[control_style(w) & BS_TYPEMASK];
}
ButtonData& data_of(HWND w) {
  return control_data_of<ButtonData>(w);
}

// Draws `text` in `area` with & mnemonics; returns the rectangle the text covers.
RECT draw_label(HDC dc, const std::string& text, RECT area, UINT format, bool enabled) {
  SetTextColor(dc, enabled ? look::kText : look::kGrayText);
  RECT measured = area;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
  int w = measured.right - measured.left, h = measured.bottom - measured.top;
  RECT at = area;
  if (format & DT_CENTER)
    at.left = static_cast<int16_t>(area.left + (area.right - area.left - w) / 2);
  else if (format & DT_RIGHT)
    at.left = static_cast<int16_t>(area.right - w);
  if (format & DT_VCENTER) at.top = static_cast<int16_t>(area.top + (area.bottom - area.top - h) / 2);
  at.right = static_cast<int16_t>(at.left + w);
  at.bottom = static_cast<int16_t>(at.top + h);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
  return at;
}

void focus_around(HDC dc, RECT text) {
  if (text.right <= text.left) return;
  InflateRect(&text, 1, 1);
  DrawFocusRect(dc, &text);
}

void draw_check_mark(HDC dc, const RECT& box, UINT check, bool radio) {
  int l = box.left, t = box.top, s = kBoxSize;
  if (radio) {
    // A circle of the box's size: the outline, a white inside, and a black dot when checked.
    const int c2 = s - 1;  // twice the centre
    for (int y = 0; y < s; ++y) {
      for (int x = 0; x < s; ++x) {
        int dx = 2 * x - c2, dy = 2 * y - c2, d2 = dx * dx + dy * dy;
        if (d2 > s * s) continue;
        COLORREF color = d2 > (s - 2) * (s - 2) ? look::kFrame : look::kWindow;
        if (check && d2 <= (s - 7) * (s - 7)) color = look::kText;
        SetPixel(dc, l + x, t + y, color);
      }
    }
    return;
  }
  look::fill(dc, box, look::kWindow);
  look::frame(dc, box, look::kFrame);
  if (check == 2) {
    look::fill(dc, l + 2, t + 2, l + s - 2, t + s - 2, look::kShadow);
  } else if (check) {
    for (int i = 1; i < s - 1; ++i) {
      SetPixel(dc, l + i, t + i, look::kText);
      SetPixel(dc, l + s - 1 - i, t + i, look::kText);
    }
  }
}

void paint(HWND w, HDC dc) {
  ButtonData& c = data_of(w);
  const ButtonKind& kind = kind_of(w);
  const bool enabled = IsWindowEnabled(w) != 0;
  const std::string text = window_text(w);
  RECT r = look::client_rect(w);
  HGDIOBJ old_font = SelectObject(dc, look::control_font(c.font));
  SetBkMode(dc, TRANSPARENT);

  if (kind.group) {
    // A frame whose top line runs through the middle of the text; the inside is not painted, the
    // controls in the group show through.
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int mid = tm.tmHeight / 2;
    RECT frame_rect = r;
    frame_rect.top = static_cast<int16_t>(r.top + mid);
    look::frame(dc, frame_rect, look::kFrame);
    if (!text.empty()) {
      RECT area = r;
      area.left = static_cast<int16_t>(r.left + 8);
      RECT measured = area;
      DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured,
               DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
      look::fill(dc, measured.left - 2, r.top, measured.right + 2, measured.bottom, look::kWindow);
      draw_label(dc, text, area, DT_LEFT | DT_TOP | DT_SINGLELINE, enabled);
    }
  } else if (kind.push) {
    const bool is_default = (control_style(w) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    look::push_button(dc, r, c.pressed, is_default);
    RECT area = r;
    if (c.pressed) OffsetRect(&area, 1, 1);
    RECT at = draw_label(dc, text, area, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
    if (c.focused) focus_around(dc, at);
  } else {
    look::fill(dc, r, look::kWindow);
    const bool left_text = (control_style(w) & BS_LEFTTEXT) != 0;
    int box_top = r.top + (r.bottom - r.top - kBoxSize) / 2;
    RECT box, area = r;
    if (left_text) {
      SetRect(&box, r.right - kBoxSize, box_top, r.right, box_top + kBoxSize);
      area.right = static_cast<int16_t>(box.left - kBoxGap);
    } else {
      SetRect(&box, r.left, box_top, r.left + kBoxSize, box_top + kBoxSize);
      area.left = static_cast<int16_t>(box.right + kBoxGap);
    }
    // Pressed: the box is drawn grey until the button comes up.
    draw_check_mark(dc, box, c.check, kind.radio);
    if (c.pressed && !kind.radio) look::frame(dc, box, look::kShadow);
    RECT at = draw_label(dc, text, area, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
    if (c.focused) focus_around(dc, at);
  }
  if (old_font) SelectObject(dc, old_font);
}

const ControlClass kButtonClass = {ControlKind::Button, paint, FALSE, [](HWND) { return true; }};

void redraw(HWND w) {
  redraw_control(w, kButtonClass);
}

void set_pressed(HWND w, ButtonData& c, bool pressed) {
  if (c.pressed == pressed) return;
  c.pressed = pressed;
  redraw(w);
}

void set_check(HWND w, UINT check) {
  const ButtonKind& kind = kind_of(w);
  if (!kind.check && !kind.radio) return;
  if (check > kind.states) check = kind.states;
  ButtonData& c = data_of(w);
  if (c.check == check) return;
  c.check = check;
  trace_control_check(w, check);
  redraw(w);
}

// The other automatic radio buttons of the group lose their check.
void uncheck_group(HWND w) {
  HWND dialog = dialog_of_control(w);
  if (!dialog) return;
  HWND other = GetNextDlgGroupItem(dialog, w, FALSE);
  for (int guard = 0; other && other != w && guard < 256; ++guard) {
    if ((control_style(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) set_check(other, 0);
    other = GetNextDlgGroupItem(dialog, other, FALSE);
  }
}

// --- One handler per message group ---

// WM_GETDLGCODE: what the dialog manager may do with this kind of button.
LRESULT dialog_code_of(HWND w) {
  const ButtonKind& kind = kind_of(w);
  if (kind.group) return DLGC_STATIC;
  if (kind.push)
    return DLGC_BUTTON |
           ((control_style(w) & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
  if (kind.radio) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  return DLGC_BUTTON;
}

// WM_SETFOCUS and WM_KILLFOCUS: losing the focus lets go of a press by key or mouse.
LRESULT on_focus_change(HWND w, bool gets_focus) {
  ButtonData& c = data_of(w);
  c.focused = gets_focus;
  if (gets_focus) {
    redraw(w);
    control_got_focus(w);
    return 0;
  }
  c.space_down = false;
  end_mouse_tracking(w, c);
  c.pressed = false;
  redraw(w);
  return 0;
}

// The left button: pressed while the pointer is over the button, a click when released there.
LRESULT on_mouse_message(HWND w, UINT message, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    if (kind_of(w).group) return 0;
    ButtonData& c = data_of(w);
    if (GetFocus() != w) SetFocus(w);
    SetCapture(w);
    c.mouse_tracking = true;
    set_pressed(w, c, true);
    return 0;
  }
  ButtonData& c = data_of(w);
  if (message == WM_CANCELMODE) {
    end_mouse_tracking(w, c);
    set_pressed(w, c, false);
    return 0;
  }
  if (!c.mouse_tracking) return 0;
  RECT r = look::client_rect(w);
  POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
  if (message == WM_MOUSEMOVE) {
    set_pressed(w, c, PtInRect(&r, p) != 0);
    return 0;
  }
  // WM_LBUTTONUP
  end_mouse_tracking(w, c);
  set_pressed(w, c, false);
  if (PtInRect(&r, p)) click_button(w);
  return 0;
}

// WM_KEYDOWN and WM_KEYUP: Space presses the button and releasing it clicks.
LRESULT on_key_message(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wParam != VK_SPACE) return DefWindowProc(w, message, wParam, lParam);
  ButtonData& c = data_of(w);
  if (message == WM_KEYDOWN) {
    if (kind_of(w).group) return DefWindowProc(w, message, wParam, lParam);
    if (!(lParam & 0x40000000)) {  // not a repeat
      c.space_down = true;
      set_pressed(w, c, true);
    }
    return 0;
  }
  if (!c.space_down) return 0;
  c.space_down = false;
  set_pressed(w, c, false);
  click_button(w);
  return 0;
}

// The BM_ messages: check state, pressed state, style.
LRESULT on_button_message(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return data_of(w).check;
    case BM_SETCHECK:
      set_check(w, wParam);
      return 0;
    case BM_GETSTATE: {
      ButtonData& c = data_of(w);
      return c.check | (c.pressed ? 0x0004 : 0) | (c.focused ? 0x0008 : 0);
    }
    case BM_SETSTATE:
      set_pressed(w, data_of(w), wParam != 0);
      return 0;
    default: {  // BM_SETSTYLE
      DWORD style = control_style(w);
      SetWindowLong(w, GWL_STYLE,
                    static_cast<LONG>((style & ~static_cast<DWORD>(BS_TYPEMASK)) | (wParam & BS_TYPEMASK)));
      if (LOWORD(lParam)) redraw(w);
      return 0;
    }
  }
}

LRESULT on_message(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return dialog_code_of(w);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return on_focus_change(w, message == WM_SETFOCUS);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      return on_mouse_message(w, message, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
      return on_key_message(w, message, wParam, lParam);
    case BM_GETCHECK:
    case BM_SETCHECK:
    case BM_GETSTATE:
    case BM_SETSTATE:
    case BM_SETSTYLE:
      return on_button_message(w, message, wParam, lParam);
    default:
      return control_default_proc(w, message, wParam, lParam, kButtonClass);
  }
}

}  // namespace

bool is_group_box(HWND w) {
  ButtonData* c = find_control_of<ButtonData>(w);
  return c && c->kind == ControlKind::Button && kind_of(w).group;
}

void click_button(HWND button) {
  if (!IsWindow(button)) return;
  const ButtonKind& kind = kind_of(button);
  if (kind.group) return;
  if (kind.automatic && kind.check) {
    UINT check = data_of(button).check;
    set_check(button, check >= kind.states ? 0 : check + 1);
  } else if (kind.automatic && kind.radio) {
    set_check(button, 1);
    uncheck_group(button);
  }
  notify_parent(button, BN_CLICKED);
}

LRESULT CALLBACK button_proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  return on_message(w, message, wParam, lParam);
}

}  // namespace platform::user
