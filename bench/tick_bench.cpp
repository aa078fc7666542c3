// One saver tick as the saver window's timer runs it: the module's DrawFrame with its trail, on the
// saver window of a screen in memory, in plain mode (the logo) and in trip-out mode (the fractal seen
// through the stencil). Beside it, the bare lower bound of the same tick over plain arrays of the same
// sizes at the same positions: one SRCCOPY and one SRCAND of the shape's size and the two trail fills.
// Goals: a tick on a 3840x2160 screen within 1.5 times its lower bound; a tick on 640x480 and on
// 3840x2160 within 20 % of each other.
//
// Only DrawFrame is timed (manual time): the motion step before it and the composition and present
// the message loop does afterwards run between the timed parts, as in the running saver.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/perf_summary.h"
#include "dib/dib_test_files.h"
#include "dib/image_loading.h"
#include "tests/host_process.h"
#include "tests/saver_test_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class Mode { Plain, TripOut };

// An 8-bit DIB of w x h with a pattern that is not one colour (a fractal stands-in of the screen's
// size, so that the shape never leaves it and each blit does its whole work).
std::string PatternDib(int w, int h) {
  dib_testing::Info info;
  info.width = w;
  info.height = h;
  const size_t row = (static_cast<size_t>(w) + 3) / 4 * 4;
  std::string pixels(row * h, '\0');
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[y * row + x] = static_cast<char>((x * 3 + y * 5 + (x ^ y)) & 0xFF);
  return dib_testing::FileHeader(0) + dib_testing::InfoHeader(info) + dib_testing::ColorTable(256) + pixels;
}

void IgnoreMessage(LPCSTR) {}

// A platform with a screen of the given size in memory, a drive C: of its own holding the build's
// logo and a fractal of the screen's size, and the saver window created on it as the entry creates
// it. Everything the window acquired is released when this goes.
class SaverScreen {
 public:
  SaverScreen(int width, int height, Mode mode)
      : m_width(width), m_height(height), m_platform(MakeConfig(m_dir), MakeBackend(width, height)),
        m_scope(m_platform) {
    m_platform.terminate = [](int) {};
    const fs::path windows = fs::path(m_dir.path()) / "WINDOWS";
    fs::create_directories(windows);
    std::error_code ec;
    fs::copy_file(fs::path(LARKSAV_BINARY_DIR) / "bin/companion/LARK.BMP", windows / "LARK.BMP", ec);
    if (ec) {
      m_error = "the build's companion LARK.BMP is missing";
      return;
    }
    saver_testing::WriteFile(windows / "LKFRACT.BMP", PatternDib(width, height));
    saver_testing::WriteFile(windows / "control.ini", std::string("[ScreenSaver.Wavelark]\r\nSound=0\r\nTripOut=") +
                                                          (mode == Mode::TripOut ? "1" : "0") + "\r\n");
    saver_testing::ResetAllSaverState();
    SetErrorTextSink(IgnoreMessage);
    ModuleInstance = platform::kernel::load_main_module(larksav_module_image);
    LoadString(ModuleInstance, 1007, AppName, sizeof AppName);
    if (!CreateSaverWindow(ModuleInstance, HINSTANCE())) {
      m_error = "the saver window was not created";
      return;
    }
    m_motion = SaverMotionForTest();
    Settle();
  }
  ~SaverScreen() {
    if (SaverWindow) DestroyWindow(SaverWindow);
    saver_testing::ResetAllSaverState();
  }

  const std::string& error() const { return m_error; }
  MotionState& motion() { return m_motion; }
  RECT client() const { return RECT{0, 0, static_cast<int16_t>(m_width), static_cast<int16_t>(m_height)}; }

  // What the message loop does when its queue runs empty: the damaged areas composed and presented.
  void Settle() {
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }

 private:
  static platform::Config MakeConfig(const larksav_test::TempDir& dir) {
    platform::Config c;
    c.drive_c = dir.path();
    c.program_dir = std::string(LARKSAV_BINARY_DIR) + "/bin";
    return c;
  }
  static platform::backend::Backend MakeBackend(int width, int height) {
    platform::backend::Backend b;
    b.display = platform::backend::make_null_display({width, height});
    return b;
  }

  int m_width, m_height;
  larksav_test::TempDir m_dir;
  platform::Platform m_platform;
  platform::ScopedPlatform m_scope;
  MotionState m_motion{};
  std::string m_error;
};

void BM_Tick(benchmark::State& state, Mode mode) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  SaverScreen screen(width, height, mode);
  if (!screen.error().empty()) {
    state.SkipWithError(screen.error().c_str());
    return;
  }
  MotionState& motion = screen.motion();
  const RECT client = screen.client();
  const BOOL tripOut = mode == Mode::TripOut;
  for (auto _ : state) {
    POINT previous{};
    AdvanceMotion(&motion, &client, &previous);
    auto start = Clock::now();
    DrawFrame(&Resources, &motion, previous, tripOut);
    auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    screen.Settle();
  }
  state.counters["shape_w"] = motion.width;
  state.counters["shape_h"] = motion.height;
}

// A rectangle clipped to the screen, as the platform clips a blit or a fill.
struct Span {
  int left, top, right, bottom;
  bool empty() const { return right <= left || bottom <= top; }
};
Span Clip(int l, int t, int r, int b, int width, int height) {
  return Span{std::max(l, 0), std::max(t, 0), std::min(r, width), std::min(b, height)};
}

