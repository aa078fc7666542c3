// LARK.BMP: a lark singing on a branch before a setting sun, song arcs rising from its beak. It
// bounces over a black screen, so everything outside the emblem is black.

#include "tools/art/lark_shape.h"
#include "tools/art/pictures.h"
#include "tools/art/raster.h"

namespace art {
namespace {

constexpr int kWidth = 200, kHeight = 160;
constexpr Vec2 kSun{118, 80};
constexpr double kSunRadius = 68;
constexpr Vec2 kBirdOrigin{54, 26.5};
constexpr double kBirdScale = 1.15;

Color sun_colour(Vec2 p) {
  const double t = std::clamp((p.y - (kSun.y - kSunRadius)) / (2 * kSunRadius), 0.0, 1.0);
  const Color stops[] = {{64, 26, 120}, {196, 58, 132}, {250, 112, 80}, {255, 170, 64}, {255, 226, 120}};
  const double s = t * 4;
  const int i = std::min(3, int(s));
  return mix(stops[i], stops[i + 1], s - i);
}

Color shade(Vec2 p) {
  Color c{0, 0, 0};
  // The sun, with a soft glow around it and a thin ring.
  const double ds = sd_circle(p, kSun, kSunRadius);
  const double glow = std::exp(-std::max(0.0, ds) / 9.0) * 0.35;
  c = mix(c, Color{255, 120, 60}, ds > 0 ? glow : 0);
  c = mix(c, sun_colour(p), coverage(ds));
  const double ring = std::fabs(sd_circle(p, kSun, kSunRadius + 5)) - 0.9;
  c = mix(c, Color{255, 196, 90}, coverage(ring) * 0.9);
  // Three small stars in the violet sky.
  const Vec2 stars[] = {{150, 36}, {168, 58}, {132, 24}};
  for (const Vec2& s : stars) {
    const Vec2 q = p - s;
    const double d = std::min(std::fabs(q.x) + std::fabs(q.y) * 4, std::fabs(q.x) * 4 + std::fabs(q.y)) - 3.2;
    c = mix(c, Color{255, 240, 210}, coverage(d) * (ds < 0 ? 1 : 0));
  }
  // The branch, lit warm brown so that it shows on black too, with two leaves.
  const double branch =
      std::min(sd_capsule(p, {40, 111}, {192, 104}, 2.6), sd_capsule(p, {150, 106}, {176, 92}, 1.6));
  const double leaves =
      std::min(sd_ellipse(p, {180, 88}, 8, 3.2, -0.7), sd_ellipse(p, {58, 104}, 7, 2.8, 0.5));
  c = mix(c, Color{120, 70, 40}, coverage(branch));
  c = mix(c, Color{90, 150, 70}, coverage(leaves));
  // The lark, a dark silhouette with a lighter wing and a sun-coloured eye.
  const Vec2 q = (p - kBirdOrigin) * (1 / kBirdScale);
  const double px = 1 / kBirdScale;  // one picture pixel in bird units
  const double bird = lark::silhouette(q) / px;
  c = mix(c, Color{26, 16, 44}, coverage(bird));
  const double wing = lark::wing(q) / px;
  c = mix(c, Color{52, 32, 78}, coverage(wing + 0.8));
  c = mix(c, Color{110, 70, 140}, coverage(std::fabs(wing + 0.4) - 0.5));
  // Three feather edges across the wing's rear half.
  for (int i = 0; i < 3; ++i) {
    const double f = sd_arc(q, {48.0 + i * 7, 62}, 18, 0.9 * px, -1.2, 0.45) / px;
    c = mix(c, Color{110, 70, 140}, coverage(f) * coverage(wing + 1.2));
  }
  c = mix(c, Color{255, 200, 100}, coverage(lark::eye(q) / px + 0.3));
  // Song: three arcs from the beak, up and to the left.
  const Vec2 tip = kBirdOrigin + lark::kBeakTip * kBirdScale;
  const double direction = std::atan2(-0.55, -1.0);
  for (int i = 0; i < 3; ++i) {
    const double arc = sd_arc(p, tip, 10 + i * 8.5, 2.6, direction, 0.6 - i * 0.07);
    c = mix(c, Color{20, 10, 30}, coverage(arc - 1.3) * 0.8);  // a dark halo over the sun
    c = mix(c, Color{255, 222 - i * 18.0, 120 - i * 25.0}, coverage(arc));
  }
  return c;
}

}  // namespace

IndexedImage make_lark_logo() {
  // Index 0 is black, the background; the rest is chosen from the picture.
  return index_by_median_cut(render(kWidth, kHeight, 4, shade), {0, 0, 0}, 255);
}

}  // namespace art
