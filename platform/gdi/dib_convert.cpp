// DIB decoding into device pixels (see dib_convert.h). Rows are converted through a 256-entry colour
// lookup table, with the bit count decided once per row, never per pixel.

#include "platform/gdi/dib_convert.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

namespace {

bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Where DIB line `line` goes in `out`, or null when outside it.
inline uint32_t* out_row(const DibImage& img, Surface& out, int64_t line) {
  int64_t r = img.top_down ? line : int64_t(img.height) - 1 - line;
  return (r >= 0 && r < out.height) ? out.row(static_cast<int32_t>(r)) : nullptr;
}

void convert_row(const DibImage& img, const uint8_t* s, uint32_t* d, int32_t n) {
  const uint32_t* lut = img.colors;
  switch (img.bit_count) {
    case 8:
      for (int32_t x = 0; x < n; ++x) d[x] = lut[s[x]];
      break;
    case 4: {
      int32_t x = 0;
      for (; x + 1 < n; x += 2) {
        uint8_t b = s[x >> 1];
        d[x] = lut[b >> 4];
        d[x + 1] = lut[b & 15];
      }
      if (x < n) d[x] = lut[s[x >> 1] >> 4];
      break;
    }
    case 1:
      for (int32_t x = 0; x < n; ++x) d[x] = lut[(s[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 24:
      for (int32_t x = 0; x < n; ++x)
        d[x] = uint32_t(s[3 * x]) | (uint32_t(s[3 * x + 1]) << 8) | (uint32_t(s[3 * x + 2]) << 16);
      break;
  }
}

// RLE8 and RLE4 (Windows DIB run-length encoding): pairs of (count, value) for encoded runs, and
// escapes (0, 0) end of line, (0, 1) end of bitmap, (0, 2, dx, dy) delta, (0, n, ...) an absolute run
// of n pixels padded to a 16-bit boundary. As in Windows, a run or absolute block that reaches past
// the line's end is clipped there and decoding goes on with the next code (encoders that code the
// row padding, as many do, write such runs); the position stays at the line's end until an end of
// line or a delta moves it. Decoding stops at the end of the data, at a delta out of the picture, or
// at the last line.
int32_t decode_rle(const DibImage& img, Surface& out, bool four) {
  const uint8_t* p = img.bits;
  const size_t n = img.bits_len;
  const int32_t w = img.width, h = img.height, ow = std::min(w, out.width);
  size_t i = 0;
  int32_t x = 0, y = 0;
  while (i + 2 <= n && y < h) {
    const uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count) {
      int32_t run = std::min<int32_t>(count, w - x);
      if (uint32_t* r = out_row(img, out, y)) {
        const uint32_t c0 = img.colors[four ? value >> 4 : value], c1 = img.colors[four ? value & 15 : value];
        const int32_t drawn = std::min(run, ow - x);
        if (c0 == c1) {
          if (drawn > 0) std::fill_n(r + x, drawn, c0);  // RLE8, or an RLE4 run of one colour
        } else {
          for (int32_t k = 0; k < drawn; ++k) r[x + k] = (k & 1) ? c1 : c0;
        }
      }
      x += run;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return h;
      case 2: {  // delta
        if (i + 2 > n) return y;
        int32_t nx = x + p[i], ny = y + p[i + 1];
        i += 2;
        if (nx > w || ny >= h) return y + 1;
        x = nx;
        y = ny;
        break;
      }
      default: {  // absolute run
        const int32_t run = value;
        const size_t bytes = four ? (static_cast<size_t>(run) + 1) / 2 : static_cast<size_t>(run);
        if (i + bytes > n) return y + 1;
        const int32_t fit = std::min(run, w - x);
        if (uint32_t* r = out_row(img, out, y)) {
          for (int32_t k = 0, px = x; k < fit && px < ow; ++k, ++px) {
            uint8_t v = four ? ((p[i + (k >> 1)] >> ((k & 1) ? 0 : 4)) & 15) : p[i + k];
            r[px] = img.colors[v];
          }
        }
        i = std::min(n, i + ((bytes + 1) & ~size_t(1)));
        x += fit;
        break;
      }
    }
  }
  return std::min(y + 1, h);
}

}  // namespace

bool dib_header_ok(const BITMAPINFOHEADER& h, std::string* error) {
  if (h.biSize != sizeof(BITMAPINFOHEADER)) return fail(error, "not a 40-byte BITMAPINFOHEADER");
  if (h.biPlanes != 1) return fail(error, "plane count is not 1");
  if (h.biWidth <= 0 || h.biHeight == 0) return fail(error, "width or height is not positive");
  int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  if (!bitmap_size_ok(h.biWidth, height)) return fail(error, "picture too large");
  switch (h.biCompression) {
    case BI_RGB:
      if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24)
        return fail(error, "unsupported bit count");
      break;
    case BI_RLE8:
      if (h.biBitCount != 8) return fail(error, "RLE8 with a bit count other than 8");
      if (h.biHeight < 0) return fail(error, "top-down RLE");
      break;
    case BI_RLE4:
      if (h.biBitCount != 4) return fail(error, "RLE4 with a bit count other than 4");
      if (h.biHeight < 0) return fail(error, "top-down RLE");
      break;
    default:
      return fail(error, "unsupported compression");
  }
  return true;
}

bool parse_dib(const BITMAPINFOHEADER& h, const void* table, size_t table_avail, UINT usage,
               const PaletteObject* palette, const void* bits, size_t bits_avail, DibImage& out,
               std::string* error) {
  if (!dib_header_ok(h, error)) return false;
  out = DibImage{};
  out.width = h.biWidth;
  out.top_down = h.biHeight < 0;
  out.height = out.top_down ? -h.biHeight : h.biHeight;
  out.bit_count = h.biBitCount;
  out.compression = h.biCompression;
  out.stride = ((static_cast<size_t>(out.width) * h.biBitCount + 31) / 32) * 4;

  // The colour table: biClrUsed entries (all that the bit count can index when 0), of which no more
  // than the bit count can index are read. 24-bit pixels carry their colours.
  if (h.biBitCount <= 8) {
    size_t max_entries = size_t(1) << h.biBitCount;
    size_t entries = h.biClrUsed ? std::min<size_t>(h.biClrUsed, max_entries) : max_entries;
    const auto* t = static_cast<const uint8_t*>(table);
    if (usage == DIB_PAL_COLORS) {
      entries = t ? std::min(entries, table_avail / 2) : 0;
      for (size_t i = 0; i < entries; ++i) {
        uint16_t index = static_cast<uint16_t>(t[2 * i] | (t[2 * i + 1] << 8));
        if (palette && index < palette->entries.size()) {
          const PALETTEENTRY& e = palette->entries[index];
          out.colors[i] = (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
        }
      }
    } else {
      entries = t ? std::min(entries, table_avail / 4) : 0;
      for (size_t i = 0; i < entries; ++i)
        out.colors[i] = uint32_t(t[4 * i]) | (uint32_t(t[4 * i + 1]) << 8) | (uint32_t(t[4 * i + 2]) << 16);
    }
  }

  size_t length = h.biSizeImage ? h.biSizeImage : out.stride * static_cast<size_t>(out.height);
  out.bits = static_cast<const uint8_t*>(bits);
  out.bits_len = out.bits ? std::min(length, bits_avail) : 0;
  return true;
}

unsigned dib_convert_threads(int64_t pixels) {
  if (pixels < kParallelConvertPixels) return 1;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int64_t by_size = pixels / (kParallelConvertPixels / 2);
  return static_cast<unsigned>(std::min<int64_t>({cores, by_size, kMaxConvertThreads}));
}

bool dib_fills_bitmap(const DibImage& img) {
  return img.bits && img.compression == BI_RGB && img.stride > 0 &&
         img.bits_len / img.stride >= size_t(img.height);
}

int32_t convert_dib(const DibImage& img, Surface& out, int32_t first_line, int32_t line_count,
                    unsigned threads) {
  if (!img.bits) return 0;
  if (img.compression == BI_RLE8) return decode_rle(img, out, false);
  if (img.compression == BI_RLE4) return decode_rle(img, out, true);
  const int64_t rows_in_data = static_cast<int64_t>(img.bits_len / img.stride);
  const int64_t rows =
      std::max<int64_t>(0, std::min<int64_t>({line_count, rows_in_data, int64_t(img.height) - first_line}));
  const int32_t n = std::min(img.width, out.width);
  // Each band of lines is converted by one thread, which also first-touches the band's new memory;
  // every line is converted by the same code whatever the split, so the pixels are the same.
  auto band = [&](int64_t from, int64_t to) {
    int32_t written = 0;
    for (int64_t k = from; k < to; ++k) {
      uint32_t* d = out_row(img, out, first_line + k);
      if (!d) continue;
      convert_row(img, img.bits + static_cast<size_t>(k) * img.stride, d, n);
      ++written;
    }
    return written;
  };
  if (threads == 0) threads = dib_convert_threads(rows * std::max(n, 0));
  threads = static_cast<unsigned>(std::clamp<int64_t>(threads, 1, std::max<int64_t>(rows, 1)));
  if (threads == 1) return band(0, rows);
  std::vector<int32_t> written(threads, 0);
  std::vector<std::thread> workers;
  workers.reserve(threads - 1);
  auto range = [&](unsigned t) { return std::pair{rows * t / threads, rows * (t + 1) / threads}; };
  for (unsigned t = 1; t < threads; ++t) {
    auto [from, to] = range(t);
    try {
      workers.emplace_back([&written, &band, t, from = from, to = to] { written[t] = band(from, to); });
    } catch (const std::system_error&) {
      written[t] = band(from, to);  // no thread to be had: this one does the band
    }
  }
  written[0] = band(range(0).first, range(0).second);
  for (std::thread& w : workers) w.join();
  int32_t total = 0;
  for (int32_t w : written) total += w;
  return total;
}

}  // namespace platform::gdi
