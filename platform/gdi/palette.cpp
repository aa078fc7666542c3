// Logical palettes. The device is a 32-bit colour device without a palette: colours are shown as
// they are, so realizing maps nothing, but selections are kept as Windows keeps them.

#include <algorithm>
#include <cstring>

#include "platform/api.h"
#include "platform/gdi/gdi_internal.h"

using namespace platform::gdi;

namespace {
constexpr size_t kMaxPaletteEntries = 0xFFFF;
}

// Creates a palette from a LOGPALETTE of version 0x300 with 1 or more entries (copied).
HPALETTE WINAPI CreatePalette(const LOGPALETTE FAR* description) {
  if (!description || description->palVersion != 0x300) return HPALETTE();
  size_t n = description->palNumEntries;
  if (n == 0 || n > kMaxPaletteEntries) return HPALETTE();
  auto pal = std::make_unique<PaletteObject>();
  pal->entries.resize(n);
  std::memcpy(pal->entries.data(), description->palPalEntry, n * sizeof(PALETTEENTRY));
  return HPALETTE(state().objects.add(std::move(pal)));
}

// Copies up to `count` entries from `first` on; returns how many were copied. A null buffer asks for
// the number of entries.
UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT first, UINT count, LPPALETTEENTRY entries) {
  PaletteObject* pal = palette_object(palette.value);
  if (!pal) return 0;
  size_t size = pal->entries.size();
  if (!entries) return static_cast<UINT>(size);
  if (first >= size) return 0;
  size_t n = std::min<size_t>(count, size - first);
  std::memcpy(entries, pal->entries.data() + first, n * sizeof(PALETTEENTRY));
  return static_cast<UINT>(n);
}

// Selects a palette into a DC (foreground or background) and returns the previous one, 0 on failure.
HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL background) {
  DcObject* d = dc_object(dc);
  if (!d || !palette_object(palette.value)) return HPALETTE();
  uint16_t previous = d->attrs.palette;
  d->attrs.palette = palette.value;
  d->attrs.palette_background = background != FALSE;
  return HPALETTE(previous);
}

// Realizes the DC's palette. On this colour device no entry needs mapping into a system palette, so
// the result is 0; the selection stays as it was.
UINT WINAPI RealizePalette(HDC dc) {
  (void)dc;
  return 0;
}
