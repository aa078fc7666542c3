#pragma once
// Converting device-independent bitmaps into device pixels: the checks on a BITMAPINFOHEADER and its
// colour table, and the decoders of 1, 4, 8 and 24-bit rows and of RLE4 and RLE8 data (the Windows
// DIB format). A decoder never reads past the length of pixel data it is given; whatever a truncated
// or damaged DIB does not reach stays as it was (black in a new bitmap).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/api/gdi.h"
#include "platform/core/surface.h"

namespace platform::gdi {

struct PaletteObject;

struct DibImage {
  int32_t width = 0;
  int32_t height = 0;  // always positive; `top_down` tells the row order
  bool top_down = false;
  uint16_t bit_count = 0;
  uint32_t compression = BI_RGB;
  size_t stride = 0;          // bytes per uncompressed row, 32-bit aligned
  uint32_t colors[256] = {};  // the colour table as device pixels; black past its end
  const uint8_t* bits = nullptr;
  size_t bits_len = 0;  // what may be read at `bits`
};

// Checks `header` for what the converter reads (biSize 40, 1 plane, 1/4/8/24 bits, BI_RGB or
// RLE8/RLE4 with their bit counts, bottom-up RLE, width and height within the bitmap caps) and takes
// in its colour table: `table_avail` bytes may be read at `table`; DIB_PAL_COLORS tables index
// `palette`. `bits_avail` caps the pixel data further (SIZE_MAX when the caller cannot tell); its
// length is otherwise biSizeImage, or the computed size of the rows when that is 0.
// On failure `error` (when given) says why.
bool parse_dib(const BITMAPINFOHEADER& header, const void* table, size_t table_avail, UINT usage,
               const PaletteObject* palette, const void* bits, size_t bits_avail, DibImage& out,
               std::string* error = nullptr);

// True when `header` describes a size and format `parse_dib` accepts (without looking at colours).
bool dib_header_ok(const BITMAPINFOHEADER& header, std::string* error = nullptr);

// Writes the DIB into `out`: uncompressed data holds `line_count` rows that are lines `first_line`
// on (line 0 is the bottom row of a bottom-up DIB); RLE data always holds the whole picture. Rows and
// columns outside `out` are skipped. Returns the number of lines written. Big uncompressed pictures
// are converted by several threads at once, bands of lines each (`threads`: how many; 0 lets the
// size decide, as dib_convert_threads says); the pixels are the same however many convert them.
int32_t convert_dib(const DibImage& image, Surface& out, int32_t first_line, int32_t line_count,
                    unsigned threads = 0);

// Threads pay for themselves from about a million pixels on (a thread's start costs what some
// 50 000 pixels' conversion does); below that, one thread converts.
inline constexpr int64_t kParallelConvertPixels = int64_t(1) << 20;
inline constexpr int64_t kMaxConvertThreads = 16;
// How many threads convert a picture of `pixels` (1 for small ones; at most the machine's cores).
unsigned dib_convert_threads(int64_t pixels);

// Whether convert_dib of the whole picture writes every pixel of a bitmap of its size: uncompressed
// data that holds all its rows (RLE data may skip pixels, short data leaves rows black).
bool dib_fills_bitmap(const DibImage& image);

}  // namespace platform::gdi
