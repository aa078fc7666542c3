#pragma once
// Reading DIB files (with or without the 14-byte file header, with a 40-byte info header or a 12-byte
// core header, which is converted) into packed DIBs: one movable, zero-filled global block holding a
// 40-byte BITMAPINFOHEADER, the colour table in 4-byte entries and, in a full block, the pixel data.
// A header block stops after the colour table. A file that ends early leaves zeros, not an error.
//
// Refused, beyond the format's own rules: colour counts above 16383 (their table no longer fits the
// 16-bit sizes) and sizes whose 32-bit arithmetic wraps, so that no block is ever smaller than what
// is read into it.

#include "platform/api.h"

// Colour count: from biClrUsed, or 2, 16 or 256 by the bit count (bcBitCount for a core header).
WORD DibColorCount(const void* header);
// Bytes of the colour table: 3 per entry behind a core header, 4 otherwise.
WORD DibColorTableSize(const void* header);
// Reads the headers and the colour table of the DIB at the file's position into a new header block
// and leaves the file at the pixel data. 0 when the file is no DIB this reader takes.
HGLOBAL ReadDibHeader(HFILE file);
// Reads the whole DIB file at `path` into a new full block; 0 when it cannot.
HGLOBAL ReadDibFile(LPCSTR path);
// Copies the block's header into `record` with the default image size and colour count filled in
// there (never in the block); 0 for a null block.
BOOL CopyDibHeader(HGLOBAL block, BITMAPINFOHEADER* record);
// Reads `count` bytes in chunks of 32768; gives count, or 0 at the first short read.
DWORD ReadFileChunked(HFILE file, void* buffer, DWORD count);
