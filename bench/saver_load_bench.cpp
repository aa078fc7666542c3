// Reading and loading big pictures: ReadDibFile against one plain read of the same bytes, and
// LoadImageFile (read, palette, conversion to the device format) against stb_image, SDL2's BMP
// loader and the lower bound (the file read plus a plain palette-lookup loop).

#include <SDL.h>
#include <fcntl.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "anim/frame_drawing.h"
#include "bench/saver_bench_support.h"
#include "dib/dib_reader.h"
#include "dib/image_loading.h"
#include "platform/api.h"

namespace {

// Times several ways of turning the same BMP file into pixels, so that their mean times can be
// divided by one another. The registered functions at the end pick a file and a result name, and
// the timing goes through TimeLoop, which stores the mean in Measured() under that name.
// ReadDibFile and LoadImageFile take a DOS path and run while a BenchPlatform is in scope; the
// other loaders open the host path directly. LoadImage also sets the global Resources and the
// error text sink, and clears both when it is done.
void IgnoreText(LPCSTR) {}

// The whole file in one read() into a fresh buffer.
std::unique_ptr<uint8_t[]> ReadWhole(const std::string& path, size_t* size) {
  int fd = ::open(path.c_str(), O_RDONLY);
  // Seeking to the end yields the file's size; the seek back is needed because read() starts at
  // the current offset.
  off_t n = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, 0, SEEK_SET);
  // Plain new[] leaves the bytes uninitialised, so no time goes into zeroing a buffer that read()
  // overwrites.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(n)]);
  ssize_t got = ::read(fd, bytes.get(), size_t(n));
  ::close(fd);
  *size = got > 0 ? size_t(got) : 0;
  return bytes;
}

void BM_ReadDibFile_Pal8(benchmark::State& state) {
  // Fetched before the loop, so that writing the file on first use is not timed.
  std::string path = saver_bench::Pal8File();
  saver_bench::BenchPlatform bp(1024, 768);
  std::string dos = saver_bench::DosName(path);
  saver_bench::TimeLoop(state, "ReadDibFile 8192x8192x8", [&] {
    HGLOBAL block = ReadDibFile(dos.c_str());
    benchmark::DoNotOptimize(block);
    // Freeing is part of the timed body, as it is for the buffer in BM_PlainRead_Pal8.
    GlobalFree(block);
  });
}

void BM_PlainRead_Pal8(benchmark::State& state) {
  std::string path = saver_bench::Pal8File();
  saver_bench::TimeLoop(state, "read() 8192x8192x8", [&] {
    size_t size;
    auto bytes = ReadWhole(path, &size);
    benchmark::DoNotOptimize(bytes.get());
  });
}

