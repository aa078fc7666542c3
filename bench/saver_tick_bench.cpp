// One saver tick (the motion step, DrawFrame with its trail; the present is not part of it) on small
// and very large screens, plain and trip-out, against the bare lower bound of the same pixel work
// done as plain loops: one SRCCOPY and one SRCAND of the shape's size and the two trail fills.

#include <cstring>
#include <string>
#include <vector>

#include "anim/frame_drawing.h"
#include "anim/motion.h"
#include "bench/saver_bench_support.h"
#include "frame/entry.h"
#include "platform/api.h"

namespace {

const int16_t kShapeW = 255, kShapeH = 283;  // the logo's size

// An 8-bit DIB of the shape's size as a device bitmap.
HBITMAP ShapeBitmap(HDC dc) {
  std::vector<uint8_t> dib(40 + 1024 + size_t(256) * kShapeH);
  BITMAPINFOHEADER h{40, kShapeW, kShapeH, 1, 8, 0, 0, 0, 0, 256, 0};
  std::memcpy(dib.data(), &h, 40);
  for (int i = 0; i < 256; ++i) {
    dib[40 + 4 * i] = uint8_t(i);
    dib[41 + 4 * i] = uint8_t(255 - i);
    dib[42 + 4 * i] = uint8_t(i * 3);
  }
  for (size_t i = 40 + 1024; i < dib.size(); ++i) dib[i] = uint8_t(i * 13);
  auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
  return CreateDIBitmap(dc, header, CBM_INIT, dib.data() + 40 + 1024,
                        reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS);
}

void SaverTick(benchmark::State& state, int w, int h, bool tripOut, const std::string& name) {
  saver_bench::BenchPlatform bp(w, h);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = ModuleInstance;
  wc.lpszClassName = "SaverTickBench";
  RegisterClass(&wc);
  HWND window = CreateWindowEx(WS_EX_TOPMOST, "SaverTickBench", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, HWND(),
                               HMENU(), ModuleInstance, nullptr);
  SaverResources res{};
  res.windowDc = GetDC(window);
  LOGPALETTE lp{0x300, 1, {{0, 0, 0, 0}}};
  res.palette = CreatePalette(&lp);
  res.shapeBitmap = ShapeBitmap(res.windowDc);
  if (tripOut) {
    res.fractalBitmap = CreateCompatibleBitmap(res.windowDc, w, h);
    res.fractalDc = CreateCompatibleDC(res.windowDc);
    SelectObject(res.fractalDc, res.fractalBitmap);
    res.workDc = CreateCompatibleDC(res.windowDc);
    res.workBitmap = CreateCompatibleBitmap(res.fractalDc, w, h);
    res.workDcSaved = SelectObject(res.workDc, res.workBitmap);
  }
  // The shape follows the same path on every screen, the one it takes on 640 x 480, so that the
  // screens differ only in their size and not in how much of the shape a tick draws.
  MotionState m;
  m.width = kShapeW;
  m.height = kShapeH;
  m.gravity = 3;
  ScaleForScreen(&m, 640);
  SeedRandom(1);
  RECT client{0, 0, 640, 480};
  saver_bench::TimeLoop(state, name, [&] {
    POINT previous;
    AdvanceMotion(&m, &client, &previous);
    DrawFrame(&res, &m, previous, tripOut);
  });
  if (tripOut) {
    DeleteDC(res.workDc);
    DeleteObject(res.workBitmap);
    DeleteDC(res.fractalDc);
    DeleteObject(res.fractalBitmap);
  }
  DeleteObject(res.shapeBitmap);
  ReleaseDC(window, res.windowDc);
  DeleteObject(res.palette);
  DestroyWindow(window);
}

// The same pixel work as plain loops over a buffer of the screen's size: the shape copied in, ANDed
// in, and the two strips a typical tick leaves (5 columns and 12 rows) filled black.
void LowerBound(benchmark::State& state, int w, int h, const std::string& name) {
  std::vector<uint32_t> screen(size_t(w) * h, 0), shape(size_t(kShapeW) * kShapeH, 0x123456);
  int x = 0, y = 0, dx = 5;
  saver_bench::TimeLoop(state, name, [&] {
    x += dx;
    if (x + kShapeW > w || x < 0) dx = -dx, x += 2 * dx;
    y = (y + 12) % (h - kShapeH);
    for (int r = 0; r < kShapeH; ++r)
      std::memcpy(&screen[size_t(y + r) * w + x], &shape[size_t(r) * kShapeW], kShapeW * 4);
    for (int r = 0; r < kShapeH; ++r) {
      uint32_t* __restrict d = &screen[size_t(y + r) * w + x];
      const uint32_t* __restrict s = &shape[size_t(r) * kShapeW];
      for (int c = 0; c < kShapeW; ++c) d[c] &= s[c];
    }
    for (int r = 0; r < kShapeH; ++r) std::memset(&screen[size_t(y + r) * w + (x > 5 ? x - 5 : 0)], 0, 5 * 4);
    for (int r = 0; r < 12 && y + kShapeH + r < h; ++r)
      std::memset(&screen[size_t(y + kShapeH + r) * w + x], 0, kShapeW * 4);
    benchmark::DoNotOptimize(screen.data());
  });
}

void BM_SaverTick_640x480(benchmark::State& s) {
  SaverTick(s, 640, 480, false, "tick 640x480");
}
void BM_SaverTick_3840x2160(benchmark::State& s) {
  SaverTick(s, 3840, 2160, false, "tick 3840x2160");
}
void BM_SaverTickTripOut_3840x2160(benchmark::State& s) {
  SaverTick(s, 3840, 2160, true, "trip-out tick 3840x2160");
}
void BM_TickLowerBound_3840x2160(benchmark::State& s) {
  LowerBound(s, 3840, 2160, "tick lower bound 3840x2160");
}

BENCHMARK(BM_SaverTick_640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaverTick_3840x2160)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaverTickTripOut_3840x2160)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickLowerBound_3840x2160)->Unit(benchmark::kMicrosecond);

}  // namespace
