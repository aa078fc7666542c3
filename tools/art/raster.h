#pragma once
// Full-colour rendering and reduction to a palette: pictures are drawn as a colour function over the
// plane, supersampled into an RGB raster, then mapped onto a palette (fixed, or chosen by median cut).

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/art/bitmap_file.h"
#include "tools/art/shapes.h"

namespace art {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  RgbImage(int w, int h) : width(w), height(h), pixels(size_t(w) * h) {}
  Rgb& at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

// Renders `shade` (colour at a point, pixel units, y down) with `samples` x `samples` samples a pixel.
RgbImage render(int width, int height, int samples, const std::function<Color(Vec2)>& shade);

// Up to `count` colours that represent `image` well (median cut over its pixels), deterministic.
std::vector<Rgb> median_cut(const RgbImage& image, int count);

// Maps every pixel to its nearest palette entry among the first `usable` entries.
void map_to_palette(const RgbImage& image, IndexedImage& out, int usable);

// `image` as 8 bits a pixel: index 0 is `background`, the next up to `colours` entries are chosen
// from the picture (median_cut), and what is left of the table stays black and unused.
IndexedImage index_by_median_cut(const RgbImage& image, Rgb background, int colours);

}  // namespace art
