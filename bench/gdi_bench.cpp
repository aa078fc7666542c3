// GDI speed, side by side with plain loops doing the same work: the blits of a saver tick, a tick's
// worth of GDI calls on small and large screens, and DIB conversion of large pictures. The summary
// at the end prints each ratio and its goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bench/perf_summary.h"
#include "platform/api.h"
#include "platform/core/host_memory.h"
#include "platform/core/platform.h"
#include "platform/gdi/dib_convert.h"
#include "platform/gdi/surface_dc.h"

namespace {

// Times GDI calls and, in separate benchmarks, plain loops over buffers of the same size, so that
// main can divide one time by the other. Each benchmark that calls GDI first builds a Bench, which
// puts a platform with a default configuration in scope before a handle is made; locals declared
// later are destroyed before it. Sources and targets are prepared outside the timed loop, while
// bitmaps and buffers whose creation is part of the measured work are made and freed inside it.
// The pairing is by registered name, so names and arguments have to agree with the table in main.
struct Bench {
  platform::Platform platform{platform::Config{}, platform::backend::Backend{}};
  // Declared after platform because it refers to it: members are destroyed in reverse order, so
  // the scope ends while the platform still exists.
  platform::ScopedPlatform scope{platform};
};

// A memory DC with its own 32-bit bitmap selected, both released at the end of the block. It needs
// a platform in scope for its whole life, so declare it after Bench.
struct MemoryDc {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  MemoryDc(int w, int h) {
    dc = CreateCompatibleDC(HDC());
    bitmap = CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~MemoryDc() {
    // The bitmap has to leave the DC before it is deleted, since GDI does not delete a bitmap that
    // is still selected; hence the saved old object goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

constexpr int kShapeW = 320, kShapeH = 240;

void BM_BitBlt(benchmark::State& st, DWORD rop) {
  Bench b;
  MemoryDc src(kShapeW, kShapeH), dst(kShapeW, kShapeH);
  for (auto _ : st) {
    BitBlt(dst.dc, 0, 0, kShapeW, kShapeH, src.dc, 0, 0, rop);
    benchmark::ClobberMemory();
  }
  // Counts the bytes written to the target only: 320 x 240 pixels of 4 bytes are 307200 per
  // iteration. The plain loops count alike, so their rates compare directly.
  st.SetBytesProcessed(st.iterations() * kShapeW * kShapeH * 4);
}
BENCHMARK_CAPTURE(BM_BitBlt, srccopy, SRCCOPY);
BENCHMARK_CAPTURE(BM_BitBlt, srcand, SRCAND);

// The lower bound of a SRCCOPY: the same rows copied with memcpy.
void BM_PlainCopy(benchmark::State& st) {
  std::vector<uint32_t> s(kShapeW * kShapeH, 0x123456), d(kShapeW * kShapeH, 0xFFFFFF);
  for (auto _ : st) {
    for (int y = 0; y < kShapeH; ++y)
      std::memcpy(&d[size_t(y) * kShapeW], &s[size_t(y) * kShapeW], kShapeW * 4);
    // Makes the compiler treat the copied pixels as observed, so it cannot drop the copies as dead
    // stores.
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * kShapeW * kShapeH * 4);
}
BENCHMARK(BM_PlainCopy);

// The lower bound of a SRCAND: the same AND over plain arrays.
void BM_PlainAnd(benchmark::State& st) {
  std::vector<uint32_t> s(kShapeW * kShapeH, 0x123456), d(kShapeW * kShapeH, 0xFFFFFF);
  for (auto _ : st) {
    // The first pass turns 0xFFFFFF into 0x123456 and later passes leave that value, but each
    // still loads, ANDs and stores every pixel.
    for (size_t i = 0; i < d.size(); ++i) d[i] &= s[i];
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * kShapeW * kShapeH * 4);
}
BENCHMARK(BM_PlainAnd);

// The GDI calls of one plain-mode saver tick on a window DC of the given screen size: a DC for the
// tick, the palette, the shape's SRCCOPY and the two trail strips, against the same copies and fills
// as plain loops.
void BM_TickCalls(benchmark::State& st) {
  Bench b;
  const int w = static_cast<int>(st.range(0)), h = static_cast<int>(st.range(1));
  // The DC draws into this surface, so the surface has to outlive it; the DC is released
  // explicitly before the block ends.
  platform::Surface screen(w, h);
  HDC window = platform::gdi::create_surface_dc(&screen, {0, 0}, screen.bounds());
  HBITMAP shape = CreateBitmap(kShapeW, kShapeH, 1, 32, nullptr);
  HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
  HPALETTE pal = HPALETTE(GetStockObject(DEFAULT_PALETTE));
  int x = 0;
  for (auto _ : st) {
    // Moves the shape 5 pixels a tick and wraps before it leaves the screen. At width 640 the
    // modulus is 315, so x goes 5, 10, up to 310, then 0, and the shape's right edge x + 325
    // reaches at most 635. The width must exceed 325 or the modulus is not positive.
    x = (x + 5) % (w - kShapeW - 5);
    HDC tick = CreateCompatibleDC(window);
    SelectPalette(window, pal, FALSE);
    RealizePalette(window);
    HGDIOBJ old = SelectObject(tick, shape);
    BitBlt(window, x + 5, 100, kShapeW, kShapeH, tick, 0, 0, SRCCOPY);
    // Frees the shape from this tick's DC, as a bitmap can be selected into only one DC at a time
    // and the next tick selects it into a new one.
    SelectObject(tick, old);
    // The strips lie beside the shape, which now starts at column x + 5 and row 100: 5 columns to
    // its left over its full height, and 5 rows above. The largest coordinate, 3510 + 320 = 3830,
    // fits in 16 bits.
    RECT r1{int16_t(x), 100, int16_t(x + 5), 100 + kShapeH};
    RECT r2{int16_t(x), 95, int16_t(x + kShapeW), 100};
    FillRect(window, &r1, black);
    FillRect(window, &r2, black);
    DeleteDC(tick);
    benchmark::ClobberMemory();
  }
  platform::gdi::release_surface_dc(window);
  DeleteObject(shape);
}
BENCHMARK(BM_TickCalls)->Args({640, 480})->Args({3840, 2160});

// Repeats the pixel work of BM_TickCalls with the same sequence of x: 240 rows of 1280 bytes
// copied, then 1200 and 1600 pixels cleared. It has no counterpart for the DC and palette calls,
// so their cost shows up in the ratio.
void BM_TickPlain(benchmark::State& st) {
  const int w = static_cast<int>(st.range(0)), h = static_cast<int>(st.range(1));
  std::vector<uint32_t> screen(static_cast<size_t>(w) * h), shape(kShapeW * kShapeH);
  int x = 0;
  for (auto _ : st) {
    x = (x + 5) % (w - kShapeW - 5);
    for (int y = 0; y < kShapeH; ++y)
      std::memcpy(&screen[static_cast<size_t>(100 + y) * w + x + 5], &shape[y * kShapeW], kShapeW * 4);
    for (int y = 100; y < 100 + kShapeH; ++y)
      for (int i = 0; i < 5; ++i) screen[static_cast<size_t>(y) * w + x + i] = 0;
    for (int y = 95; y < 100; ++y)
      for (int i = 0; i < kShapeW; ++i) screen[static_cast<size_t>(y) * w + x + i] = 0;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TickPlain)->Args({640, 480})->Args({3840, 2160});

// An 8-bit DIB in memory, as CreateDIBitmap takes it: info holds the 40-byte header followed by
// 256 palette entries of 4 bytes, and bits holds the pixels, either plain or as RLE8.
struct Dib8 {
  std::vector<uint8_t> info;
  std::vector<uint8_t> bits;
  Dib8(int w, int h, DWORD compression) : info(40 + 1024) {
    auto* hd = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    hd->biSize = 40;
    hd->biWidth = w;
    hd->biHeight = h;
    hd->biPlanes = 1;
    hd->biBitCount = 8;
    hd->biCompression = compression;
    // Entries are stored blue, green, red, reserved; only blue and red are set, so entry 200 has
    // blue 200, green 0 and red 200.
    for (int i = 0; i < 256; ++i) info[40 + 4 * i] = info[40 + 4 * i + 2] = static_cast<uint8_t>(i);
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 gives 8, and 4096 stays 4096.
    size_t stride = (static_cast<size_t>(w) + 3) & ~size_t(3);
    if (compression == BI_RLE8) {
      // Runs of 16 pixels over each line, then end of line.
      for (int y = 0; y < h; ++y) {
        // The width has to be a multiple of 16 for the runs to fill a line exactly. At 4096 a line
        // is 256 runs of two bytes plus its two-byte end mark, 514 bytes in all.
        for (int x = 0; x < w; x += 16) {
          bits.push_back(16);
          bits.push_back(static_cast<uint8_t>(x / 16 + y));
        }
        bits.push_back(0);
        bits.push_back(0);
      }
      // The pair 0, 1 is the RLE8 escape that ends the whole bitmap.
      bits.push_back(0);
      bits.push_back(1);
    } else {
      bits.resize(stride * h);
      for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 7);
    }
    // A compressed DIB must state its size, because it cannot be worked out from width and height.
    hd->biSizeImage = static_cast<DWORD>(bits.size());
  }
  const BITMAPINFOHEADER* header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(info.data()); }
};

void BM_CreateDIBitmap8(benchmark::State& st, DWORD compression) {
  Bench b;
  Dib8 dib(static_cast<int>(st.range(0)), static_cast<int>(st.range(0)), compression);
  for (auto _ : st) {
    HBITMAP bm = CreateDIBitmap(HDC(), dib.header(), CBM_INIT, dib.bits.data(),
                                reinterpret_cast<const BITMAPINFO*>(dib.info.data()), DIB_RGB_COLORS);
    benchmark::DoNotOptimize(bm);
    DeleteObject(bm);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0) * st.range(0));
}
BENCHMARK_CAPTURE(BM_CreateDIBitmap8, rgb, BI_RGB)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_CreateDIBitmap8, rle8, BI_RLE8)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_CreateDIBitmap24(benchmark::State& st) {
  Bench b;
  const int side = static_cast<int>(st.range(0));
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = side;
  h.biHeight = side;
  h.biPlanes = 1;
  h.biBitCount = 24;
  std::vector<uint8_t> bits(static_cast<size_t>(side) * 3 * side);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 13);
  h.biSizeImage = static_cast<DWORD>(bits.size());
  for (auto _ : st) {
    HBITMAP bm = CreateDIBitmap(HDC(), &h, CBM_INIT, bits.data(), reinterpret_cast<const BITMAPINFO*>(&h),
                                DIB_RGB_COLORS);
    benchmark::DoNotOptimize(bm);
    DeleteObject(bm);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0) * st.range(0));
}
BENCHMARK(BM_CreateDIBitmap24)->Arg(4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The bounds of a conversion do its pixel work as plain loops under the same conditions as the
// platform: into new memory of the kind pictures get (platform::allocate_host_memory: 2 MB pages
// for big ones), first touched by the loop that writes it, with the rows split into as many bands
// on as many threads as the conversion uses (dib_convert_threads); CPU time of all threads.
template <class Row>
void in_bands(uint32_t* out, int side, Row row) {
  const unsigned threads = platform::gdi::dib_convert_threads(int64_t(side) * side);
  auto band = [&](unsigned t) {
    for (int y = int(int64_t(side) * t / threads); y < int(int64_t(side) * (t + 1) / threads); ++y)
      row(y, out + size_t(y) * size_t(side));
  };
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(band, t);
  band(0);
  for (std::thread& w : workers) w.join();
}

// The lower bound of a 24-bit conversion: repacking three bytes into a pixel.
void BM_RepackFresh(benchmark::State& st) {
  const int side = static_cast<int>(st.range(0));
  const size_t n = size_t(side) * size_t(side);
  std::vector<uint8_t> src(n * 3);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 13);
  for (auto _ : st) {
    auto* out = static_cast<uint32_t*>(platform::allocate_host_memory(n * 4, false));
    in_bands(out, side, [&](int y, uint32_t* d) {
      const uint8_t* s = &src[size_t(y) * size_t(side) * 3];
      for (int x = 0; x < side; ++x)
        d[x] = s[3 * x] | (uint32_t(s[3 * x + 1]) << 8) | (uint32_t(s[3 * x + 2]) << 16);
    });
    benchmark::DoNotOptimize(out);
    platform::free_host_memory(out, n * 4);
  }
  st.SetItemsProcessed(st.iterations() * int64_t(n));
}
BENCHMARK(BM_RepackFresh)->Arg(4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The lower bound of an 8-bit conversion: a palette lookup.
void BM_PaletteLookupFresh(benchmark::State& st) {
  const int side = static_cast<int>(st.range(0));
  const size_t n = size_t(side) * size_t(side);
  Dib8 dib(side, side, BI_RGB);
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) lut[i] = i * 0x010101u;
  for (auto _ : st) {
    auto* out = static_cast<uint32_t*>(platform::allocate_host_memory(n * 4, false));
    in_bands(out, side, [&](int y, uint32_t* d) {
      const uint8_t* s = &dib.bits[size_t(y) * size_t(side)];
      for (int x = 0; x < side; ++x) d[x] = lut[s[x]];
    });
    benchmark::DoNotOptimize(out);
    platform::free_host_memory(out, n * 4);
  }
  st.SetItemsProcessed(st.iterations() * int64_t(n));
}
BENCHMARK(BM_PaletteLookupFresh)->Arg(4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The lower bound of an RLE8 conversion: the same runs expanded through the palette, on one thread
// as the decoder runs (a run-length stream is read in order), into the same kind of new memory.
void BM_RunExpandFresh(benchmark::State& st) {
  const int side = static_cast<int>(st.range(0));
  const size_t n = size_t(side) * size_t(side);
  Dib8 dib(side, side, BI_RLE8);
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) lut[i] = i * 0x010101u;
  for (auto _ : st) {
    auto* out = static_cast<uint32_t*>(platform::allocate_host_memory(n * 4, false));
    int y = 0, x = 0;
    for (size_t i = 0; i + 1 < dib.bits.size() && y < side; i += 2) {
      const uint8_t count = dib.bits[i], value = dib.bits[i + 1];
      if (count == 0) {
        if (value == 1) break;
        ++y;
        x = 0;
        continue;
      }
      std::fill_n(out + size_t(side - 1 - y) * size_t(side) + x, std::min<int>(count, side - x), lut[value]);
      x += count;
    }
    benchmark::DoNotOptimize(out);
    platform::free_host_memory(out, n * 4);
  }
  st.SetItemsProcessed(st.iterations() * int64_t(n));
}
BENCHMARK(BM_RunExpandFresh)->Arg(4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The dialog's logo: a 255x283 picture stretched into its 142x170 frame in the default mode.
void BM_StretchLogo(benchmark::State& st) {
  Bench b;
  MemoryDc src(255, 283), dst(142, 170);
  for (auto _ : st) {
    StretchBlt(dst.dc, 0, 0, 142, 170, src.dc, 0, 0, 255, 283, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchLogo);

}  // namespace

int main(int argc, char** argv) {
  auto at_most = [](double goal) { return [goal](double r) { return r <= goal; }; };
  return perf_bench::run_with_summary(
      argc, argv, "gdi",
      {
          {"BitBlt SRCCOPY 320x240 / memcpy of its rows", "BM_BitBlt/srccopy", "BM_PlainCopy", "<= 1.5",
           at_most(1.5)},
          {"BitBlt SRCAND 320x240 / plain AND", "BM_BitBlt/srcand", "BM_PlainAnd", "<= 1.5", at_most(1.5)},
          {"a tick's GDI calls 640x480 / plain loops", "BM_TickCalls/640/480", "BM_TickPlain/640/480", "<= 2",
           at_most(2)},
          {"a tick's GDI calls 3840x2160 / plain loops", "BM_TickCalls/3840/2160", "BM_TickPlain/3840/2160",
           "<= 2", at_most(2)},
          {"a tick's GDI calls 3840x2160 / 640x480", "BM_TickCalls/3840/2160", "BM_TickCalls/640/480",
           "<= 1.2", at_most(1.2)},
          {"CreateDIBitmap 8-bit 4096x4096 / palette lookup, same threads and pages",
           "BM_CreateDIBitmap8/rgb/4096", "BM_PaletteLookupFresh/4096", "<= 1.5", at_most(1.5)},
          {"CreateDIBitmap RLE8 4096x4096 / run expansion, same pages", "BM_CreateDIBitmap8/rle8/4096",
           "BM_RunExpandFresh/4096", "<= 1.5", at_most(1.5)},
          {"CreateDIBitmap 24-bit 4096x4096 / repack, same threads and pages", "BM_CreateDIBitmap24/4096",
           "BM_RepackFresh/4096", "<= 1.5", at_most(1.5)},
      });
}
