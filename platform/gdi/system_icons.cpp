// The system icons, painted by code at 32x32: shapes are sampled 4x4 per pixel, blended over what the
// icon already holds there, and count as opaque where they cover at least half a pixel.

#include <cmath>
#include <functional>

#include "platform/gdi/icon.h"

namespace platform::gdi {
namespace {

constexpr int kSize = 32;

class Painter {
 public:
  Painter() : m_color(kSize * kSize, 0), m_cover(kSize * kSize, 0) {}

  // Paints where `inside(x, y)` holds (pixel centres at +0.5) with colour `c` (0x00RRGGBB).
  void shape(const std::function<bool(float, float)>& inside, uint32_t c) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
        if (!hits) continue;
        size_t i = static_cast<size_t>(y) * kSize + x;
        uint32_t old = m_cover[i] ? m_color[i] : c;
        m_color[i] = blend(old, c, hits / 16.0f);
        if (hits >= 8) m_cover[i] = 1;
      }
  }

  Icon finish() const {
    Icon icon;
    icon.system = true;
    icon.image.resize(kSize, kSize, 0);
    icon.mask.resize(kSize, kSize, 0xFFFFFF);
    for (size_t i = 0; i < m_color.size(); ++i)
      if (m_cover[i]) {
        icon.image.pixels()[i] = m_color[i];
        icon.mask.pixels()[i] = 0;
      }
    return icon;
  }

 private:
  static uint32_t blend(uint32_t a, uint32_t b, float t) {
    auto ch = [&](int shift) {
      float va = (a >> shift) & 0xFF, vb = (b >> shift) & 0xFF;
      return static_cast<uint32_t>(std::lround(va + (vb - va) * t)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
  }
  std::vector<uint32_t> m_color;
  std::vector<uint8_t> m_cover;
};

auto circle(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
auto box(float l, float t, float r, float b) {
  return [=](float x, float y) { return x >= l && x < r && y >= t && y < b; };
}
// A regular octagon of inradius r around (cx, cy), flat at top and bottom.
auto octagon(float cx, float cy, float r) {
  return [=](float x, float y) {
    float dx = std::fabs(x - cx), dy = std::fabs(y - cy);
    return dx <= r && dy <= r && dx + dy <= r * 1.41421356f;
  };
}
// Triangle pointing up, inset by `inset` from the outer outline (apex (16, 2), base y 29).
auto warning_triangle(float inset) {
  return [=](float x, float y) {
    const float top = 2.0f + inset * 2.2f, bottom = 29.0f - inset;
    if (y < top || y > bottom) return false;
    float half = (y - 2.0f) * (14.5f / 27.0f) - inset * 1.1f;
    return std::fabs(x - 16.0f) <= half;
  };
}

Icon application() {
  Painter p;
  p.shape(box(1, 3, 31, 29), 0x000000);   // frame
  p.shape(box(2, 4, 30, 28), 0xFFFFFF);   // client area
  p.shape(box(2, 4, 30, 9), 0x000080);    // caption bar
  p.shape(box(3, 5, 7, 8), 0xC0C0C0);     // system menu box
  p.shape(box(2, 9, 30, 10), 0x000000);   // caption's lower edge
  p.shape(box(4, 12, 28, 13), 0xC0C0C0);  // a few lines of content
  p.shape(box(4, 16, 22, 17), 0xC0C0C0);
  p.shape(box(4, 20, 25, 21), 0xC0C0C0);
  return p.finish();
}

Icon hand() {
  Painter p;
  p.shape(octagon(16, 16, 15.5f), 0x000000);
  p.shape(octagon(16, 16, 14.0f), 0xFFFFFF);
  p.shape(octagon(16, 16, 12.5f), 0xE00000);
  // A white X across the middle.
  p.shape(
      [](float x, float y) {
        float dx = x - 16, dy = y - 16;
        if (std::fabs(dx) > 7.5f || std::fabs(dy) > 7.5f) return false;
        return std::fabs(dx - dy) <= 2.6f || std::fabs(dx + dy) <= 2.6f;
      },
      0xFFFFFF);
  return p.finish();
}

Icon question() {
  Painter p;
  p.shape(circle(16, 15.5f, 15.0f), 0x000080);
  p.shape(circle(16, 15.5f, 13.5f), 0xFFFFFF);
  // The question mark: a hook, a stem and a dot.
  p.shape(
      [](float x, float y) {
        float dx = x - 16, dy = y - 11.5f;
        float d2 = dx * dx + dy * dy;
        if (d2 < 3.0f * 3.0f || d2 > 6.2f * 6.2f) return false;
        return dy < 0 || (dx > 0 && dy < 4.5f);
      },
      0x000080);
  p.shape(
      [](float x, float y) {
        // The stem leaves the hook at its lower right and comes down to the middle.
        return y >= 15.0f && y < 20.5f && x >= 14.3f && x < 17.7f;
      },
      0x000080);
  p.shape(box(16.0f, 14.5f, 20.0f, 17.0f), 0x000080);
  p.shape(circle(16, 24.5f, 2.0f), 0x000080);
  return p.finish();
}

Icon exclamation() {
  Painter p;
  p.shape(warning_triangle(0.0f), 0x000000);
  p.shape(warning_triangle(1.5f), 0xFFFF00);
  p.shape(
      [](float x, float y) {
        // A bar that narrows downwards.
        if (y < 9.0f || y > 21.0f) return false;
        float half = 2.0f - (y - 9.0f) * (0.8f / 12.0f);
        return std::fabs(x - 16.0f) <= half;
      },
      0x000000);
  p.shape(circle(16, 24.8f, 1.9f), 0x000000);
  return p.finish();
}

Icon asterisk() {
  Painter p;
  p.shape(circle(16, 16, 15.0f), 0x000000);
  p.shape(circle(16, 16, 13.8f), 0x0040C0);
  p.shape(circle(16, 8.8f, 2.3f), 0xFFFFFF);
  p.shape(box(14.2f, 13.0f, 17.8f, 24.5f), 0xFFFFFF);
  p.shape(box(12.0f, 13.0f, 14.2f, 15.0f), 0xFFFFFF);
  p.shape(box(12.0f, 22.5f, 20.0f, 24.5f), 0xFFFFFF);
  return p.finish();
}

}  // namespace

Icon make_system_icon(int index) {
  switch (index) {
    case 1:
      return hand();
    case 2:
      return question();
    case 3:
      return exclamation();
    case 4:
      return asterisk();
    default:
      return application();
  }
}

}  // namespace platform::gdi
