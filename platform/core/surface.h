#pragma once
// A rectangle of 32-bit pixels (0x00RRGGBB), the one pixel format of the platform's colour device:
// the screen, each top-level window's backing store and every colour bitmap are surfaces.
// Drawing on a surface that belongs to a window reports the damaged area to its listener, so that
// only what changed is composed and presented.

#include <cstdint>
#include <vector>

#include "platform/core/geometry.h"

namespace platform {

class DamageListener {
 public:
  virtual ~DamageListener() = default;
  // `area` is in the surface's own coordinates, already clipped to it.
  virtual void damaged(const Rect& area) = 0;
};

struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // width * height, rows top to bottom
  DamageListener* listener = nullptr;

  Surface() = default;
  Surface(int32_t w, int32_t h, uint32_t fill = 0) { resize(w, h, fill); }
  void resize(int32_t w, int32_t h, uint32_t fill = 0) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
  }
  Rect bounds() const { return {0, 0, width, height}; }
  uint32_t* row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
  const uint32_t* row(int32_t y) const {
    return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
  }
  uint32_t at(int32_t x, int32_t y) const { return row(y)[x]; }
  void damage(const Rect& area) {
    if (!listener) return;
    Rect r = area.intersect(bounds());
    if (!r.empty()) listener->damaged(r);
  }
};

}  // namespace platform
