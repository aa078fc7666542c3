// Idle cost of the saver: `larksav /s` under Xvfb with its timer out of the way should use no CPU
// between events. Measures the CPU time of all the child's threads (the scheduler's account, to the
// nanosecond) over 10 s of idleness as a fraction of one core (goal: below 0.5 %).

#include <unistd.h>

#include <cstdio>
#include <thread>

#include "bench/platform_bench_support.h"

int main() {
  if (!larksav_test::on_path("Xvfb")) {
    std::printf("platform_idle_bench: Xvfb is not installed; nothing measured\n");
    return 0;
  }
  larksav_test::Xvfb x("1920x1080x24");
  if (x.display().empty()) {
    std::fprintf(stderr, "platform_idle_bench: Xvfb did not start\n");
    return 1;
  }
  larksav_bench::WindowWatcher watcher(x.display());
  larksav_test::TempDir dir;
  larksav_test::RunOptions o;
  o.env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + dir.path()};
  larksav_test::Child saver(larksav_test::larksav_program(),
                            {"--drive-c", larksav_bench::quiet_drive(dir), "/s"}, o);
  if (!watcher.ok() || !watcher.wait_for_map(30000)) {
    std::fprintf(stderr, "platform_idle_bench: the saver window did not appear\n");
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up work is not idleness
  constexpr double kSeconds = 10.0;
  double before = larksav_bench::cpu_seconds(saver.pid());
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
  double after = larksav_bench::cpu_seconds(saver.pid());
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (before < 0 || after < 0) {
    std::fprintf(stderr, "platform_idle_bench: the saver ended early\n");
    return 1;
  }
  double fraction = (after - before) / wall;
  std::printf(
      "idle cost of larksav /s (1920x1080, no timer tick): %.4f %% of one core over %.1f s (goal < 0.5 %%)\n",
      fraction * 100.0, wall);
  return 0;
}
