#pragma once
// What the gdi tests share: a platform of their own and small ways to make colour DCs and read pixels.

#include <cstdint>
#include <memory>

#include "platform/api.h"
#include "platform/core/platform.h"

namespace platform::gdi::testing {

// A platform with the null backend, current for the test's lifetime.
struct TestPlatform {
  Platform platform{Config{}, backend::Backend{}};
  ScopedPlatform scope{platform};
};

// A memory DC holding a new colour bitmap of w x h filled with `fill` (0x00RRGGBB).
struct ColorDc {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
  ColorDc(int w, int h, uint32_t fill = 0) {
    dc = CreateCompatibleDC(HDC());
    bitmap = CreateBitmap(w, h, 1, 32, nullptr);
    previous = SelectObject(dc, bitmap);
    HBRUSH b = CreateSolidBrush(RGB((fill >> 16) & 0xFF, (fill >> 8) & 0xFF, fill & 0xFF));
    RECT r{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  ~ColorDc() {
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // The pixel as 0x00RRGGBB.
  uint32_t at(int x, int y) const {
    COLORREF c = GetPixel(dc, x, y);
    return c == 0xFFFFFFFF ? c : ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
};

}  // namespace platform::gdi::testing
