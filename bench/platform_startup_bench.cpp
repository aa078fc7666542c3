// Start to visible window: the time from starting `larksav /s` under Xvfb until its full-screen
// window is mapped (it presents its first frame right then), against a bare SDL2 program that opens
// the same window (bench/bare_sdl_window.cpp), measured alternately in one run (goal: ratio <= 1.5).

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/platform_bench_support.h"

namespace {

// Milliseconds from exec to the program's window being mapped; negative when it never was.
double time_to_window(const std::string& display, const std::string& program, const std::vector<std::string>& args,
                      const larksav_test::RunOptions& options) {
  larksav_bench::MapWatcher watcher(display);
  if (!watcher.ok()) return -1;
  auto t0 = std::chrono::steady_clock::now();
  larksav_test::Child child(program, args, options);
  if (!watcher.wait_for_map(30000)) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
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
  constexpr int kRounds = 7;
  std::vector<double> saver, bare;
  for (int i = 0; i < kRounds; ++i) {
    double b = time_to_window(x.display(), LARKSAV_BINARY_DIR "/bin/bare_sdl_window", {}, o);
    double s = time_to_window(x.display(), larksav_test::larksav_program(), {"--drive-c", drive, "/s"}, o);
    if (b < 0 || s < 0) {
      std::fprintf(stderr, "platform_startup_bench: a window did not appear (bare %.1f, larksav %.1f)\n", b, s);
      return 1;
    }
    bare.push_back(b);
    saver.push_back(s);
  }
  double mb = median(bare), ms = median(saver);
  std::printf("start to visible window (1920x1080, median of %d): larksav /s %.1f ms, bare SDL2 %.1f ms, "
              "ratio %.2f (goal <= 1.5)\n",
              kRounds, ms, mb, mb > 0 ? ms / mb : 0.0);
  return 0;
}
