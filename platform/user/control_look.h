#pragma once
// The Windows 3.1 look of dialogs and controls, in the default colour scheme: white window
// background, black text, light grey button faces with white and dark grey 3-D edges, grey text for
// what is disabled, dark blue selections. The drawing helpers the controls share sit here too.

#include <string>

#include "platform/api.h"

namespace platform::user::look {

constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kFrame = RGB(0, 0, 0);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kGrayText = RGB(128, 128, 128);
constexpr COLORREF kSelection = RGB(0, 0, 128);
constexpr COLORREF kSelectedText = RGB(255, 255, 255);

void fill(HDC dc, const RECT& r, COLORREF color);
void fill(HDC dc, int left, int top, int right, int bottom, COLORREF color);
// A one-pixel frame just inside `r`.
void frame(HDC dc, const RECT& r, COLORREF color);
// A push button's body: black outline with its corners cut, the face, the 3-D edges (pressed: the
// shadow on the top and left only), and a second black line inside the outline for the default.
void push_button(HDC dc, const RECT& r, bool pressed, bool is_default);
RECT client_rect(HWND w);
// The font a control draws with: its WM_SETFONT font, else the system font.
HFONT control_font(HFONT font);

}  // namespace platform::user::look
