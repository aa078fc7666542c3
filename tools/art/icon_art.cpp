// Icon 1: a little magenta creature with a black outline, facing left, red dots below and right of it.

#include "tools/art/pictures.h"
#include "tools/art/shapes.h"

namespace art {

// The colour constants below index this table, so its order must hold: entry 5 is {128, 0, 128}, 9
// is {255, 0, 0} and 13 is {255, 0, 255}.
std::vector<Rgb> standard_16_colours() {
  return {{0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
          {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
          {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
}

namespace {

enum : uint8_t { kBlack = 0, kDarkMagenta = 5, kRed = 9, kMagenta = 13, kWhite = 15 };

// Distances are in icon pixels. Only the circle is blended into the ellipse with a rounded joint;
// the other parts join by a plain minimum and keep their corners.
double creature(Vec2 p) {
  double d = sd_ellipse(p, {17.5, 15.5}, 9.0, 6.8, 0.15);
  d = smooth_union(d, sd_circle(p, {9.5, 11.0}, 5.2), 2.5);
  const Vec2 beak[] = {{5.0, 9.2}, {0.4, 11.6}, {5.2, 13.6}};
  d = std::min(d, sd_polygon(p, beak, 3));
  const Vec2 crest[] = {{8.0, 6.8}, {11.5, 2.4}, {12.6, 7.0}};
  d = std::min(d, sd_polygon(p, crest, 3));
  const Vec2 tail[] = {{24.0, 12.6}, {30.4, 8.6}, {29.6, 12.4}, {25.6, 17.6}};
  d = std::min(d, sd_polygon(p, tail, 4));
  d = std::min(d, sd_capsule(p, {15.0, 21.0}, {14.0, 25.2}, 0.7));
  d = std::min(d, sd_capsule(p, {19.5, 21.0}, {19.5, 25.2}, 0.7));
  return d;
}

}  // namespace

IndexedImage make_icon(std::vector<bool>& transparent) {
  IndexedImage icon(32, 32, 4);
  icon.palette = standard_16_colours();
  // Pixels start transparent with index 0, and the loop clears a flag only where it sets a colour,
  // so mask and picture stay in step.
  transparent.assign(32 * 32, true);
  const Vec2 dots[] = {{25, 24}, {29, 21}, {28, 28}, {22, 29}};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Vec2 p{x + 0.5, y + 0.5};
      const double d = creature(p);
      int colour = -1;
      if (d <= 0) {
        colour = kMagenta;
        if (sd_ellipse(p, {19.0, 15.0}, 5.0, 2.8, 0.35) < 0) colour = kDarkMagenta;  // wing
        if (sd_circle(p, {8.6, 10.4}, 1.5) < 0) colour = kBlack;                     // eye
        if (x == 8 && y == 9) colour = kWhite;                                       // its glint
      } else if (d <= 1.5) {
        colour = kBlack;
      }
      // Tested last, so a dot wins over the creature. Its centre lies on a pixel corner: the four
      // nearest pixel centres are 0.71 away, inside 1.05, the next 1.58, giving a 2x2 block.
      for (const Vec2& c : dots)
        if (sd_circle(p, c, 1.05) < 0) colour = kRed;
      if (colour >= 0) {
        icon.at(x, y) = uint8_t(colour);
        transparent[size_t(y) * 32 + x] = false;
      }
    }
  }
  return icon;
}

}  // namespace art
