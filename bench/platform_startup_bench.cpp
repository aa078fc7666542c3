// Start to visible window: the time from starting `larksav /s` under Xvfb until the first frame is
// drawn into its full-screen window, against a bare SDL2 program that opens the same window and
// presents once (bench/bare_sdl_window.cpp), measured alternately in one run (goal: ratio <= 1.5).
// The time to the window's mapping is shown beside it.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/platform_bench_support.h"

namespace {

struct Start {
  double mapped = -1;  // milliseconds from exec to the window's mapping
  double drawn = -1;   // and to the first frame in it
};

Start time_to_window(larksav_bench::WindowWatcher& watcher, const std::string& program,
                     const std::vector<std::string>& args, const larksav_test::RunOptions& options) {
  Start s;
  watcher.forget_pending();
  auto t0 = std::chrono::steady_clock::now();
  auto since = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  };
  larksav_test::Child child(program, args, options);
  if (watcher.wait_for_map(30000)) {
    s.mapped = since();
    if (watcher.wait_for_first_draw(30000)) s.drawn = since();
  }
  if (s.drawn < 0) {
    larksav_test::RunResult r = child.finish();
    std::fprintf(stderr, "%s: mapped %.1f ms, drawn %.1f ms, exit %d: %s\n", program.c_str(), s.mapped,
                 s.drawn, r.exit_code, r.err.c_str());
  }
  return s;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
  if (!larksav_test::on_path("Xvfb")) {
    std::printf("platform_startup_bench: Xvfb is not installed; nothing measured\n");
    return 0;
  }
  larksav_test::Xvfb x("1920x1080x24");
  if (x.display().empty()) {
    std::fprintf(stderr, "platform_startup_bench: Xvfb did not start\n");
    return 1;
  }
  larksav_test::TempDir dir;
  larksav_test::RunOptions o;
  o.env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + dir.path()};
  std::string drive = larksav_bench::quiet_drive(dir);
  larksav_bench::WindowWatcher watcher(x.display());
  if (!watcher.ok()) {
    std::fprintf(stderr, "platform_startup_bench: cannot watch the X server (no Damage extension?)\n");
    return 1;
  }
  constexpr int kRounds = 7;
  std::vector<double> saver, bare, saver_map, bare_map;
  for (int i = 0; i < kRounds; ++i) {
    Start b = time_to_window(watcher, LARKSAV_BINARY_DIR "/bin/bare_sdl_window", {}, o);
    Start s = time_to_window(watcher, larksav_test::larksav_program(), {"--drive-c", drive, "/s"}, o);
    if (b.drawn < 0 || s.drawn < 0) {
      std::fprintf(stderr, "platform_startup_bench: a window was not drawn (bare %.1f, larksav %.1f)\n",
                   b.drawn, s.drawn);
      return 1;
    }
    bare.push_back(b.drawn);
    saver.push_back(s.drawn);
    bare_map.push_back(b.mapped);
    saver_map.push_back(s.mapped);
  }
  double mb = median(bare), ms = median(saver);
  std::printf(
      "start to first frame (1920x1080, median of %d): larksav /s %.1f ms, bare SDL2 %.1f ms, "
      "ratio %.2f (goal <= 1.5)\n",
      kRounds, ms, mb, mb > 0 ? ms / mb : 0.0);
  std::printf("start to window mapped: larksav /s %.1f ms, bare SDL2 %.1f ms\n", median(saver_map),
              median(bare_map));
  return 0;
}
