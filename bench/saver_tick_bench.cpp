// One saver tick (the motion step and DrawFrame with its trail, into the saver window, which draws
// straight into the screen; headless, nothing more is presented) with the real pictures: the logo
// LARK.BMP (200x160) and, for trip-out, the built-in stencil over the fractal LKFRACT.BMP, both
// loaded as the saver loads them. Each is measured against its lower bound: exactly the same work as
// plain loops over plain buffers, step for step: the same motion step, then for the logo one copy of
// the shape and the two trail fills; for trip-out the fractal's rectangle copied into the work
// buffer, the stencil ANDed into it, the result copied onto the screen (three blits) and the two
// trail fills. Both sides run the same number of ticks from the same start, so they draw at the
// same places.

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "anim/frame_drawing.h"
#include "anim/motion.h"
#include "bench/saver_bench_support.h"
#include "dib/image_loading.h"
#include "frame/entry.h"
#include "platform/api.h"
#include "platform/gdi/surface_dc.h"

namespace {

constexpr int kTicks = 2000;

// The companion picture `name` copied onto the benchmark's drive; its DOS path.
std::string Companion(const std::string& name) {
  const std::string to = saver_bench::BenchDirectory() + "/" + name;
  std::error_code ec;
  std::filesystem::copy_file(std::string(LARKSAV_BINARY_DIR "/bin/companion/") + name, to,
                             std::filesystem::copy_options::overwrite_existing, ec);
  return saver_bench::DosName(to);
}

void IgnoreText(LPCSTR) {}

// The motion as the saver starts it on a screen of `w`: the shape's size, Gravity 3, seeded alike.
MotionState StartMotion(HBITMAP shape, int w) {
  MotionState m;
  BITMAP bm{};
  GetObject(shape, sizeof bm, &bm);
  m.width = bm.bmWidth;
  m.height = bm.bmHeight;
  m.gravity = 3;
  ScaleForScreen(&m, static_cast<int16_t>(w));
  SeedRandom(1);
  return m;
}

// A saver window of the screen's size with the real pictures loaded into `res`.
struct SaverScene {
  saver_bench::BenchPlatform bp;
  HWND window{};
  SaverResources res{};
  bool ok = true;