void LoadImage(benchmark::State& state, const std::string& path, const std::string& name) {
  saver_bench::BenchPlatform bp(1024, 768);
  SetErrorTextSink(IgnoreText);
  Resources = SaverResources{};
  // A null HDC asks for a memory DC compatible with the screen; LoadImageFile makes its device
  // bitmaps for this one.
  Resources.windowDc = CreateCompatibleDC(HDC());
  std::string dos = saver_bench::DosName(path);
  bool ok = true;
  saver_bench::TimeLoop(state, name, [&] {
    HBITMAP bitmap{};
    HPALETTE palette{};
    // A failure is only noted here and reported after the loop, so one bad load among many still
    // marks the whole run.
    if (!LoadImageFile(dos.c_str(), &bitmap, &palette) || !bitmap) ok = false;
    DeleteObject(bitmap);
    // Selecting the stock palette releases the loaded one from the DC, since a palette should not
    // be deleted while it is selected.
    SelectPalette(Resources.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(palette);
  });
  if (!ok) state.SkipWithError("LoadImageFile did not make a bitmap");
  DeleteDC(Resources.windowDc);
  Resources = SaverResources{};
  SetErrorTextSink(nullptr);
}

void Stb(benchmark::State& state, const std::string& path, const std::string& name) {
  saver_bench::TimeLoop(state, name, [&] {
    int w, h, n;
    // The last argument asks for four channels whatever the file holds, so 8192 x 8192 pixels give
    // 256 MiB of output; n receives the file's own channel count.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) state.SkipWithError(stbi_failure_reason());
    stbi_image_free(pixels);
  });
}

void Sdl(benchmark::State& state, const std::string& path, const std::string& name, bool convert) {
  saver_bench::TimeLoop(state, name, [&] {
    SDL_Surface* s = SDL_LoadBMP(path.c_str());
    if (!s) {
      state.SkipWithError(SDL_GetError());
      // Leaves only this call of the body, not the loop in TimeLoop.
      return;
    }
    if (convert) {
      // RGB888 is a 32-bit format in SDL2, with one unused byte per pixel. Without this step an
      // 8-bit picture stays palette indices.
      SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
      SDL_FreeSurface(c);
    }
    SDL_FreeSurface(s);
  });
}

// The file read and a plain loop to 32-bit pixels: a palette lookup for 8 bits, a byte shuffle for 24.
void LowerBound(benchmark::State& state, const std::string& path, const std::string& name) {
  saver_bench::TimeLoop(state, name, [&] {
    size_t size;
    auto bytes = ReadWhole(path, &size);
    uint32_t off, w, h;
    uint16_t bits;
    // The header fields are copied out with memcpy because offsets such as 10, 18 and 22 are not
    // aligned for a 4-byte load.
    std::memcpy(&off, &bytes[10], 4);
    std::memcpy(&w, &bytes[18], 4);
    std::memcpy(&h, &bytes[22], 4);
    std::memcpy(&bits, &bytes[28], 2);
    std::unique_ptr<uint32_t[]> out(new uint32_t[size_t(w) * h]);
    const uint8_t* src = &bytes[off];
    if (bits == 8) {
      uint32_t lut[256];
      // The colour table follows 14 + 40 bytes of headers, four bytes an entry in the order blue,
      // green, red, unused: 10 20 30 00 in hex becomes 0x302010.
      for (int i = 0; i < 256; ++i)
        lut[i] = uint32_t(bytes[54 + 4 * i + 2]) << 16 | bytes[55 + 4 * i] << 8 | bytes[54 + 4 * i];
      size_t n = size_t(w) * h;
      // One flat loop suffices because rows of 8192 bytes are already multiples of four and carry
      // no padding; the same holds for 4096 x 3 = 12288 bytes at 24 bits. Rows stay in file order.
      for (size_t i = 0; i < n; ++i) out[i] = lut[src[i]];
    } else {
      size_t n = size_t(w) * h;
      for (size_t i = 0; i < n; ++i)
        out[i] = uint32_t(src[3 * i + 2]) << 16 | src[3 * i + 1] << 8 | src[3 * i];
    }
    // Makes the result count as used, so that the compiler cannot drop the conversion loop.
    benchmark::DoNotOptimize(out.get());
  });
}

void BM_LoadImageFile_Pal8(benchmark::State& s) {
  LoadImage(s, saver_bench::Pal8File(), "LoadImageFile 8192x8192x8");
}
void BM_Stb_Pal8(benchmark::State& s) {
  Stb(s, saver_bench::Pal8File(), "stb_image 8192x8192x8");
}
void BM_SdlLoadBMP_Pal8(benchmark::State& s) {
  Sdl(s, saver_bench::Pal8File(), "SDL_LoadBMP 8192x8192x8", false);
}
void BM_SdlLoadBMPConvert_Pal8(benchmark::State& s) {
  Sdl(s, saver_bench::Pal8File(), "SDL_LoadBMP+convert 8192x8192x8", true);
}
void BM_LowerBound_Pal8(benchmark::State& s) {
  LowerBound(s, saver_bench::Pal8File(), "lower bound 8192x8192x8");
}

void BM_LoadImageFile_Rgb24(benchmark::State& s) {
  LoadImage(s, saver_bench::Rgb24File(), "LoadImageFile 4096x4096x24");
}
void BM_Stb_Rgb24(benchmark::State& s) {
  Stb(s, saver_bench::Rgb24File(), "stb_image 4096x4096x24");
}
void BM_SdlLoadBMP_Rgb24(benchmark::State& s) {
  Sdl(s, saver_bench::Rgb24File(), "SDL_LoadBMP 4096x4096x24", false);
}
void BM_SdlLoadBMPConvert_Rgb24(benchmark::State& s) {
  Sdl(s, saver_bench::Rgb24File(), "SDL_LoadBMP+convert 4096x4096x24", true);
}
void BM_LowerBound_Rgb24(benchmark::State& s) {
  LowerBound(s, saver_bench::Rgb24File(), "lower bound 4096x4096x24");
}

// stb_image reads no run-length encoded BMP; SDL2's loader does.
void BM_LoadImageFile_Rle8(benchmark::State& s) {
  LoadImage(s, saver_bench::Rle8File(), "LoadImageFile 8192x8192 RLE8");
}
void BM_SdlLoadBMP_Rle8(benchmark::State& s) {
  Sdl(s, saver_bench::Rle8File(), "SDL_LoadBMP 8192x8192 RLE8", false);
}
void BM_SdlLoadBMPConvert_Rle8(benchmark::State& s) {
  Sdl(s, saver_bench::Rle8File(), "SDL_LoadBMP+convert 8192x8192 RLE8", true);
}

#define SAVER_LOAD_BENCHMARK(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->MinTime(1.0)
SAVER_LOAD_BENCHMARK(BM_ReadDibFile_Pal8);
SAVER_LOAD_BENCHMARK(BM_PlainRead_Pal8);
SAVER_LOAD_BENCHMARK(BM_LoadImageFile_Pal8);
SAVER_LOAD_BENCHMARK(BM_Stb_Pal8);
SAVER_LOAD_BENCHMARK(BM_SdlLoadBMP_Pal8);
SAVER_LOAD_BENCHMARK(BM_SdlLoadBMPConvert_Pal8);
SAVER_LOAD_BENCHMARK(BM_LowerBound_Pal8);
SAVER_LOAD_BENCHMARK(BM_LoadImageFile_Rgb24);
SAVER_LOAD_BENCHMARK(BM_Stb_Rgb24);
SAVER_LOAD_BENCHMARK(BM_SdlLoadBMP_Rgb24);
SAVER_LOAD_BENCHMARK(BM_SdlLoadBMPConvert_Rgb24);
SAVER_LOAD_BENCHMARK(BM_LowerBound_Rgb24);
// The run-length file has no LowerBound run: that loop expects one stored value for each pixel,
// which encoded rows do not give.
SAVER_LOAD_BENCHMARK(BM_LoadImageFile_Rle8);
SAVER_LOAD_BENCHMARK(BM_SdlLoadBMP_Rle8);
SAVER_LOAD_BENCHMARK(BM_SdlLoadBMPConvert_Rle8);

}  // namespace
