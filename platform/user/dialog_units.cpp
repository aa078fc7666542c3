// Dialog units (dialog_units.h): a font's base units, and templates' coordinates in pixels.
#include "platform/user/dialog_units.h"

#include <algorithm>
#include <cstring>

#include "platform/user/dialog_internal.h"

namespace platform::user {
namespace {

constexpr int kScreenDpi = 96;
constexpr const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

// a * b / c rounded half away from zero, as MulDiv does.
int mul_div(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

HFONT create_dialog_font(const std::string& face, int points) {
  LOGFONT lf{};
  // Points to pixels on the screen, rounded as MulDiv rounds; negative: the character height.
  lf.lfHeight = static_cast<int16_t>(-((points * kScreenDpi + 36) / 72));
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BaseUnits base_units_of(HFONT font) {
  HDC dc = CreateCompatibleDC(HDC());
  if (!dc) return kSystemBaseUnits;
  HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  BaseUnits units = kSystemBaseUnits;
  if (GetTextMetrics(dc, &tm) && tm.tmHeight > 0) {
    units.y = tm.tmHeight;
    // The average width over the alphabet, rounded, as Windows measures dialog fonts.
    DWORD extent = GetTextExtent(dc, kAlphabet, 52);
    int width = LOWORD(extent);
    if (width > 0)
      units.x = (width / 26 + 1) / 2;
    else if (tm.tmAveCharWidth > 0)
      units.x = tm.tmAveCharWidth;
  }
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  return units;
}

Rect dialog_units_to_pixels(const BaseUnits& u, int x, int y, int cx, int cy) {
  int left = dialog_x_to_pixels(u, x), top = dialog_y_to_pixels(u, y);
  // A negative size in a damaged template makes an empty rectangle, not an inverted one.
  return {left, top, left + std::max(0, dialog_x_to_pixels(u, cx)),
          top + std::max(0, dialog_y_to_pixels(u, cy))};
}

}  // namespace platform::user

// Returns the system font's dialog base units (LOWORD width, HIWORD height), as Windows does.
DWORD WINAPI GetDialogBaseUnits(void) {
  platform::user::BaseUnits u = platform::user::base_units_of(HFONT());
  return MAKELONG(u.x, u.y);
}

// Converts a rectangle from the dialog's units to pixels in place, as Windows does.
void WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  if (!rect) return;
  platform::user::DialogData* d = platform::user::find_dialog(dialog);
  if (!d) return;
  using namespace platform::user;
  const BaseUnits units{d->base_x, d->base_y};
  SetRect(rect, dialog_x_to_pixels(units, rect->left), dialog_y_to_pixels(units, rect->top),
          dialog_x_to_pixels(units, rect->right), dialog_y_to_pixels(units, rect->bottom));
}
