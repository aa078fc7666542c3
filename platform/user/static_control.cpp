// The STATIC class: text (left, centred, right; wrapped; & mnemonics unless SS_NOPREFIX), icons
// (STM_SETICON; the control takes the icon's size) and black, grey and white frames and rectangles.

#include "platform/user/control_common.h"
#include "platform/user/control_look.h"
#include "platform/user/dialog_internal.h"

namespace platform::user {
namespace {

constexpr int kIconSize = 32;

enum class StaticDraw { Text, Icon, Rect, Frame, None };

struct StaticKind {
  StaticDraw draw = StaticDraw::None;
  UINT format = 0;     // DrawText format for text kinds
  COLORREF color = 0;  // rectangles and frames
};

// What each static style draws, by the low four bits of the style.
const StaticKind kStaticKinds[16] = {
    {StaticDraw::Text, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS},    // SS_LEFT
    {StaticDraw::Text, DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS},  // SS_CENTER
    {StaticDraw::Text, DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS},   // SS_RIGHT
    {StaticDraw::Icon},                                            // SS_ICON
    {StaticDraw::Rect, 0, look::kFrame},                           // SS_BLACKRECT
    {StaticDraw::Rect, 0, look::kShadow},                          // SS_GRAYRECT
    {StaticDraw::Rect, 0, look::kWindow},                          // SS_WHITERECT
    {StaticDraw::Frame, 0, look::kFrame},                          // SS_BLACKFRAME
    {StaticDraw::Frame, 0, look::kShadow},                         // SS_GRAYFRAME
    {StaticDraw::Frame, 0, look::kWindow},                         // SS_WHITEFRAME
    {StaticDraw::None},                                            // 0x0A: unused
    {StaticDraw::Text, DT_LEFT | DT_SINGLELINE},                   // SS_SIMPLE
    {StaticDraw::Text, DT_LEFT | DT_EXPANDTABS},                   // SS_LEFTNOWORDWRAP
    {StaticDraw::None},
    {StaticDraw::None},
    {StaticDraw::None},
};

const StaticKind& kind_of(HWND w) {
  return kStaticKinds[control_style(w) & SS_TYPEMASK];
}
StaticData& data_of(HWND w) {
  return control_data_of<StaticData>(w);
}

void paint(HWND w, HDC dc) {
  StaticData& c = data_of(w);
  const StaticKind& kind = kind_of(w);
  RECT r = look::client_rect(w);
  switch (kind.draw) {
    case StaticDraw::Text: {
      look::fill(dc, r, look::kWindow);
      HGDIOBJ old_font = SelectObject(dc, look::control_font(c.font));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, IsWindowEnabled(w) ? look::kText : look::kGrayText);
      UINT format = kind.format | ((control_style(w) & SS_NOPREFIX) ? DT_NOPREFIX : 0);
      std::string text = window_text(w);
      DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
      if (old_font) SelectObject(dc, old_font);
      break;
    }
    case StaticDraw::Icon:
      if (c.icon) DrawIcon(dc, 0, 0, c.icon);
      break;
    case StaticDraw::Rect:
      look::fill(dc, r, kind.color);
      break;
    case StaticDraw::Frame:
      // Only the frame: what the program draws inside stays (the configuration dialog's picture).
      look::frame(dc, r, kind.color);
      break;
    case StaticDraw::None:
      break;
  }
}

bool shows_text(HWND w) {
  return kind_of(w).draw == StaticDraw::Text;
}

const ControlClass kStaticClass = {ControlKind::Static, paint, TRUE, shows_text};

void set_icon(HWND w, HICON icon) {
  data_of(w).icon = icon;
  // An icon static takes the icon's size, as Windows' STM_SETICON does.
  if (icon) SetWindowPos(w, HWND(), 0, 0, kIconSize, kIconSize, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  redraw_control(w, kStaticClass);
}

LRESULT on_message(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETICON: {
      HICON old = data_of(w).icon;
      set_icon(w, HICON(wParam));
      return old.value;
    }
    case STM_GETICON:
      return data_of(w).icon.value;
    default:
      return control_default_proc(w, message, wParam, lParam, kStaticClass);
  }
}

}  // namespace

LRESULT CALLBACK static_proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  return on_message(w, message, wParam, lParam);
}

}  // namespace platform::user
