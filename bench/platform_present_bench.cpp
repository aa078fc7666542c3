// What showing a frame costs the x11 backend under Xvfb at 1920x1080: a saver tick (the logo's
// rectangle and two trail strips) against the whole screen, side by side, repeated and interleaved.
// Each present waits for the server to have read the one before, so the time that passes per
// present is what showing it costs, the server's reading included. A tick must cost its
// rectangles, not the screen: goal at most a quarter of the whole screen's present.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/perf_summary.h"
#include "platform/backend/x11/x11_backend.h"
#include "tests/host_process.h"

namespace {

using platform::Rect;
using platform::Surface;
using platform::backend::Backend;

struct Screen {
  std::unique_ptr<Backend> backend;
  Surface pixels;
};

Screen* g_screen = nullptr;

void present(benchmark::State& state, const std::vector<Rect>& dirty) {
  uint32_t colour = 0;
  for (auto _ : state) {
    // New pixels each time, so that nothing can skip the copy.
    for (const Rect& r : dirty) g_screen->pixels.row(r.top)[r.left] = ++colour;
    g_screen->backend->display->present(g_screen->pixels, dirty);
  }
  int64_t area = 0;
  for (const Rect& r : dirty) area += int64_t(r.width()) * r.height();
  state.SetItemsProcessed(state.iterations() * area);  // pixels shown
}

void BM_PresentSaverTick(benchmark::State& state) {
  // The logo (255x283) where it is now, and the strips it left behind.
  present(state, {{800, 400, 1055, 683}, {790, 400, 800, 683}, {790, 683, 1055, 690}});
}
BENCHMARK(BM_PresentSaverTick);

void BM_PresentWholeScreen(benchmark::State& state) {
  present(state, {{0, 0, 1920, 1080}});
}
BENCHMARK(BM_PresentWholeScreen);

}  // namespace

int main(int argc, char** argv) {
  if (!larksav_test::on_path("Xvfb")) {
    std::printf("platform_present_bench: Xvfb is not installed; nothing measured\n");
    return 0;
  }
  larksav_test::Xvfb x("1920x1080x24");
  if (x.display().empty()) {
    std::fprintf(stderr, "platform_present_bench: Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Screen screen;
  std::string error;
  screen.backend = platform::backend::make_x11_backend({}, &error);
  if (!screen.backend) {
    std::fprintf(stderr, "platform_present_bench: %s\n", error.c_str());
    return 1;
  }
  platform::Size size = screen.backend->display->screen_size();
  screen.pixels.resize(size.width, size.height, 0x202020);
  platform::backend::TopLevel saver;
  saver.id = 1;
  saver.rect = {0, 0, size.width, size.height};
  saver.kind = platform::backend::TopLevelKind::Fullscreen;
  saver.visible = true;
  screen.backend->display->sync_windows({&saver, 1});
  g_screen = &screen;

  const int result = perf_bench::run_with_summary(
      argc, argv, "x11 present",
      {{"present of a tick's rectangles / of the whole screen", "BM_PresentSaverTick",
        "BM_PresentWholeScreen", "<= 0.25", [](double r) { return r <= 0.25; }}},
      9, perf_bench::Timing::Elapsed);
  g_screen = nullptr;
  return result;
}
