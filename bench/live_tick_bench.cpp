// The live tick: the CPU time `larksav /s` itself spends per tick on a live X display (Xvfb, the
// real display backend) at Speed 10 (100 ticks a second), at 1920x1080 and 3840x2160, against the
// same saver's tick headless (the screen in memory, nothing sent anywhere), measured in the same
// rounds, one of each in turn. Live: the CPU time of all the process's threads (the scheduler's
// account, to the nanosecond) over 3 s of animation after 1 s of start-up, divided by the 300 ticks
// of that span, the timer's period (a saver that fell behind would tick less often and so look
// cheaper than it is). Headless: a run of 20000 ticks of its clock less a run of none, divided by
// 20000. Medians and minimums over the rounds; goal: the live tick at most 3 times the headless one.
//
// Beside them, in the same rounds and measured as the live saver is, the anchor
// bench/plain_xlib_ticker.cpp: a plain Xlib program that does each tick the same work on the same
// display (the real logo copied into a shared-memory image of the screen, its two trail strips
// filled, the three rectangles put) and nothing else. It shows what a tick costs any X11 program
// that wakes for it on this machine: its ratio to the headless tick is the floor of the goal above,
// and the live tick's ratio to it is what the platform adds.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_stats.h"
#include "bench/headless_run.h"
#include "bench/platform_bench_support.h"
#include "tests/host_process.h"

extern char** environ;

namespace {

constexpr int kSpeed = 10;

// CPU seconds of a headless run of the saver to the end of `script`; negative on failure.
double headless_cpu(const std::string& size, const std::string& drive, const std::string& script) {
  std::optional<rusage> u =
      larksav_bench::run_headless_saver(larksav_test::larksav_program(), size, drive, script);
  if (!u) return -1;
  return static_cast<double>(u->ru_utime.tv_sec + u->ru_stime.tv_sec) +
         static_cast<double>(u->ru_utime.tv_usec + u->ru_stime.tv_usec) / 1e6;
}

// CPU seconds per tick of `program` (the saver, or the anchor) on the live display of `options`;
// negative on failure.
double live_tick(const std::string& program, const std::vector<std::string>& args,
                 const larksav_test::RunOptions& options) {
  larksav_test::Child child(program, args, options);
  usleep(1000 * 1000);
  const double before = larksav_bench::cpu_seconds(child.pid());
  usleep(3000 * 1000);
  const double after = larksav_bench::cpu_seconds(child.pid());
  if (before < 0 || after < 0) {
    larksav_test::RunResult r = child.finish();
    std::fprintf(stderr, "live_tick_bench: %s ended (exit %d): %s\n", program.c_str(), r.exit_code,
                 r.err.c_str());
    return -1;
  }
  return (after - before) / (3000.0 / kSpeed);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  if (!larksav_test::on_path("Xvfb")) {
    std::printf("live_tick_bench: Xvfb is not installed; nothing measured\n");
    return 0;
  }
  larksav_test::TempDir dir;
  const std::string windows = dir.file("c/WINDOWS");
  std::filesystem::create_directories(windows);
  std::ofstream(windows + "/control.ini")
      << "[ScreenSaver.Wavelark]\r\nSpeed=" << kSpeed << "\r\nSound=0\r\n";
  const std::string drive = dir.file("c");
  const std::string none = dir.write("none.txt", "wait 0\n");
  const std::string ticks = dir.write("ticks.txt", "wait " + std::to_string(20000 * kSpeed) + "\n");

  std::printf("live_tick_bench: Speed %d, %d interleaved rounds, CPU microseconds per tick\n", kSpeed,
              rounds);
  for (const char* size : {"1920x1080", "3840x2160"}) {
    larksav_test::Xvfb x(std::string(size) + "x24");
    if (x.display().empty()) {
      std::fprintf(stderr, "live_tick_bench: Xvfb did not start\n");
      return 1;
    }
    larksav_test::RunOptions o;
    o.env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + dir.path()};
    std::vector<double> live, anchor, headless;
    for (int r = 0; r < rounds; ++r) {
      // The saver's first start puts the logo into the drive's WINDOWS directory.
      const double l = live_tick(larksav_test::larksav_program(), {"--drive-c", drive, "/s"}, o);
      const double p = live_tick(LARKSAV_BINARY_DIR "/bin/plain_xlib_ticker", {windows + "/LARK.BMP"}, o);
      const double with = headless_cpu(size, drive, ticks), without = headless_cpu(size, drive, none);
      if (l < 0 || p < 0 || with < 0 || without < 0) {
        std::fprintf(stderr, "live_tick_bench: a run failed\n");
        return 1;
      }
      live.push_back(1e6 * l);
      anchor.push_back(1e6 * p);
      headless.push_back(1e6 * std::max(with - without, 1e-6) / 20000.0);
    }
    std::printf("%s: live %s; plain Xlib %s; headless %s\n", size, bench_stats::figure(live, "us").c_str(),
                bench_stats::figure(anchor, "us").c_str(), bench_stats::figure(headless, "us").c_str());
    std::string at = ", ";
    at += size;
    bench_stats::verdict("live tick / headless tick" + at,
                         bench_stats::median(live) / bench_stats::median(headless),
                         bench_stats::minimum(live) / bench_stats::minimum(headless), 3.0);
    bench_stats::ratio("plain Xlib tick / headless tick (the floor)" + at,
                       bench_stats::median(anchor) / bench_stats::median(headless),
                       bench_stats::minimum(anchor) / bench_stats::minimum(headless));
    bench_stats::ratio("live tick / plain Xlib tick" + at,
                       bench_stats::median(live) / bench_stats::median(anchor),
                       bench_stats::minimum(live) / bench_stats::minimum(anchor));
  }
  return 0;
}
