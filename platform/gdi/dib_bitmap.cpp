// CreateDIBitmap and SetDIBits: device bitmaps made from DIBs.

#include <cstdint>

#include "platform/api.h"
#include "platform/gdi/dib_convert.h"
#include "platform/gdi/gdi_internal.h"

using namespace platform::gdi;

namespace {
const PaletteObject* dc_palette(HDC dc) {
  DcObject* d = dc_object(dc);
  return d ? palette_object(d->attrs.palette) : nullptr;
}
}  // namespace

// Makes a colour bitmap of the header's size for the display and, with CBM_INIT, fills it from the
// DIB that `info` (header and colour table) and `bits` describe: 1, 4, 8 and 24-bit, BI_RGB, RLE8 and
// RLE4, colours through the table (DIB_RGB_COLORS) or the DC's palette (DIB_PAL_COLORS). The pixel data
// is read as far as biSizeImage reaches (the rows' size when it is 0) and never further; what the data
// does not reach stays black. Other header sizes, bit counts and compressions give 0.
HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER FAR* header, DWORD init, const void FAR* bits,
                              const BITMAPINFO FAR* info, UINT usage) {
  if (!header || (dc && !dc_object(dc))) return HBITMAP();
  if (!dib_header_ok(*header)) return HBITMAP();
  int32_t height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  DibImage image;
  const bool fill = (init & CBM_INIT) && bits && info;
  if (fill && !parse_dib(info->bmiHeader, info->bmiColors, SIZE_MAX, usage, dc_palette(dc), bits, SIZE_MAX, image))
    return HBITMAP();
  uint16_t h = new_bitmap(header->biWidth, height, false);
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
  size_t avail = SIZE_MAX;
  if (h.biCompression == BI_RGB && h.biSize == sizeof(BITMAPINFOHEADER) && h.biWidth > 0)
    avail = static_cast<size_t>(lines) * (((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4);
  if (!parse_dib(h, info->bmiColors, SIZE_MAX, usage, dc_palette(dc), bits, avail, image)) return 0;
  int32_t done = convert_dib(image, bm->surface, static_cast<int32_t>(start), static_cast<int32_t>(lines));
  if (bm->mono)
    for (uint32_t& p : bm->surface.pixels) p = mono_of(p);
  return done;
}