  SaverScene(int w, int h, bool tripOut) : bp(w, h) {
    SetErrorTextSink(IgnoreText);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = ModuleInstance;
    wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "SaverTickBench";
    RegisterClass(&wc);
    window = CreateWindowEx(WS_EX_TOPMOST, "SaverTickBench", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, HWND(),
                            HMENU(), ModuleInstance, nullptr);
    UpdateWindow(window);
    res.windowDc = GetDC(window);
    Resources.windowDc = res.windowDc;  // LoadImageFile's device bitmaps are made for it
    if (!tripOut) {
      ok = LoadImageFile(Companion("LARK.BMP").c_str(), &res.shapeBitmap, &res.palette) && res.shapeBitmap;
    } else {
      res.shapeBitmap = LoadBitmap(ModuleInstance, "BounceDIB");
      ok = res.shapeBitmap &&
           LoadImageFile(Companion("LKFRACT.BMP").c_str(), &res.fractalBitmap, &res.palette) &&
           res.fractalBitmap;
      if (ok) {
        BITMAP f{};
        GetObject(res.fractalBitmap, sizeof f, &f);
        res.fractalDc = CreateCompatibleDC(res.windowDc);
        SelectObject(res.fractalDc, res.fractalBitmap);
        res.workDc = CreateCompatibleDC(res.windowDc);
        res.workBitmap = CreateCompatibleBitmap(res.fractalDc, f.bmWidth, f.bmHeight);
        res.workDcSaved = SelectObject(res.workDc, res.workBitmap);
      }
    }
  }
  ~SaverScene() {
    if (res.workDc) DeleteDC(res.workDc);
    if (res.workBitmap) DeleteObject(res.workBitmap);
    if (res.fractalDc) DeleteDC(res.fractalDc);
    if (res.fractalBitmap) DeleteObject(res.fractalBitmap);
    if (res.shapeBitmap) DeleteObject(res.shapeBitmap);
    SelectPalette(res.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    if (res.palette) DeleteObject(res.palette);
    ReleaseDC(window, res.windowDc);
    DestroyWindow(window);
    Resources = SaverResources{};
    SetErrorTextSink(nullptr);
  }
};

void SaverTick(benchmark::State& state, bool tripOut) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  SaverScene scene(w, h, tripOut);
  if (!scene.ok) {
    state.SkipWithError("the companion pictures did not load");
    return;
  }
  MotionState m = StartMotion(scene.res.shapeBitmap, w);
  RECT client{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
  for (auto _ : state) {
    POINT previous;
    AdvanceMotion(&m, &client, &previous);
    DrawFrame(&scene.res, &m, previous, tripOut);
  }
}

// A rectangle of pixels in a plain buffer.
struct Plain {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t* at(int x, int y) { return &px[static_cast<size_t>(y) * w + x]; }
};

Plain PlainCopyOf(HBITMAP bitmap) {
  const platform::Surface* s = platform::gdi::bitmap_surface(bitmap);
  Plain p;
  p.w = s->width;
  p.h = s->height;
  p.px = s->copy_pixels();
  return p;
}

// The rectangle (x, y, sw, sh) of `dst` clipped to it, with the matching origin in the source.
bool Clip(const Plain& dst, int& x, int& y, int& sw, int& sh, int& sx, int& sy) {
  if (x < 0) sx -= x, sw += x, x = 0;
  if (y < 0) sy -= y, sh += y, y = 0;
  sw = std::min(sw, dst.w - x);
  sh = std::min(sh, dst.h - y);
  return sw > 0 && sh > 0;
}

void Copy(Plain& dst, int x, int y, Plain& src, int sx, int sy, int sw, int sh) {
  sw = std::min(sw, src.w - sx);
  sh = std::min(sh, src.h - sy);
  if (!Clip(dst, x, y, sw, sh, sx, sy)) return;
  for (int r = 0; r < sh; ++r) std::memcpy(dst.at(x, y + r), src.at(sx, sy + r), static_cast<size_t>(sw) * 4);
}

void And(Plain& dst, int x, int y, Plain& src) {
  int sw = src.w, sh = src.h, sx = 0, sy = 0;
  if (!Clip(dst, x, y, sw, sh, sx, sy)) return;
  for (int r = 0; r < sh; ++r) {
    uint32_t* __restrict d = dst.at(x, y + r);
    const uint32_t* __restrict s = src.at(sx, sy + r);
    for (int c = 0; c < sw; ++c) d[c] &= s[c];
  }
}

void Fill(Plain& dst, const RECT& r) {
  int x = r.left, y = r.top, sw = r.right - r.left, sh = r.bottom - r.top, sx = 0, sy = 0;
  if (!Clip(dst, x, y, sw, sh, sx, sy)) return;
  for (int k = 0; k < sh; ++k) std::memset(dst.at(x, y + k), 0, static_cast<size_t>(sw) * 4);
}

void LowerBound(benchmark::State& state, bool tripOut) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Plain shape, fractal, work;
  MotionState m;
  {
    // The same pictures, loaded the same way, then copied into plain buffers.
    SaverScene scene(w, h, tripOut);
    if (!scene.ok) {
      state.SkipWithError("the companion pictures did not load");
      return;
    }
    shape = PlainCopyOf(scene.res.shapeBitmap);
    if (tripOut) {
      fractal = PlainCopyOf(scene.res.fractalBitmap);
      work = fractal;
    }
    m = StartMotion(scene.res.shapeBitmap, w);
  }
  Plain screen{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0)};
  RECT client{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
  for (auto _ : state) {
    POINT previous;
    AdvanceMotion(&m, &client, &previous);
    if (!tripOut) {
      Copy(screen, m.x, m.y, shape, 0, 0, shape.w, shape.h);
    } else {
      Copy(work, m.x, m.y, fractal, m.x, m.y, shape.w, shape.h);
      And(work, m.x, m.y, shape);
      Copy(screen, m.x, m.y, work, m.x, m.y, shape.w, shape.h);
    }
    RECT r1, r2;
    TrailRectangles(previous, POINT{m.x, m.y}, m.width, m.height, &r1, &r2);
    Fill(screen, r1);
    Fill(screen, r2);
    benchmark::DoNotOptimize(screen.px.data());
  }
}

void BM_Tick(benchmark::State& s) {
  SaverTick(s, false);
}
void BM_TickLowerBound(benchmark::State& s) {
  LowerBound(s, false);
}
void BM_TripOutTick(benchmark::State& s) {
  SaverTick(s, true);
}
void BM_TripOutLowerBound(benchmark::State& s) {
  LowerBound(s, true);
}

#define SAVER_TICK_BENCHMARK(f) \
  BENCHMARK(f)->Args({640, 480})->Args({3840, 2160})->Iterations(kTicks)->Unit(benchmark::kMicrosecond)
SAVER_TICK_BENCHMARK(BM_Tick);
SAVER_TICK_BENCHMARK(BM_TickLowerBound);
SAVER_TICK_BENCHMARK(BM_TripOutTick);
SAVER_TICK_BENCHMARK(BM_TripOutLowerBound);

}  // namespace
