// "WAVELARK": the configuration dialog's picture. A hexagon filled with a swirl of rainbow colours,
// crossed by a warped grid of thin lines, with a small cartoon lark in a badge at its centre; white
// around the hexagon.

#include "tools/art/lark_shape.h"
#include "tools/art/pictures.h"
#include "tools/art/raster.h"

namespace art {
namespace {

constexpr int kWidth = 255, kHeight = 283;
constexpr Vec2 kCentre{127.5, 141.5};
constexpr double kRadius = 139;  // corner distance of the hexagon (pointed top and bottom)
constexpr Vec2 kBirdOrigin{kCentre.x - 30.5, kCentre.y - 26};
constexpr double kBirdScale = 0.6;

double hexagon(Vec2 p) {
  Vec2 v[6];
  for (int i = 0; i < 6; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 3;
    v[i] = {kCentre.x + kRadius * std::cos(a), kCentre.y + kRadius * std::sin(a)};
  }
  return sd_polygon(p, v, 6);
}

Color swirl(Vec2 p) {
  const Vec2 q = p - kCentre;
  const double r = length(q) / kRadius;
  const double angle = std::atan2(q.y, q.x);
  const double hue = angle / (2 * M_PI) + 1.1 * r + 0.08 * std::sin(9 * r);
  Color c = hue_color(hue, 0.78 + 0.2 * r, 250);
  // The grid, twisted with the swirl and warped in waves.
  const Vec2 t = rotate(q, 0.9 * (1 - r));
  const double u = t.x + 5 * std::sin(t.y / 19.0);
  const double v = t.y + 5 * std::sin(t.x / 23.0);
  auto line = [](double s) { return std::fabs(s - 17 * std::round(s / 17)); };
  const double d = std::min(line(u), line(v)) - 0.55;
  return mix(c, hue_color(hue + 0.5, 0.9, 90), coverage(d) * 0.85);
}

Color badge(Vec2 p, Color under) {
  const double ring = sd_circle(p, kCentre, 31);
  Color c = mix(under, Color{40, 20, 70}, coverage(ring - 1.6));
  c = mix(c, Color{255, 250, 236}, coverage(ring));
  const Vec2 q = (p - kBirdOrigin) * (1 / kBirdScale);
  const double px = 1 / kBirdScale;
  const double bird = std::min(lark::body(q), lark::legs(q)) / px;
  const double beak = lark::beak(q) / px;
  c = mix(c, Color{0, 0, 0}, coverage(std::min(bird, beak) - 1.0));
  c = mix(c, Color{250, 150, 30}, coverage(beak));
  c = mix(c, Color{186, 120, 64}, coverage(bird));
  c = mix(c, Color{120, 70, 40}, coverage(lark::wing(q) / px));
  c = mix(c, Color{250, 236, 200}, coverage(sd_ellipse(q, {42, 44}, 11, 8, 0.5) / px));  // breast
  c = mix(c, Color{255, 255, 255}, coverage(sd_circle(q, {30.5, 27}, 4.2) / px));
  c = mix(c, Color{0, 0, 0}, coverage(sd_circle(q, {29.5, 27.5}, 2.2) / px));
  return c;
}

Color shade(Vec2 p) {
  const double h = hexagon(p);
  if (h > 2) return {255, 255, 255};
  Color c = swirl(p);
  c = badge(p, c);
  c = mix(c, Color{50, 24, 90}, coverage(std::fabs(h + 1.2) - 1.2));  // a dark rim
  return mix(Color{255, 255, 255}, c, coverage(h));
}

}  // namespace

IndexedImage make_wavelark() {
  // Index 0 is white, the background; about 160 entries are chosen from the picture, the rest of
  // the table stays black and unused.
  return index_by_median_cut(render(kWidth, kHeight, 4, shade), {255, 255, 255}, 159);
}

}  // namespace art
