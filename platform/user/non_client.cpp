// The non-client area in the Windows 3.1 look: the black border, the grey modal frame, the caption
// bar (navy with white bold text when active, white with black text when not) and the system-menu
// box at its left.

#include <cstring>

#include "platform/api/gdi.h"
#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightGrey = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kDarkGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kActiveCaption = RGB(0, 0, 0x80);

void fill(HDC dc, int l, int t, int r, int b, COLORREF colour) {
  if (r <= l || b <= t) return;
  RECT rc{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r), static_cast<int16_t>(b)};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
}

// A one-pixel ring just inside the rectangle.
void ring(HDC dc, int l, int t, int r, int b, COLORREF colour) {
  fill(dc, l, t, r, t + 1, colour);
  fill(dc, l, b - 1, r, b, colour);
  fill(dc, l, t, l + 1, b, colour);
  fill(dc, r - 1, t, r, b, colour);
}

void draw_caption(HDC dc, const Window& w, const NonClient& nc) {
  const int side = nc.border + nc.frame;
  const int left = side, top = side, right = w.rect.width() - side;
  const int bar = nc.caption - 1;  // the last row is the separator line
  const bool active = w.caption_active;
  fill(dc, left, top, right, top + bar, active ? kActiveCaption : kWhite);
  fill(dc, left, top + bar, right, top + bar + 1, kBlack);
  int text_left = left;
  if (nc.has_system_menu) {
    // The system-menu box: a grey square with a bar like a space bar.
    int box = bar;
    fill(dc, left, top, left + box, top + bar, kLightGrey);
    fill(dc, left + box, top, left + box + 1, top + bar, kBlack);
    int bl = left + 3, br = left + box - 3, bt = top + bar / 2 - 2, bb = bt + 4;
    fill(dc, bl + 1, bt + 1, br + 1, bb + 1, kDarkGrey);
    fill(dc, bl, bt, br, bb, kWhite);
    ring(dc, bl, bt, br, bb, kBlack);
    text_left = left + box + 1;
  }
  if (w.text.empty()) return;
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, active ? kWhite : kBlack);
  int len = static_cast<int>(std::min<size_t>(w.text.size(), 255));
  DWORD extent = GetTextExtent(dc, w.text.c_str(), len);
  int tw = LOWORD(extent), th = HIWORD(extent);
  int x = text_left + ((right - text_left) - tw) / 2;
  if (x < text_left + 2) x = text_left + 2;
  int y = top + (bar - th) / 2;
  TextOut(dc, x, y, w.text.c_str(), len);
  if (old_font) SelectObject(dc, old_font);
}

}  // namespace

void draw_non_client(State& s, Window& w) {
  NonClient nc = non_client_of(w);
  if (!nc.border && !nc.frame && !nc.caption) return;
  HDC dc = make_window_dc(s, w, DcKind::Window, {});
  if (!dc) return;
  const int width = w.rect.width(), height = w.rect.height();
  if (nc.border) ring(dc, 0, 0, width, height, kBlack);
  if (nc.frame) {
    // The modal frame: light grey, lit on its outer edge and shaded on its inner one.
    const int o = nc.border, f = nc.frame;
    fill(dc, o, o, width - o, o + f, kLightGrey);
    fill(dc, o, height - o - f, width - o, height - o, kLightGrey);
    fill(dc, o, o, o + f, height - o, kLightGrey);
    fill(dc, width - o - f, o, width - o, height - o, kLightGrey);
    ring(dc, o, o, width - o, height - o, kWhite);
    ring(dc, o + f - 1, o + f - 1, width - o - f + 1, height - o - f + 1, kDarkGrey);
  }
  if (nc.has_caption) draw_caption(dc, w, nc);
  release_window_dc(s, dc);
}

}  // namespace platform::user
