// The live tick: the CPU time `larksav /s` spends per tick on a live X display (Xvfb, the real
// display backend) at Speed 10 (100 ticks a second), at 1920x1080 and 3840x2160, against the anchor
// bench/plain_xlib_ticker.cpp, measured in the same rounds, one of each in turn. The anchor is a
// plain Xlib program that does each tick the same work on the same display (the real logo moved by
// the saver's rules and copied into a pre-touched shared-memory image of the screen, its two trail
// strips filled, the three rectangles put) and nothing else: what a tick costs a program that puts
// three rectangles. Both are measured alike: the CPU time of all the process's threads (the
// scheduler's account, to the nanosecond) over 3 s of animation after 1 s of start-up, divided by
// the 300 ticks of that span, the timer's period (a program that fell behind would tick less often
// and so look cheaper than it is). Goal: the live tick at most 0.85 times the anchor's.
//
// Beside them, for information, the same saver's tick headless (the screen in memory, nothing sent
// anywhere, 20000 ticks back to back on its virtual clock, warm caches): what the waking every 10 ms
// and the display cost on top of the drawing.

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
#include "bench/platform_bench_support.h"
#include "tests/host_process.h"

namespace {

constexpr int kSpeed = 10;
constexpr int kHeadlessTicks = 20000;

// CPU seconds per tick of the saver headless: a run whose script waits 10 ms of its clock, pauses
// (sleeps in real time, the clock still), runs 20000 ticks and pauses again. The CPU time of all its
// threads, to the nanosecond, is read in each pause, so that start-up is left out without
// subtracting a second run; negative on failure.
double headless_tick(const std::string& size, const std::string& drive, const std::string& script) {
  larksav_test::RunOptions o;
  o.timeout_ms = 120000;
  larksav_test::Child child(larksav_test::larksav_program(),
                            {"--headless", "--size", size, "--drive-c", drive, "--script", script, "/s"}, o);
  const double first = larksav_bench::cpu_when_quiet(child.pid(), -1);
  const double second = first < 0 ? -1 : larksav_bench::cpu_when_quiet(child.pid(), first);
  larksav_test::RunResult r = child.finish();
  if (first < 0 || second < 0 || r.exit_code != 124) {
    std::fprintf(stderr, "live_tick_bench: the headless run failed (exit %d): %s\n", r.exit_code,
                 r.err.c_str());
    return -1;
  }
  return (second - first) / kHeadlessTicks;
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
  const std::string ticks =
      dir.write("ticks.txt", "wait " + std::to_string(kSpeed) + "\npause 2000\nwait " +
                                 std::to_string(kHeadlessTicks * kSpeed) + "\npause 2000\n");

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
      const double h = headless_tick(size, drive, ticks);
      if (l < 0 || p < 0 || h < 0) {
        std::fprintf(stderr, "live_tick_bench: a run failed\n");
        return 1;
      }
      live.push_back(1e6 * l);
      anchor.push_back(1e6 * p);
      headless.push_back(1e6 * h);
    }
    std::printf("%s: live %s; plain Xlib %s; headless %s\n", size, bench_stats::figure(live, "us").c_str(),
                bench_stats::figure(anchor, "us").c_str(), bench_stats::figure(headless, "us").c_str());
    std::string at = ", ";
    at += size;
    bench_stats::verdict("live tick / plain Xlib tick" + at,
                         bench_stats::median(live) / bench_stats::median(anchor),
                         bench_stats::minimum(live) / bench_stats::minimum(anchor), 0.85);
    bench_stats::ratio("live tick / headless tick" + at,
                       bench_stats::median(live) / bench_stats::median(headless),
                       bench_stats::minimum(live) / bench_stats::minimum(headless));
    bench_stats::ratio("plain Xlib tick / headless tick" + at,
                       bench_stats::median(anchor) / bench_stats::median(headless),
                       bench_stats::minimum(anchor) / bench_stats::minimum(headless));
  }
  return 0;
}