// dst &= src over n pixels, in blocks of eight that the compiler turns into vector instructions at the
// project's optimisation level, so that the bound is a fair one.
void AndRow(uint32_t* __restrict dst, const uint32_t* __restrict src, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    for (size_t k = 0; k < 8; ++k) dst[i + k] &= src[i + k];
  for (; i < n; ++i) dst[i] &= src[i];
}

// The lower bound of the same tick at the same positions (the motion runs as in BM_Tick): the shape
// copied into the screen (plain: from a logo of the shape's size; trip-out: from a picture of the
// screen's size at the shape's position, as the fractal is addressed), the stencil ANDed into it, and
// the two trail strips filled black.
void BM_TickLowerBound(benchmark::State& state, Mode mode) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  MotionState motion;
  {
    SaverScreen screen(width, height, mode);
    if (!screen.error().empty()) {
      state.SkipWithError(screen.error().c_str());
      return;
    }
    motion = screen.motion();
  }
  const int w = motion.width, h = motion.height;
  std::vector<uint32_t> screenPixels(static_cast<size_t>(width) * height, 0);
  std::vector<uint32_t> picture(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  std::vector<uint32_t> logo(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < logo.size(); ++i) logo[i] = static_cast<uint32_t>(i * 40503u) & 0xFFFFFF;
  std::vector<uint32_t> stencil(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < stencil.size(); ++i) stencil[i] = (i / 7) % 2 ? 0xFFFFFF : 0;
  const RECT client{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};

  for (auto _ : state) {
    POINT previous{};
    AdvanceMotion(&motion, &client, &previous);
    RECT r1, r2;
    TrailRectangles(previous, POINT{motion.x, motion.y}, motion.width, motion.height, &r1, &r2);
    auto start = Clock::now();
    const int x = motion.x, y = motion.y;
    const Span shape = Clip(x, y, x + w, y + h, width, height);
    if (!shape.empty()) {
      const size_t n = static_cast<size_t>(shape.right - shape.left);
      for (int row = shape.top; row < shape.bottom; ++row) {
        uint32_t* d = &screenPixels[static_cast<size_t>(row) * width + shape.left];
        const uint32_t* from = mode == Mode::TripOut ? &picture[static_cast<size_t>(row) * width + shape.left]
                                                     : &logo[static_cast<size_t>(row - y) * w + (shape.left - x)];
        std::memcpy(d, from, n * 4);
        AndRow(d, &stencil[static_cast<size_t>(row - y) * w + (shape.left - x)], n);
      }
    }
    for (const RECT& r : {r1, r2}) {
      const Span f = Clip(r.left, r.top, r.right, r.bottom, width, height);
      if (f.empty()) continue;
      for (int row = f.top; row < f.bottom; ++row)
        std::fill_n(&screenPixels[static_cast<size_t>(row) * width + f.left], f.right - f.left, 0u);
    }
    benchmark::ClobberMemory();
    auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["shape_w"] = w;
  state.counters["shape_h"] = h;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480})->Args({3840, 2160})->UseManualTime()->Unit(benchmark::kMicrosecond);
  // The machine may be shared: the summary takes the median of several repetitions.
  b->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_Tick, plain, Mode::Plain)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Tick, tripout, Mode::TripOut)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_TickLowerBound, plain, Mode::Plain)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_TickLowerBound, tripout, Mode::TripOut)->Apply(Sizes);

bool AtMost(double limit, double r) { return r <= limit; }
bool Within20Percent(double r) { return r < 1.2 && r > 1.0 / 1.2; }

}  // namespace

int main(int argc, char** argv) {
  using perf_bench::Ratio;
  using namespace std::placeholders;
  const std::vector<Ratio> ratios = {
      {"plain tick / its lower bound, 3840x2160", "BM_Tick/plain/3840/2160", "BM_TickLowerBound/plain/3840/2160",
       "<= 1.5", std::bind(AtMost, 1.5, _1)},
      {"trip-out tick / its lower bound, 3840x2160", "BM_Tick/tripout/3840/2160",
       "BM_TickLowerBound/tripout/3840/2160", "<= 1.5", std::bind(AtMost, 1.5, _1)},
      {"plain tick, 3840x2160 / 640x480", "BM_Tick/plain/3840/2160", "BM_Tick/plain/640/480", "within 20 %",
       Within20Percent},
      {"trip-out tick, 3840x2160 / 640x480", "BM_Tick/tripout/3840/2160", "BM_Tick/tripout/640/480", "within 20 %",
       Within20Percent},
      {"plain tick / its lower bound, 640x480 (for reference)", "BM_Tick/plain/640/480",
       "BM_TickLowerBound/plain/640/480", "<= 1.5", std::bind(AtMost, 1.5, _1)},
      {"trip-out tick / its lower bound, 640x480 (for reference)", "BM_Tick/tripout/640/480",
       "BM_TickLowerBound/tripout/640/480", "<= 1.5", std::bind(AtMost, 1.5, _1)},
      // How much of a size difference the memory system alone makes: the same plain loops on both screens.
      {"plain lower bound, 3840x2160 / 640x480 (for reference)", "BM_TickLowerBound/plain/3840/2160",
       "BM_TickLowerBound/plain/640/480", "within 20 %", Within20Percent},
      {"trip-out lower bound, 3840x2160 / 640x480 (for reference)", "BM_TickLowerBound/tripout/3840/2160",
       "BM_TickLowerBound/tripout/640/480", "within 20 %", Within20Percent},
  };
  return perf_bench::run_with_summary(argc, argv, "saver tick", ratios);
}
