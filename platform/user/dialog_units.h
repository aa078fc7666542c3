#pragma once
// Dialog units, written once: a template's x and widths are quarters of the dialog font's average
// character width, its y and heights eighths of the font's height (the font's "base units").

#include "platform/core/geometry.h"

namespace platform::user {

inline constexpr int kDialogUnitsPerBaseX = 4;  // dialog units in one average character width
inline constexpr int kDialogUnitsPerBaseY = 8;  // dialog units in one character height

// A font's base units in pixels: its average character width and its height.
struct BaseUnits {
  int x;
  int y;
};

// The system font's base units on a VGA screen, used until a font says otherwise or when GDI cannot.
inline constexpr BaseUnits kSystemBaseUnits{8, 16};

// a * b / c rounded half away from zero, as MulDiv does.
int mul_div(int a, int b, int c);

// Dialog units to pixels, horizontally and vertically, as MapDialogRect rounds them.
inline int dialog_x_to_pixels(const BaseUnits& units, int x) {
  return mul_div(x, units.x, kDialogUnitsPerBaseX);
}
inline int dialog_y_to_pixels(const BaseUnits& units, int y) {
  return mul_div(y, units.y, kDialogUnitsPerBaseY);
}

// A template's rectangle (x, y, cx, cy in dialog units) in pixels.
Rect dialog_units_to_pixels(const BaseUnits& units, int x, int y, int cx, int cy);

}  // namespace platform::user
