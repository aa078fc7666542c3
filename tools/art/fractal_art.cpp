// LKFRACT.BMP: the trip-out fractal. A view of the Mandelbrot set's seahorse valley, smoothly
// coloured (the normalised escape count) through a cyclic palette of 255 colours, black inside.
// Each pixel averages 2x2 samples.

#include <complex>
#include <thread>

#include "tools/art/pictures.h"
#include "tools/art/raster.h"

namespace art {
namespace {

constexpr int kWidth = 2560, kHeight = 1440;
constexpr double kCentreX = -0.7453, kCentreY = 0.1127;
constexpr double kSpan = 0.0065;  // width of the view in the complex plane
constexpr int kMaxIterations = 1200;

// The cyclic gradient: navy, teal, pale gold, orange, crimson, violet, back to navy.
Color gradient(double t) {
  static const Color stops[] = {{8, 12, 64},   {18, 120, 168}, {250, 242, 196}, {244, 140, 28},
                                {150, 24, 44}, {64, 12, 92},   {8, 12, 64}};
  t -= std::floor(t);
  const double s = t * 6;
  const int i = std::min(5, int(s));
  const double f = s - i;
  return mix(stops[i], stops[i + 1], f * f * (3 - 2 * f));
}

// The smooth escape count at c, or -1 inside the set.
double escape(double cx, double cy) {
  // Points in the main cardioid or the period-2 bulb never escape.
  const double q = (cx - 0.25) * (cx - 0.25) + cy * cy;
  if (q * (q + (cx - 0.25)) <= 0.25 * cy * cy || (cx + 1) * (cx + 1) + cy * cy <= 0.0625) return -1;
  double x = 0, y = 0, x2 = 0, y2 = 0;
  for (int n = 0; n < kMaxIterations; ++n) {
    y = 2 * x * y + cy;
    x = x2 - y2 + cx;
    x2 = x * x;
    y2 = y * y;
    if (x2 + y2 > 1e6) return n + 1 - std::log2(0.5 * std::log2(x2 + y2));
  }
  return -1;
}

}  // namespace

IndexedImage make_fractal() {
  IndexedImage out(kWidth, kHeight, 8);
  out.palette[0] = {0, 0, 0};
  for (int i = 1; i < 256; ++i) {
    const Color c = gradient((i - 1) / 255.0);
    out.palette[i] = {uint8_t(c.r + 0.5), uint8_t(c.g + 0.5), uint8_t(c.b + 0.5)};
  }
  const double step = kSpan / kWidth;
  const double left = kCentreX - kSpan / 2, top = kCentreY + step * kHeight / 2;
  auto shade = [&](Vec2 p) {
    const double n = escape(left + p.x * step, top - p.y * step);
    if (n < 0) return Color{0, 0, 0};
    return gradient(std::log(n + 1) * 0.9);
  };
  const RgbImage rgb = render(kWidth, kHeight, 2, shade);
  map_to_palette(rgb, out, 256);
  return out;
}

}  // namespace art
