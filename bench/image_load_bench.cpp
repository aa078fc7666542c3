// Loading a large picture as the saver does (LoadImageFile: the header and palette, the whole file
// read into a block, the conversion into a device bitmap), beside stb_image and SDL2's BMP loader on
// the same files and beside the plain lower bound (the file read with read() into a new buffer and
// a plain loop into a new 32-bit buffer: a palette lookup, a 24-bit repack or a plain RLE8 decode).
// Also the reader alone (ReadDibFile) beside one read() of the same bytes.
// Goals: LoadImageFile faster than both peers and within 2 times of the lower bound; ReadDibFile
// within 1.1 times of the plain read. stb_image reads no RLE DIB: its row says so.
//
// Every iteration allocates its buffers afresh, as the saver does; the files are in the page cache.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/perf_summary.h"
#include "dib/dib_reader.h"
#include "dib/dib_test_files.h"
#include "dib/image_loading.h"
#include "tests/host_process.h"
#include "tests/saver_test_support.h"

namespace {

// --- The pictures, made once in a temporary directory ---

enum class Picture { Indexed8192, Rgb4096, Rle4096 };

// Palette entry i: red i, green 255 - i, blue 7i.
uint32_t EntryColor(int i) { return (uint32_t(i) << 16) | (uint32_t(255 - i) << 8) | uint32_t((7 * i) & 0xFF); }

std::string Palette256() {
  std::string s;
  for (int i = 0; i < 256; ++i) {
    uint32_t c = EntryColor(i);
    s += static_cast<char>(c & 0xFF);
    s += static_cast<char>((c >> 8) & 0xFF);
    s += static_cast<char>((c >> 16) & 0xFF);
    s += '\0';
  }
  return s;
}

// Palette index of screen pixel (x, y) of the 8-bit picture: bands, diagonals and a checker.
uint8_t IndexAt(int x, int y) { return static_cast<uint8_t>((x / 3 + y * 5 + ((x ^ y) >> 4)) & 0xFF); }

std::string Indexed(int side) {
  dib_testing::Info info;
  info.width = side;
  info.height = side;
  std::string pixels(static_cast<size_t>(side) * side, '\0');
  for (int fileRow = 0; fileRow < side; ++fileRow) {
    const int y = side - 1 - fileRow;
    char* row = &pixels[static_cast<size_t>(fileRow) * side];
    for (int x = 0; x < side; ++x) row[x] = static_cast<char>(IndexAt(x, y));
  }
  return dib_testing::FileHeader(14 + 40 + 1024) + dib_testing::InfoHeader(info) + Palette256() + pixels;
}

std::string Rgb(int side) {
  dib_testing::Info info;
  info.width = side;
  info.height = side;
  info.bitCount = 24;
  std::string pixels(static_cast<size_t>(side) * side * 3, '\0');
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>((i * 7 + (i >> 13) * 3) & 0xFF);
  return dib_testing::FileHeader(14 + 40) + dib_testing::InfoHeader(info) + pixels;
}

// Runs of varied length (1 to 200 pixels) mixed with literal stretches (3 to 42 pixels), each line
// ended by its escape and the picture by its own.
std::string Rle8(int side) {
  std::string bits;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int y = 0; y < side; ++y) {
    int x = 0;
    while (x < side) {
      const uint32_t r = next();
      const int left = side - x;
      if (r % 4 == 0 && left >= 3) {
        int n = std::min(3 + static_cast<int>((r >> 4) % 40), left);
        bits += '\0';
        bits += static_cast<char>(n);
        for (int i = 0; i < n; ++i) bits += static_cast<char>((x + i + y) & 0xFF);
        if (n % 2) bits += '\0';
        x += n;
      } else {
        int n = std::min(1 + static_cast<int>((r >> 4) % 200), left);
        bits += static_cast<char>(n);
        bits += static_cast<char>((r >> 12) & 0xFF);
        x += n;
      }
    }
    bits += std::string("\0\0", 2);
  }
  bits += std::string("\0\1", 2);
  dib_testing::Info info;
  info.width = side;
  info.height = side;
  info.compression = BI_RLE8;
  info.sizeImage = static_cast<uint32_t>(bits.size());
  return dib_testing::FileHeader(14 + 40 + 1024) + dib_testing::InfoHeader(info) + Palette256() + bits;
}

