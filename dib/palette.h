#pragma once
// The logical palette of a DIB: its colour table, or for a 24-bit DIB without one a fixed cube of 256
// colours (8 levels of red and green, 4 of blue). The caller owns the palette.

#include "platform/api.h"

// For the packed DIB in `block` (a header block is enough); 0 when no palette can be built.
HPALETTE PaletteFromDibBlock(HGLOBAL block);
// For the 40-byte header at the start of a locked packed DIB, followed by its colour table.
HPALETTE BuildDibPalette(const BITMAPINFOHEADER* header);
