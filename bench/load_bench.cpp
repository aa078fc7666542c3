// Loading big pictures: LoadImageFile (the saver's own loader: the file read, the
// palette, the conversion into a device bitmap of 32-bit pixels) against SDL2's BMP loader followed
// by its conversion to 32-bit pixels (the same work done by a peer), and against one memcpy of the
// decoded size into freshly allocated memory (the plain lower bound: what producing that many new
// bytes costs at the least, first-touch page faults included), once into memory from the heap as a
// plain program gets it and once into memory as the platform allocates pictures (2 MB pages). 8-bit
// and 24-bit pictures of 4096x4096 and 8192x8192, and an 8192x8192 RLE8 picture (runs of 64 pixels).
// Each round runs the four once, in turn, so that a
// shared machine's load falls on all of them alike; medians and minimums over the rounds. Goals:
// LoadImageFile at most 0.6 times SDL2's loader plus conversion, and at most 2 times the memcpy (into
// the platform's kind of memory, the stricter bound) where the machine has 4 cores or more, for the
// uncompressed pictures (their conversion runs on several threads; an RLE picture's on one).
// stb_image (to 4 channels) is shown beside them as a second peer.

#include <SDL.h>
#include <stb_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "anim/frame_drawing.h"
#include "bench/bench_stats.h"
#include "bench/saver_bench_support.h"
#include "dib/image_loading.h"
#include "platform/api.h"
#include "platform/core/host_memory.h"

namespace {

void IgnoreText(LPCSTR) {}

template <class F>
double seconds_of(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Picture {
  int side;
  int bits;
  bool rle;  // run-length encoded (RLE8): decoded on one thread, so no memcpy goal
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  saver_bench::BenchPlatform bp(1024, 768);
  SetErrorTextSink(IgnoreText);
  Resources = SaverResources{};
  Resources.windowDc = CreateCompatibleDC(HDC());
  const unsigned cores = std::thread::hardware_concurrency();

  std::printf("load_bench: %d interleaved rounds, %u hardware threads, times in ms\n", rounds, cores);
  for (const Picture& pic : {Picture{4096, 8, false}, Picture{8192, 8, false}, Picture{4096, 24, false},
                             Picture{8192, 24, false}, Picture{8192, 8, true}}) {
    const std::string path = pic.rle ? saver_bench::Rle8File() : saver_bench::BigDibFile(pic.side, pic.bits);
    const std::string dos = saver_bench::DosName(path);
    const size_t decoded = static_cast<size_t>(pic.side) * pic.side * 4;
    std::unique_ptr<uint8_t[]> source(new uint8_t[decoded]);
    std::memset(source.get(), 0x5A, decoded);
    std::vector<double> ours, sdl, stb, copy, copy_huge;
    bool ok = true;
    for (int r = 0; r < rounds; ++r) {
      ours.push_back(1e3 * seconds_of([&] {
                       HBITMAP bitmap{};
                       HPALETTE palette{};
                       if (!LoadImageFile(dos.c_str(), &bitmap, &palette) || !bitmap) ok = false;
                       DeleteObject(bitmap);
                       SelectPalette(Resources.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
                       DeleteObject(palette);
                     }));
      sdl.push_back(1e3 * seconds_of([&] {
                      SDL_Surface* s = SDL_LoadBMP(path.c_str());
                      SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0) : nullptr;
                      if (!c) ok = false;
                      SDL_FreeSurface(c);
                      SDL_FreeSurface(s);
                    }));
      if (!pic.rle)  // stb_image reads no run-length encoded BMP
        stb.push_back(1e3 * seconds_of([&] {
                        int sw, sh, channels;
                        stbi_uc* pixels = stbi_load(path.c_str(), &sw, &sh, &channels, 4);
                        if (!pixels) ok = false;
                        stbi_image_free(pixels);
                      }));
      copy.push_back(1e3 * seconds_of([&] {
                       std::unique_ptr<uint8_t[]> fresh(new uint8_t[decoded]);
                       std::memcpy(fresh.get(), source.get(), decoded);
                       volatile uint8_t sink = fresh[decoded - 1];
                       (void)sink;
                     }));
      copy_huge.push_back(1e3 * seconds_of([&] {
                            void* fresh = platform::allocate_host_memory(decoded, false);
                            if (!fresh) ok = false;
                            if (fresh) std::memcpy(fresh, source.get(), decoded);
                            platform::free_host_memory(fresh, decoded);
                          }));
    }
    if (!ok) {
      std::fprintf(stderr, "load_bench: a picture did not load\n");
      return 1;
    }
    const std::string name = std::to_string(pic.side) + "x" + std::to_string(pic.side) + "x" +
                             std::to_string(pic.bits) + (pic.rle ? " RLE8" : "");
    std::printf("%s: LoadImageFile %s; SDL_LoadBMP+convert %s; memcpy %s; into 2 MB pages %s\n", name.c_str(),
                bench_stats::figure(ours, "").c_str(), bench_stats::figure(sdl, "").c_str(),
                bench_stats::figure(copy, "").c_str(), bench_stats::figure(copy_huge, "").c_str());
    bench_stats::verdict("LoadImageFile / SDL_LoadBMP+convert " + name,
                         bench_stats::median(ours) / bench_stats::median(sdl),
                         bench_stats::minimum(ours) / bench_stats::minimum(sdl), 0.6);
    if (!stb.empty())
      std::printf(
          "  %-58s ratio %6.3f (of minimums %6.3f)  stb_image %s\n",
          ("LoadImageFile / stb_image " + name).c_str(), bench_stats::median(ours) / bench_stats::median(stb),
          bench_stats::minimum(ours) / bench_stats::minimum(stb), bench_stats::figure(stb, "").c_str());
    std::printf("  %-58s ratio %6.3f (of minimums %6.3f)\n",
                ("LoadImageFile / memcpy (heap) " + name).c_str(),
                bench_stats::median(ours) / bench_stats::median(copy),
                bench_stats::minimum(ours) / bench_stats::minimum(copy));
    if (pic.rle)
      bench_stats::ratio("LoadImageFile / memcpy (2 MB pages) " + name,
                         bench_stats::median(ours) / bench_stats::median(copy_huge),
                         bench_stats::minimum(ours) / bench_stats::minimum(copy_huge));
    else if (cores >= 4)
      bench_stats::verdict("LoadImageFile / memcpy (2 MB pages) " + name,
                           bench_stats::median(ours) / bench_stats::median(copy_huge),
                           bench_stats::minimum(ours) / bench_stats::minimum(copy_huge), 2.0);
    else
      std::printf("  LoadImageFile / memcpy: not judged on %u hardware threads (the goal needs 4)\n", cores);
  }
  DeleteDC(Resources.windowDc);
  Resources = SaverResources{};
  SetErrorTextSink(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(saver_bench::BenchDirectory(), ec);
  return 0;
}
