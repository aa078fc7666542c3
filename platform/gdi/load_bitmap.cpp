// LoadBitmap: a module's bitmap resource (a DIB without its file header) made into a device bitmap.

#include <cstring>
#include <vector>

#include "platform/api.h"
#include "platform/gdi/dib_convert.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/resource_dib.h"

namespace platform::gdi {

uint16_t bitmap_from_packed_dib(const uint8_t* data, size_t size, int32_t height_divisor) {
  if (!data || size < 4) return 0;
  uint32_t header_size;
  std::memcpy(&header_size, data, 4);
  BITMAPINFOHEADER h{};
  std::vector<uint8_t> table;
  const uint8_t* bits = nullptr;
  size_t bits_avail = 0;
  if (header_size == sizeof(BITMAPCOREHEADER) && size >= sizeof(BITMAPCOREHEADER)) {
    // An OS/2-style core header: widen it and its RGBTRIPLE table to the info form.
    BITMAPCOREHEADER c;
    std::memcpy(&c, data, sizeof c);
    h.biSize = sizeof h;
    h.biWidth = c.bcWidth;
    h.biHeight = c.bcHeight;
    h.biPlanes = c.bcPlanes;
    h.biBitCount = c.bcBitCount;
    size_t entries = c.bcBitCount <= 8 ? (size_t(1) << c.bcBitCount) : 0;
    size_t avail = (size - sizeof c) / 3;
    if (entries > avail) entries = avail;
    table.resize(entries * 4);
    for (size_t i = 0; i < entries; ++i) std::memcpy(&table[4 * i], data + sizeof c + 3 * i, 3);
    size_t offset = sizeof c + 3 * (c.bcBitCount <= 8 ? (size_t(1) << c.bcBitCount) : 0);
    if (offset > size) return 0;
    bits = data + offset;
    bits_avail = size - offset;
  } else if (header_size == sizeof(BITMAPINFOHEADER) && size >= sizeof(BITMAPINFOHEADER)) {
    std::memcpy(&h, data, sizeof h);
    size_t entries =
        h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (size_t(1) << h.biBitCount)) : h.biClrUsed;
    if (entries > (size - sizeof h) / 4) return 0;
    table.assign(data + sizeof h, data + sizeof h + entries * 4);
    bits = data + sizeof h + entries * 4;
    bits_avail = size - sizeof h - entries * 4;
  } else {
    return 0;
  }
  if (height_divisor > 1) {
    h.biHeight /= height_divisor;
    h.biSizeImage = 0;  // the rows of the part asked for
  }
  DibImage image;
  if (!parse_dib(h, table.data(), table.size(), DIB_RGB_COLORS, nullptr, bits, bits_avail, image)) return 0;
  uint16_t handle = new_bitmap(image.width, image.height, false, dib_fills_bitmap(image));
  BitmapObject* bm = bitmap_object(handle);
  if (!bm) return 0;
  convert_dib(image, bm->surface, 0, image.height);
  return handle;
}

}  // namespace platform::gdi

// Loads a bitmap resource of a module (its name matched without regard to case by FindResource) and
// converts it for the display. 0 when the module has no such bitmap or it cannot be read.
HBITMAP WINAPI LoadBitmap(HINSTANCE instance, LPCSTR name) {
  if (!instance || !name) return HBITMAP();
  HRSRC res = FindResource(instance, name, RT_BITMAP);
  if (!res) return HBITMAP();
  DWORD size = SizeofResource(instance, res);
  HGLOBAL mem = LoadResource(instance, res);
  if (!mem) return HBITMAP();
  const auto* data = static_cast<const uint8_t*>(LockResource(mem));
  uint16_t bitmap = data ? platform::gdi::bitmap_from_packed_dib(data, size, 1) : 0;
  if (data) GlobalUnlock(mem);
  FreeResource(mem);
  return HBITMAP(bitmap);
}