class Pictures {
 public:
  Pictures() {
    saver_testing::WriteFile(path(Picture::Indexed8192), Indexed(8192));
    saver_testing::WriteFile(path(Picture::Rgb4096), Rgb(4096));
    saver_testing::WriteFile(path(Picture::Rle4096), Rle8(4096));
  }
  std::string path(Picture p) const {
    switch (p) {
      case Picture::Indexed8192:
        return m_dir.file("indexed_8192.bmp");
      case Picture::Rgb4096:
        return m_dir.file("rgb_4096.bmp");
      case Picture::Rle4096:
        return m_dir.file("rle8_4096.bmp");
    }
    return {};
  }

 private:
  larksav_test::TempDir m_dir;
};

const Pictures& pictures() {
  static Pictures p;
  return p;
}

// --- The saver's loading ---

std::string g_lastMessage;
void KeepMessage(LPCSTR text) { g_lastMessage = text; }

// A platform with a screen in memory; LoadImageFile makes its bitmaps for the screen's DC, as the
// saver makes them for its window's.
struct LoadingPlatform {
  platform::Platform platform{platform::Config{}, platform::backend::Backend{}};
  platform::ScopedPlatform scope{platform};
  LoadingPlatform() {
    saver_testing::ResetAllSaverState();
    SetErrorTextSink(KeepMessage);
    Resources.windowDc = GetDC(HWND());
  }
  ~LoadingPlatform() {
    SelectPalette(Resources.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    ReleaseDC(HWND(), Resources.windowDc);
    saver_testing::ResetAllSaverState();
  }
  void Release(HBITMAP bitmap, HPALETTE palette) {
    SelectPalette(Resources.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(bitmap);
    DeleteObject(palette);
  }
};

// Whether the 8-bit picture's device bitmap holds the picture's colours at a few points.
bool IndexedBitmapIsRight(HBITMAP bitmap, int side) {
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, bitmap);
  bool right = true;
  for (int p : {0, 1, 77, side / 2, side - 1}) {
    const uint32_t c = EntryColor(IndexAt(p, side - 1 - p));
    right &= GetPixel(dc, p, side - 1 - p) == RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return right;
}

void BM_LoadImageFile(benchmark::State& state, Picture picture) {
  const std::string path = pictures().path(picture);
  LoadingPlatform lp;
  {
    // Once untimed: the load must give a bitmap of the picture's size (and, 8-bit, its colours).
    HBITMAP bitmap{};
    HPALETTE palette{};
    if (!LoadImageFile(path.c_str(), &bitmap, &palette) || !bitmap) {
      state.SkipWithError(("LoadImageFile failed: " + g_lastMessage).c_str());
      return;
    }
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    const int side = picture == Picture::Indexed8192 ? 8192 : 4096;
    const bool right = info.bmWidth == side && info.bmHeight == side &&
                       (picture != Picture::Indexed8192 || IndexedBitmapIsRight(bitmap, side));
    lp.Release(bitmap, palette);
    if (!right) {
      state.SkipWithError("the device bitmap does not hold the picture");
      return;
    }
  }
  for (auto _ : state) {
    HBITMAP bitmap{};
    HPALETTE palette{};
    if (!LoadImageFile(path.c_str(), &bitmap, &palette) || !bitmap) {
      state.SkipWithError(("LoadImageFile failed: " + g_lastMessage).c_str());
      return;
    }
    benchmark::DoNotOptimize(bitmap);
    lp.Release(bitmap, palette);
  }
}

void BM_ReadDibFile(benchmark::State& state) {
  const std::string path = pictures().path(Picture::Indexed8192);
  LoadingPlatform lp;
  for (auto _ : state) {
    HGLOBAL block = ReadDibFile(path.c_str());
    if (!block) {
      state.SkipWithError("ReadDibFile failed");
      return;
    }
    benchmark::DoNotOptimize(block);
    GlobalFree(block);
  }
}

// --- The peers ---

void BM_StbLoad(benchmark::State& state, Picture picture) {
  const std::string path = pictures().path(picture);
  for (auto _ : state) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);  // 4: 32-bit pixels, as the device's
    if (!pixels) {
      state.SkipWithError((std::string("stb_image does not read it: ") + stbi_failure_reason()).c_str());
      return;
    }
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
}

// SDL_LoadBMP as it is (an 8-bit picture stays 8-bit), and followed by the conversion to 32-bit pixels
// that a program drawing on a 32-bit screen would add.
void BM_SdlLoadBmp(benchmark::State& state, Picture picture, bool to32) {
  const std::string path = pictures().path(picture);
  for (auto _ : state) {
    SDL_Surface* surface = SDL_LoadBMP(path.c_str());
    if (!surface) {
      state.SkipWithError((std::string("SDL_LoadBMP does not read it: ") + SDL_GetError()).c_str());
      return;
    }
    if (to32) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      surface = converted;
      if (!surface) {
        state.SkipWithError("SDL_ConvertSurfaceFormat failed");
        return;
      }
    }
    benchmark::DoNotOptimize(surface->pixels);
    SDL_FreeSurface(surface);
  }
}

