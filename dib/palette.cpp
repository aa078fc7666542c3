/*
 * Turns a DIB header into a logical palette by filling a local memory block laid out like a
 * LOGPALETTE and passing it to CreatePalette. The entries are copied from the colour table when
 * DibColorCount reports one, and computed as a cube for a 24-bit DIB with no table; other headers
 * give no palette. PaletteFromDibBlock only adds the locking of a global block around
 * BuildDibPalette.
 */
#include "dib/palette.h"

#include "dib/dib_reader.h"

namespace {

const WORD kPaletteVersion = 0x300;
const UINT kCubeBytes = 1032;  // (256 + 2) * 4, as for any other count
// (n + 2) * 4 must fit the 16-bit size of a local block.
const WORD kLargestPaletteCount = 16381;

struct PaletteBlock {
  HLOCAL handle;
  BYTE* bytes;  // palVersion, palNumEntries, then the entries
};

// After true the caller must unlock and then free the handle; after false nothing is left to
// release.
bool AllocatePaletteBlock(UINT bytes, WORD entries, PaletteBlock* block) {
  block->handle = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, bytes);
  if (!block->handle) return false;
  block->bytes = static_cast<BYTE*>(LocalLock(block->handle));
  if (!block->bytes) {
    LocalFree(block->handle);
    return false;
  }
  WORD version = kPaletteVersion;
  block->bytes[0] = LOBYTE(version);
  block->bytes[1] = HIBYTE(version);
  block->bytes[2] = LOBYTE(entries);
  block->bytes[3] = HIBYTE(entries);
  return true;
}

PALETTEENTRY* Entries(const PaletteBlock& block) {
  return reinterpret_cast<PALETTEENTRY*>(block.bytes + 4);
}

}  // namespace

HPALETTE BuildDibPalette(const BITMAPINFOHEADER* header) {
  if (!header) return HPALETTE();
  if (header->biSize != 40) return HPALETTE();  // core headers are converted before they get here
  WORD n = DibColorCount(header);
  PaletteBlock block;

  if (n > 0) {
    // 16381 entries need 65532 bytes; one more would need 65536, which no longer fits 16 bits.
    if (n > kLargestPaletteCount) return HPALETTE();
    if (!AllocatePaletteBlock(static_cast<UINT>((n + 2) * 4), n, &block)) return HPALETTE();
    const BYTE* table = reinterpret_cast<const BYTE*>(header) + header->biSize;
    PALETTEENTRY* entries = Entries(block);
    for (WORD i = 0; i < n; ++i) {  // table entries are blue, green, red, reserved
      entries[i].peRed = table[4 * i + 2];
      entries[i].peGreen = table[4 * i + 1];
      entries[i].peBlue = table[4 * i];
      entries[i].peFlags = 0;
    }
  } else if (header->biBitCount == 24) {
    if (!AllocatePaletteBlock(kCubeBytes, 256, &block)) return HPALETTE();
    PALETTEENTRY* entries = Entries(block);
    BYTE red = 0, green = 0, blue = 0;
    // Each channel carries by wrapping its byte: 224 + 32 becomes 0. So entry 7 is (224, 0, 0),
    // entry 8 is (0, 32, 0), and entry 64 is the first with blue 64.
    for (int i = 0; i < 256; ++i) {  // red changes fastest, blue slowest
      entries[i] = PALETTEENTRY{red, green, blue, 0};
      red = static_cast<BYTE>(red + 32);
      if (red == 0) {
        green = static_cast<BYTE>(green + 32);
        if (green == 0) blue = static_cast<BYTE>(blue + 64);
      }
    }
  } else {
    return HPALETTE();
  }

  HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(block.bytes));
  // CreatePalette has copied the entries, so the block goes whether or not it succeeded.
  LocalUnlock(block.handle);
  LocalFree(block.handle);
  return palette;
}

HPALETTE PaletteFromDibBlock(HGLOBAL block) {
  if (!block) return HPALETTE();
  const void* p = GlobalLock(block);
  if (!p) return HPALETTE();
  HPALETTE palette = BuildDibPalette(static_cast<const BITMAPINFOHEADER*>(p));
  GlobalUnlock(block);
  return palette;
}
