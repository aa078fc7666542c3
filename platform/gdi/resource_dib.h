#pragma once
// Packed DIBs as resources hold them (header, colour table, pixels; no file header): the bitmap and
// icon loaders turn them into bitmaps.

#include <cstddef>
#include <cstdint>

namespace platform::gdi {

// Converts the packed DIB of `size` bytes at `data` (an info or core header) into a new colour bitmap;
// with `height_divisor` 2 only the first half of the rows is taken (an icon's XOR image, whose
// header counts the AND mask as well). Returns the bitmap handle, 0 when the DIB cannot be read.
uint16_t bitmap_from_packed_dib(const uint8_t* data, size_t size, int32_t height_divisor);

}  // namespace platform::gdi