// --- The lower bounds ---

struct FileBytes {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
};

// The whole file, read with one read() into a new buffer.
FileBytes ReadWhole(const std::string& path) {
  FileBytes f;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return f;
  struct stat st;
  if (fstat(fd, &st) == 0) {
    f.bytes.reset(new uint8_t[st.st_size]);
    ssize_t got = read(fd, f.bytes.get(), st.st_size);
    f.size = got > 0 ? static_cast<size_t>(got) : 0;
  }
  close(fd);
  return f;
}

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

void BM_PlainRead(benchmark::State& state) {
  const std::string path = pictures().path(Picture::Indexed8192);
  for (auto _ : state) {
    FileBytes f = ReadWhole(path);
    if (!f.size) {
      state.SkipWithError("read failed");
      return;
    }
    benchmark::DoNotOptimize(f.bytes.get());
  }
}

// read() plus a plain loop into top-down 32-bit pixels: a palette lookup, a repack of three bytes, or
// an RLE8 decode with a palette lookup.
void BM_LowerBound(benchmark::State& state, Picture picture) {
  const std::string path = pictures().path(picture);
  for (auto _ : state) {
    FileBytes f = ReadWhole(path);
    if (f.size < 14 + 40) {
      state.SkipWithError("read failed");
      return;
    }
    const uint8_t* info = f.bytes.get() + 14;
    const uint8_t* bits = f.bytes.get() + Le32(f.bytes.get() + 10);
    const int w = static_cast<int>(Le32(info + 4)), h = static_cast<int>(Le32(info + 8));
    const int bitCount = info[14];
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i) lut[i] = Le32(info + 40 + 4 * i) & 0xFFFFFF;
    std::unique_ptr<uint32_t[]> out;
    if (picture == Picture::Rle4096) {
      // Pixels an RLE picture skips stay black: the buffer starts zeroed (fresh zero pages).
      out.reset(static_cast<uint32_t*>(std::calloc(static_cast<size_t>(w) * h, 4)));
      const uint8_t* p = bits;
      const uint8_t* end = f.bytes.get() + f.size;
      int x = 0, y = 0;
      while (p + 1 < end && y < h) {
        const int a = p[0], b = p[1];
        p += 2;
        uint32_t* row = out.get() + static_cast<size_t>(h - 1 - y) * w;
        if (a) {
          const int n = std::min(a, w - x);
          std::fill_n(row + x, std::max(n, 0), lut[b]);
          x += a;
        } else if (b == 0) {
          x = 0;
          ++y;
        } else if (b == 1) {
          break;
        } else if (b == 2) {
          if (p + 1 >= end) break;
          x += p[0];
          y += p[1];
          p += 2;
        } else {
          if (p + b > end) break;
          for (int i = 0; i < b && x + i < w; ++i) row[x + i] = lut[p[i]];
          x += b;
          p += (b + 1) & ~1;
        }
      }
    } else {
      out.reset(new uint32_t[static_cast<size_t>(w) * h]);
      const size_t stride = (static_cast<size_t>(w) * bitCount + 31) / 32 * 4;
      for (int y = 0; y < h; ++y) {
        const uint8_t* src = bits + static_cast<size_t>(h - 1 - y) * stride;
        uint32_t* dst = out.get() + static_cast<size_t>(y) * w;
        if (bitCount == 8) {
          for (int x = 0; x < w; ++x) dst[x] = lut[src[x]];
        } else {
          for (int x = 0; x < w; ++x) dst[x] = src[3 * x] | (src[3 * x + 1] << 8) | (uint32_t(src[3 * x + 2]) << 16);
        }
      }
    }
    benchmark::DoNotOptimize(out.get());
  }
}

