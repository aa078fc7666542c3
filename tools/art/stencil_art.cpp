// "BOUNCEDIB": the trip-out stencil, a white lark on black with a trail of dots above it where it
// came bouncing down. The fractal shows through the white.

#include "tools/art/lark_shape.h"
#include "tools/art/pictures.h"
#include "tools/art/raster.h"

namespace art {

IndexedImage make_bouncedib() {
  constexpr int kWidth = 320, kHeight = 240;
  constexpr Vec2 kOrigin{52, 74};
  constexpr double kScale = 2.05;
  auto shade = [&](Vec2 p) {
    double d = lark::silhouette((p - kOrigin) * (1 / kScale)) * kScale;
    // The trail: dots along the arc the lark fell down, smaller the further back.
    for (int i = 0; i < 7; ++i) {
      const double t = i / 6.0;
      const Vec2 c{292 - t * 110, 18 + t * t * 48};
      d = std::min(d, sd_circle(p, c, 2.5 + t * 4.5));
    }
    return d < 0 ? Color{255, 255, 255} : Color{0, 0, 0};
  };
  const RgbImage rgb = render(kWidth, kHeight, 1, shade);
  IndexedImage out(kWidth, kHeight, 8);
  // A grey ramp: only its ends, black and white, are used.
  for (int i = 0; i < 256; ++i) out.palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
  for (size_t i = 0; i < rgb.pixels.size(); ++i) out.pixels[i] = rgb.pixels[i].r ? 255 : 0;
  return out;
}

}  // namespace art
