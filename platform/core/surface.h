#pragma once
// A rectangle of 32-bit pixels (0x00RRGGBB), the one pixel format of the platform's colour device:
// the screen, each top-level window's backing store and every colour bitmap are surfaces.
// A surface owns its pixels, or is a view of memory someone else owns (the display's own buffer for
// the composed screen, which the saver's full-screen window then draws into directly). Copying a
// surface always gives one that owns a copy of the pixels.
// Drawing on a surface that belongs to a window reports the damaged area to its listener, so that
// only what changed is composed and presented.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/host_memory.h"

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
  DamageListener* listener = nullptr;

  Surface() = default;
  Surface(int32_t w, int32_t h, uint32_t fill = 0) { resize(w, h, fill); }
  // A surface onto `memory`: `h` rows of `w` pixels, `stride` pixels apart. The memory must outlive
  // the surface (or its next resize, which gives it storage of its own).
  static Surface view(uint32_t* memory, int32_t w, int32_t h, int32_t stride) {
    Surface s;
    s.width = w < 0 ? 0 : w;
    s.height = h < 0 ? 0 : h;
    s.m_stride = stride < s.width ? s.width : stride;
    s.m_data = memory;
    return s;
  }

  Surface(const Surface& o) : listener(o.listener) { copy_from(o); }
  Surface& operator=(const Surface& o) {
    if (this != &o) {
      copy_from(o);
      listener = o.listener;
    }
    return *this;
  }
  Surface(Surface&& o) noexcept { take(o); }
  Surface& operator=(Surface&& o) noexcept {
    if (this != &o) take(o);
    return *this;
  }

  // Gives the surface storage of its own, every pixel `fill`. New large storage is black already
  // and is not touched for a black fill: its pages cost nothing until they are drawn on.
  void resize(int32_t w, int32_t h, uint32_t fill = 0) {
    const bool fresh_black = allocate(w, h, /*zero=*/fill == 0);
    if (!fresh_black || fill != 0) std::fill_n(m_data, pixel_count(), fill);
  }
  // Gives the surface storage of its own whose pixels the caller writes before anyone reads them
  // (a picture being decoded): the memory is not touched here.
  void resize_for_overwrite(int32_t w, int32_t h) { allocate(w, h, false); }

  bool owns_memory() const { return m_data == nullptr || m_data == m_storage.get(); }
  // Pixels from one row to the next (the width, unless the surface views memory laid out otherwise).
  int32_t stride() const { return m_stride; }
  size_t pixel_count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }

  Rect bounds() const { return {0, 0, width, height}; }
  uint32_t* row(int32_t y) { return m_data + static_cast<size_t>(y) * static_cast<size_t>(m_stride); }
  const uint32_t* row(int32_t y) const {
    return m_data + static_cast<size_t>(y) * static_cast<size_t>(m_stride);
  }
  uint32_t at(int32_t x, int32_t y) const { return row(y)[x]; }
  // Every pixel, rows top to bottom, for a surface whose rows follow each other (every surface that
  // owns its memory).
  std::span<uint32_t> pixels() {
    assert(m_stride == width);
    return {m_data, pixel_count()};
  }
  std::span<const uint32_t> pixels() const {
    assert(m_stride == width);
    return {m_data, pixel_count()};
  }
  // The pixels, rows top to bottom, whatever the layout.
  std::vector<uint32_t> copy_pixels() const {
    std::vector<uint32_t> out(pixel_count());
    for (int32_t y = 0; y < height; ++y)
      std::memcpy(out.data() + static_cast<size_t>(y) * width, row(y), static_cast<size_t>(width) * 4);
    return out;
  }
  bool same_pixels(const Surface& o) const {
    if (width != o.width || height != o.height) return false;
    for (int32_t y = 0; y < height; ++y)
      if (std::memcmp(row(y), o.row(y), static_cast<size_t>(width) * 4) != 0) return false;
    return true;
  }

  void damage(const Rect& area) {
    if (!listener) return;
    Rect r = area.intersect(bounds());
    if (!r.empty()) listener->damaged(r);
  }

 private:
  // Storage for w x h pixels (kept when it has that many already); true when it is new and black.
  bool allocate(int32_t w, int32_t h, bool zero) {
    const int32_t nw = w < 0 ? 0 : w, nh = h < 0 ? 0 : h;
    const size_t n = static_cast<size_t>(nw) * static_cast<size_t>(nh);
    bool fresh_black = false;
    if (!m_storage || m_capacity != n) {
      m_storage.reset();
      m_capacity = 0;
      if (n) {
        const size_t bytes = n * sizeof(uint32_t);
        auto* p = static_cast<uint32_t*>(allocate_host_memory(bytes, zero));
        if (!p) throw std::bad_alloc();
        m_storage = Storage(p, HostMemoryFree{bytes});
        fresh_black = zero || bytes >= kLargeHostMemory;
      }
      m_capacity = n;
    }
    width = nw;
    height = nh;
    m_stride = nw;
    m_data = m_storage.get();
    return fresh_black;
  }

  void copy_from(const Surface& o) {
    resize_for_overwrite(o.width, o.height);
    for (int32_t y = 0; y < height; ++y) std::memcpy(row(y), o.row(y), static_cast<size_t>(width) * 4);
  }
  void take(Surface& o) noexcept {
    width = o.width;
    height = o.height;
    listener = o.listener;
    m_storage = std::move(o.m_storage);
    m_capacity = o.m_capacity;
    m_stride = o.m_stride;
    m_data = o.m_data;
    o.width = o.height = o.m_stride = 0;
    o.m_capacity = 0;
    o.m_data = nullptr;
  }

  using Storage = std::unique_ptr<uint32_t, HostMemoryFree>;
  Storage m_storage;      // the pixels, when the surface owns them
  size_t m_capacity = 0;  // pixels in m_storage
  int32_t m_stride = 0;
  uint32_t* m_data = nullptr;  // the first pixel: into m_storage, or the memory viewed
};

}  // namespace platform
