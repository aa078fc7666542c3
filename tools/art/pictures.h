#pragma once
// The pictures the generator makes. Each is a pure function of nothing: the same bytes every run.

#include <vector>

#include "tools/art/bitmap_file.h"

namespace art {

// Icon 1: 32x32, 4 bits, the standard 16 colours; `transparent` gets the mask (true = screen shows).
IndexedImage make_icon(std::vector<bool>& transparent);

// "WAVELARK": 255x283, 8 bits, index 0 white, about 160 colours in use.
IndexedImage make_wavelark();

// "BOUNCEDIB": 320x240, 8 bits, index 0 black and index 255 white the only ones in use.
IndexedImage make_bouncedib();

// LARK.BMP: the bouncing logo of plain mode, 8 bits with its own palette, on black.
IndexedImage make_lark_logo();

// LKFRACT.BMP: the trip-out fractal, 8 bits with its own palette.
IndexedImage make_fractal();

// The standard 16-colour palette in its usual order (black, dark red, ..., white).
std::vector<Rgb> standard_16_colours();

}  // namespace art
