// Start to first frame against a peer: the time from starting `larksav /s` under Xvfb at 1920x1080
// until its first frame is in its full-screen window, against a bare SDL2 program that opens a
// full-screen window as a saver would and presents one frame into it (bench/bare_sdl_window.cpp),
// run in the same rounds, one of each in turn. The first frame is the first drawing into the
// program's window after the server paints its background at the mapping (SDL2's window has none;
// the X Damage extension reports every drawing). Medians and minimums over the rounds; goal: at most 1.5
// times the peer. first_frame_bench compares the same start with a plain Xlib program, the least any program
// pays.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_stats.h"
#include "bench/platform_bench_support.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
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
  const std::string drive = larksav_bench::quiet_drive(dir);
  larksav_bench::WindowWatcher watcher(x.display(), larksav_bench::WindowWatcher::Damage::EveryDraw);
  if (!watcher.ok()) {
    std::fprintf(stderr, "platform_startup_bench: cannot watch the X server (no Damage extension?)\n");
    return 1;
  }
  std::printf(
      "platform_startup_bench: %d interleaved rounds, ms from the program's start to its first frame\n",
      rounds);
  std::vector<double> saver, bare;
  for (int i = 0; i < rounds; ++i) {
    const double b = larksav_bench::first_frame_ms(watcher, LARKSAV_BINARY_DIR "/bin/bare_sdl_window", {}, o,
                                                   larksav_bench::Background::Absent);
    const double s = larksav_bench::first_frame_ms(watcher, larksav_test::larksav_program(),
                                                   {"--drive-c", drive, "/s"}, o);
    if (b < 0 || s < 0) return 1;
    bare.push_back(b);
    saver.push_back(s);
  }
  std::printf("1920x1080: larksav /s %s; bare SDL2 window %s\n", bench_stats::figure(saver, "ms").c_str(),
              bench_stats::figure(bare, "ms").c_str());
  bench_stats::verdict("first frame: larksav /s / bare SDL2 window, 1920x1080",
                       bench_stats::median(saver) / bench_stats::median(bare),
                       bench_stats::minimum(saver) / bench_stats::minimum(bare), 1.5);
  return 0;
}
