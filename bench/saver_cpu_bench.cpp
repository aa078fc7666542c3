// The running saver's CPU use against a peer: `larksav /s` at its default settings (Speed 50, 20
// ticks a second, sound on through SDL's silent "dummy" audio driver) against XScreenSaver's noseguy
// (a simple 2-D hack, at its default settings, drawing on the root window), on Xvfb screens of
// 1920x1080 and 3840x2160, in the same rounds, one of each in turn. Each program's CPU time (all
// its threads, the scheduler's account, to the nanosecond) over 5 s, after 1 s of start-up. Before
// and after the measured span the screen is read back twice to make sure that the picture really
// moves: a program that stopped (a message box, a failed start) would use no CPU and must not pass.
// Medians and minimums over the rounds; goals: the saver at most 0.8 times noseguy, and below 2 % of
// one core. The saver with sound off is measured beside it, for information.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_stats.h"
#include "bench/platform_bench_support.h"
#include "tests/host_process.h"

namespace {

constexpr double kSeconds = 5.0;
const char* const kNoseguy = "/usr/libexec/xscreensaver/noseguy";

// The whole screen's pixels as the X server holds them (the root window, where both draw).
std::vector<uint32_t> screen_pixels(Display* display) {
  std::vector<uint32_t> pixels;
  const int w = DisplayWidth(display, DefaultScreen(display)),
            h = DisplayHeight(display, DefaultScreen(display));
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

// True when the screen changes within 4 s (noseguy stands still for a while when he talks).
bool animating(Display* display) {
  const std::vector<uint32_t> a = screen_pixels(display);
  for (int i = 0; i < 8 && !a.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (screen_pixels(display) != a) return true;
  }
  return false;
}

// The fraction of one core that `program` uses while it animates; negative when it could not be
// measured.
double running_cpu(const std::string& display_name, const std::string& program,
                   const std::vector<std::string>& args, const larksav_test::RunOptions& options) {
  larksav_test::Child child(program, args, options);
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) {
    std::fprintf(stderr, "saver_cpu_bench: cannot open display %s\n", display_name.c_str());
    return -1;
  }
  bool started = false;
  for (int i = 0; i < 5 && !started && larksav_bench::cpu_seconds(child.pid()) >= 0; ++i)
    started = animating(display);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up work is not the steady state
  const double before = larksav_bench::cpu_seconds(child.pid());
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
  const double after = larksav_bench::cpu_seconds(child.pid());
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const bool still = started && animating(display);
  XCloseDisplay(display);
  if (!started || before < 0 || after < 0 || !still) {
    larksav_test::RunResult r = child.finish();
    std::fprintf(stderr, "saver_cpu_bench: %s %s animating (exit %d): %s\n", program.c_str(),
                 started ? "stopped" : "did not start", r.exit_code, r.err.c_str());
    return -1;
  }
  return (after - before) / wall;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  if (!larksav_test::on_path("Xvfb")) {
    std::printf("saver_cpu_bench: Xvfb is not installed; nothing measured\n");
    return 0;
  }
  const bool have_peer = access(kNoseguy, X_OK) == 0;
  std::printf("saver_cpu_bench: %d interleaved rounds, %% of one core over %.0f s\n", rounds, kSeconds);
  if (!have_peer)
    std::printf("  %s is not installed (xscreensaver-data-extra): the saver is measured alone\n", kNoseguy);
  for (const char* size : {"1920x1080", "3840x2160"}) {
    larksav_test::Xvfb x(std::string(size) + "x24");
    if (x.display().empty()) {
      std::fprintf(stderr, "saver_cpu_bench: Xvfb did not start\n");
      return 1;
    }
    larksav_test::TempDir dir;
    std::filesystem::create_directories(dir.file("c/WINDOWS"));
    std::filesystem::create_directories(dir.file("quiet/WINDOWS"));
    std::ofstream(dir.file("c/WINDOWS/control.ini")) << "";  // every setting at its default
    std::ofstream(dir.file("quiet/WINDOWS/control.ini")) << "[ScreenSaver.Wavelark]\r\nSound=0\r\n";
    larksav_test::RunOptions o;
    o.env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + dir.path()};
    std::vector<double> saver, silent, peer;
    for (int r = 0; r < rounds; ++r) {
      const double s =
          running_cpu(x.display(), larksav_test::larksav_program(), {"--drive-c", dir.file("c"), "/s"}, o);
      const double p = have_peer ? running_cpu(x.display(), kNoseguy, {"-root"}, o) : 1;
      const double q = running_cpu(x.display(), larksav_test::larksav_program(),
                                   {"--drive-c", dir.file("quiet"), "/s"}, o);
      if (s < 0 || p < 0 || q < 0) return 1;
      saver.push_back(100 * s);
      peer.push_back(100 * p);
      silent.push_back(100 * q);
    }
    std::printf("%s: larksav /s %s; with sound off %s", size, bench_stats::figure(saver, "%").c_str(),
                bench_stats::figure(silent, "%").c_str());
    if (have_peer) std::printf("; noseguy %s", bench_stats::figure(peer, "%").c_str());
    std::printf("\n");
    const std::string at = std::string(", ") + size;
    if (have_peer)
      bench_stats::verdict("running CPU: larksav /s / noseguy" + at,
                           bench_stats::median(saver) / bench_stats::median(peer),
                           bench_stats::minimum(saver) / bench_stats::minimum(peer), 0.8);
    bench_stats::verdict("running CPU: larksav /s / one core (in %)" + at, bench_stats::median(saver),
                         bench_stats::minimum(saver), 2.0);
  }
  return 0;
}
