/*
 * The drawing here comes down to solid rectangles whose right and bottom are exclusive, so an edge
 * is a rectangle one pixel thick. Later fills overwrite earlier ones, and push_button depends on
 * that order: outline, inner frame, face, then the 3-D edges.
 */
#include "platform/user/control_look.h"

namespace platform::user::look {

void fill(HDC dc, const RECT& r, COLORREF color) {
  // Empty or inverted rectangles draw nothing, so push_button need not check what is left after
  // shrinking.
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  RECT r;
  SetRect(&r, left, top, right, bottom);
  fill(dc, r, color);
}

void frame(HDC dc, const RECT& r, COLORREF color) {
  fill(dc, r.left, r.top, r.right, r.top + 1, color);
  fill(dc, r.left, r.bottom - 1, r.right, r.bottom, color);
  fill(dc, r.left, r.top, r.left + 1, r.bottom, color);
  fill(dc, r.right - 1, r.top, r.right, r.bottom, color);
}

void push_button(HDC dc, const RECT& r, bool pressed, bool is_default) {
  int l = r.left, t = r.top, rt = r.right, b = r.bottom;
  // Below four pixels a side there is no room for outline and edges, so only the face is drawn.
  if (rt - l < 4 || b - t < 4) {
    fill(dc, r, kFace);
    return;
  }
  // The outline, its four corner pixels left in the window's colour: Windows 3.1's rounded look.
  fill(dc, l + 1, t, rt - 1, t + 1, kFrame);
  fill(dc, l + 1, b - 1, rt - 1, b, kFrame);
  fill(dc, l, t + 1, l + 1, b - 1, kFrame);
  fill(dc, rt - 1, t + 1, rt, b - 1, kFrame);
  fill(dc, l, t, l + 1, t + 1, kWindow);
  fill(dc, rt - 1, t, rt, t + 1, kWindow);
  fill(dc, l, b - 1, l + 1, b, kWindow);
  fill(dc, rt - 1, b - 1, rt, b, kWindow);
  RECT in;
  SetRect(&in, l + 1, t + 1, rt - 1, b - 1);
  // The second line takes one more pixel per side: a 40 by 14 button's inside shrinks from 38 by
  // 12 to 36 by 10.
  if (is_default) {
    frame(dc, in, kFrame);
    InflateRect(&in, -1, -1);
  }
  fill(dc, in, kFace);
  if (pressed) {
    fill(dc, in.left, in.top, in.right, in.top + 1, kShadow);
    fill(dc, in.left, in.top, in.left + 1, in.bottom, kShadow);
    return;
  }
  // White on the top and left, two rows of dark grey on the bottom and right.
  fill(dc, in.left, in.top, in.right - 1, in.top + 1, kHighlight);
  fill(dc, in.left, in.top, in.left + 1, in.bottom - 1, kHighlight);
  fill(dc, in.left, in.bottom - 1, in.right, in.bottom, kShadow);
  fill(dc, in.right - 1, in.top, in.right, in.bottom, kShadow);
  // The inner shadow starts one pixel further in, keeping the highlight column whole: with an
  // inside of 1..39 by 1..13, row 12 is dark from x 1, row 11 from x 2.
  fill(dc, in.left + 1, in.bottom - 2, in.right - 1, in.bottom - 1, kShadow);
  fill(dc, in.right - 2, in.top + 1, in.right - 1, in.bottom - 1, kShadow);
}

RECT client_rect(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return r;
}

HFONT control_font(HFONT font) {
  if (font) return font;
  return HFONT(GetStockObject(SYSTEM_FONT));
}

}  // namespace platform::user::look
