// Idle cost of the saver: `larksav /s` under Xvfb with its timer out of the way should use no CPU
// between events. In each round the saver, then the anchor bench/plain_xlib_window.cpp (a plain
// Xlib program that has mapped its full-screen window and put its image, and now waits in Xlib for
// an event), each for 3 s after 1 s of start-up: the CPU time of all the program's threads (the
// scheduler's account, to the nanosecond) as a fraction of one core. Medians and minimums over the
// rounds; goal: the saver below 0.5 % of one core (the anchor's figure is what waiting costs any X
// program here).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/bench_stats.h"
#include "bench/platform_bench_support.h"

namespace {

constexpr double kSeconds = 3.0;

// The fraction of one core that `program` uses once its window is up; negative on failure.
double idle_cpu(larksav_bench::WindowWatcher& watcher, const std::string& program,
                const std::vector<std::string>& args, const larksav_test::RunOptions& options) {
  watcher.forget_pending();
  larksav_test::Child child(program, args, options);
  if (!watcher.wait_for_map(30000)) {
    larksav_test::RunResult r = child.finish();
    std::fprintf(stderr, "platform_idle_bench: %s showed no window (exit %d): %s\n", program.c_str(),
                 r.exit_code, r.err.c_str());
    return -1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up work is not idleness
  const double before = larksav_bench::cpu_seconds(child.pid());
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
  const double after = larksav_bench::cpu_seconds(child.pid());
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (before < 0 || after < 0) {
    std::fprintf(stderr, "platform_idle_bench: %s ended early\n", program.c_str());
    return -1;
  }
  return (after - before) / wall;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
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
  if (!watcher.ok()) {
    std::fprintf(stderr, "platform_idle_bench: cannot watch the X server (no Damage extension?)\n");
    return 1;
  }
  larksav_test::TempDir dir;
  larksav_test::RunOptions o;
  o.env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + dir.path()};
  const std::string drive = larksav_bench::quiet_drive(dir);
  std::printf("platform_idle_bench: %d interleaved rounds of %.0f s, %% of one core\n", rounds, kSeconds);
  std::vector<double> saver, anchor;
  for (int r = 0; r < rounds; ++r) {
    const double s = idle_cpu(watcher, larksav_test::larksav_program(), {"--drive-c", drive, "/s"}, o);
    const double a = idle_cpu(watcher, LARKSAV_BINARY_DIR "/bin/plain_xlib_window", {}, o);
    if (s < 0 || a < 0) return 1;
    saver.push_back(100 * s);
    anchor.push_back(100 * a);
  }
  std::printf("1920x1080, no timer tick: larksav /s %s; plain Xlib window %s\n",
              bench_stats::figure(saver, "%").c_str(), bench_stats::figure(anchor, "%").c_str());
  bench_stats::verdict("idle: larksav /s / one core (in %)", bench_stats::median(saver),
                       bench_stats::minimum(saver), 0.5);
  return 0;
}
