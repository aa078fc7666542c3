// CreateDIBitmap and SetDIBits: device bitmaps made from DIBs.

#include <cstdint>

#include "platform/api.h"
#include "platform/gdi/dib_convert.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/memory.h"

using namespace platform::gdi;

namespace {
const PaletteObject* dc_palette(HDC dc) {
  DcObject* d = dc_object(dc);
  return d ? palette_object(d->attrs.palette) : nullptr;
}

// How many bytes may be read at `p`: up to the end of the memory block it lies in, or without a
// bound the platform can see when it lies in none (memory of the platform's own callers).
size_t readable_from(const void* p) {
  return platform::kernel::block_bytes_from(p).value_or(SIZE_MAX);
}

// The colour table's bytes readable after the info header at `info`; false when not even the header
// fits.
bool table_bytes(const BITMAPINFO* info, size_t* out) {
  const size_t avail = readable_from(info);
  if (avail < sizeof(BITMAPINFOHEADER)) return false;
  *out = avail == SIZE_MAX ? SIZE_MAX : avail - sizeof(BITMAPINFOHEADER);
  return true;
}

// How many bytes of pixel data may be read at `bits`: as `readable_from` says, and none when `bits`
// stands just past the end of the block that holds the header (a block holding no pixel data).
size_t bits_readable(const void* bits, const void* info) {
  if (auto n = platform::kernel::block_bytes_from(bits)) return *n;
  auto n = platform::kernel::block_bytes_from(info);
  if (n && static_cast<const uint8_t*>(bits) == static_cast<const uint8_t*>(info) + *n) return 0;
  return SIZE_MAX;
}
}  // namespace

// Makes a colour bitmap of the header's size for the display and, with CBM_INIT, fills it from the
// DIB that `info` (header and colour table) and `bits` describe: 1, 4, 8 and 24-bit, BI_RGB, RLE8 and
// RLE4, colours through the table (DIB_RGB_COLORS) or the DC's palette (DIB_PAL_COLORS). The pixel data
// is read as far as biSizeImage reaches (the rows' size when it is 0), never past the end of the
// memory block that holds it, whatever the header claims; what the data does not reach stays black.
// Other header sizes, bit counts and compressions give 0.
HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER FAR* header, DWORD init, const void FAR* bits,
                              const BITMAPINFO FAR* info, UINT usage) {
  if (!header || (dc && !dc_object(dc)) || readable_from(header) < sizeof(BITMAPINFOHEADER)) return HBITMAP();
  if (!dib_header_ok(*header)) return HBITMAP();
  int32_t height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  DibImage image;
  const bool fill = (init & CBM_INIT) && bits && info;
  size_t table_avail = 0;
  if (fill && (!table_bytes(info, &table_avail) ||
               !parse_dib(info->bmiHeader, info->bmiColors, table_avail, usage, dc_palette(dc), bits,
                          bits_readable(bits, info), image)))
    return HBITMAP();
  uint16_t h = new_bitmap(header->biWidth, height, false, fill && dib_fills_bitmap(image));
  BitmapObject* bm = bitmap_object(h);
  if (!bm) return HBITMAP();
  if (fill) convert_dib(image, bm->surface, 0, image.height);
  return HBITMAP(h);
}

// Converts `lines` rows of a DIB, lines `start` on (0 is the bottom row), into an existing bitmap
// (RLE data always covers the whole picture). Returns the number of lines set, 0 on failure.
int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void FAR* bits,
                     const BITMAPINFO FAR* info, UINT usage) {
  BitmapObject* bm = bitmap_object(bitmap.value);
  if (!bm || !bits || !info || (dc && !dc_object(dc))) return 0;
  DibImage image;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  size_t table_avail = 0;
  if (!table_bytes(info, &table_avail)) return 0;
  size_t avail = bits_readable(bits, info);
  if (h.biCompression == BI_RGB && h.biSize == sizeof(BITMAPINFOHEADER) && h.biWidth > 0)
    avail = std::min(avail, static_cast<size_t>(lines) *
                                (((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4));
  if (!parse_dib(h, info->bmiColors, table_avail, usage, dc_palette(dc), bits, avail, image)) return 0;
  int32_t done = convert_dib(image, bm->surface, static_cast<int32_t>(start), static_cast<int32_t>(lines));
  if (bm->mono)
    for (uint32_t& p : bm->surface.pixels()) p = mono_of(p);
  return done;
}