void Slow(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0); }

BENCHMARK_CAPTURE(BM_LoadImageFile, indexed_8192, Picture::Indexed8192)->Apply(Slow);
BENCHMARK_CAPTURE(BM_StbLoad, indexed_8192, Picture::Indexed8192)->Apply(Slow);
BENCHMARK_CAPTURE(BM_SdlLoadBmp, indexed_8192, Picture::Indexed8192, false)->Apply(Slow);
BENCHMARK_CAPTURE(BM_SdlLoadBmp, indexed_8192_to32, Picture::Indexed8192, true)->Apply(Slow);
BENCHMARK_CAPTURE(BM_LowerBound, indexed_8192, Picture::Indexed8192)->Apply(Slow);

BENCHMARK_CAPTURE(BM_LoadImageFile, rgb_4096, Picture::Rgb4096)->Apply(Slow);
BENCHMARK_CAPTURE(BM_StbLoad, rgb_4096, Picture::Rgb4096)->Apply(Slow);
BENCHMARK_CAPTURE(BM_SdlLoadBmp, rgb_4096, Picture::Rgb4096, false)->Apply(Slow);
BENCHMARK_CAPTURE(BM_SdlLoadBmp, rgb_4096_to32, Picture::Rgb4096, true)->Apply(Slow);
BENCHMARK_CAPTURE(BM_LowerBound, rgb_4096, Picture::Rgb4096)->Apply(Slow);

BENCHMARK_CAPTURE(BM_LoadImageFile, rle8_4096, Picture::Rle4096)->Apply(Slow);
BENCHMARK_CAPTURE(BM_StbLoad, rle8_4096, Picture::Rle4096)->Apply(Slow);
BENCHMARK_CAPTURE(BM_SdlLoadBmp, rle8_4096, Picture::Rle4096, false)->Apply(Slow);
BENCHMARK_CAPTURE(BM_SdlLoadBmp, rle8_4096_to32, Picture::Rle4096, true)->Apply(Slow);
BENCHMARK_CAPTURE(BM_LowerBound, rle8_4096, Picture::Rle4096)->Apply(Slow);

BENCHMARK(BM_ReadDibFile)->Apply(Slow);
BENCHMARK(BM_PlainRead)->Apply(Slow);

bool Below(double limit, double r) { return r < limit; }
bool AtMost(double limit, double r) { return r <= limit; }

}  // namespace

int main(int argc, char** argv) {
  using perf_bench::Ratio;
  using namespace std::placeholders;
  std::vector<Ratio> ratios;
  for (const char* picture : {"indexed_8192", "rgb_4096", "rle8_4096"}) {
    const std::string ours = std::string("BM_LoadImageFile/") + picture;
    const std::string p = picture;
    ratios.push_back({"LoadImageFile / stb_image, " + p, ours, "BM_StbLoad/" + p, "< 1", std::bind(Below, 1.0, _1)});
    ratios.push_back({"LoadImageFile / SDL_LoadBMP, " + p, ours, "BM_SdlLoadBmp/" + p, "< 1", std::bind(Below, 1.0, _1)});
    ratios.push_back({"LoadImageFile / SDL_LoadBMP + 32-bit, " + p, ours, "BM_SdlLoadBmp/" + p + "_to32", "< 1",
                      std::bind(Below, 1.0, _1)});
    ratios.push_back({"LoadImageFile / lower bound, " + p, ours, "BM_LowerBound/" + p, "<= 2", std::bind(AtMost, 2.0, _1)});
  }
  ratios.push_back({"ReadDibFile / one read(), indexed_8192", "BM_ReadDibFile", "BM_PlainRead", "<= 1.1",
                    std::bind(AtMost, 1.1, _1)});
  return perf_bench::run_with_summary(argc, argv, "picture loading", ratios);
}
