// The running saver's CPU use: `larksav /s` on the sdl backend, at Speed 50 (20 ticks a second), on a
// 1920x1080 Xvfb screen of our own. The saver process's user and system time over 10 s of animation
// (start-up left out), as a fraction of one core; goal below 2 %. Before and after the measured span
// the screen is read back twice to make sure that the logo really moves: a saver that stopped (a
// message box, a failed start) would use no CPU and must not count as a pass.
// Run once with the default settings (sound on, SDL's silent "dummy" audio driver) and once with
// sound off. Skips with a message when Xvfb is missing.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host_process.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kSeconds = 10.0;

// User plus system CPU time of process `pid` so far, in seconds; negative once it has ended.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field, state;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 3) state = field;
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  if (state == "Z") return -1;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The whole screen's pixels as the X server holds them.
std::vector<uint32_t> Screen(Display* display) {
  std::vector<uint32_t> pixels;
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.reserve(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

// True when the screen is mostly black (the saver's window covers it) and changes within a second
// (the shape moves).
bool Animating(Display* display) {
  std::vector<uint32_t> a = Screen(display);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::vector<uint32_t> b = Screen(display);
  if (a.empty() || a.size() != b.size()) return false;
  size_t black = 0, changed = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    black += b[i] == 0;
    changed += a[i] != b[i];
  }
  return black > b.size() / 2 && changed > 0;
}

// Runs the saver with `ini` and prints its CPU use; false when it could not be measured.
bool Measure(const std::string& display_name, const std::string& what, const std::string& ini) {
  larksav_test::TempDir dir;
  std::filesystem::create_directories(dir.file("c/WINDOWS"));
  std::ofstream(dir.file("c/WINDOWS/control.ini")) << ini;
  larksav_test::RunOptions o;
  o.env = {"DISPLAY=" + display_name, "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + dir.path()};
  larksav_test::Child saver(larksav_test::larksav_program(), {"--drive-c", dir.file("c"), "/s"}, o);
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) {
    std::fprintf(stderr, "saver_cpu_bench: cannot open display %s\n", display_name.c_str());
    return false;
  }
  bool started = false;
  for (int i = 0; i < 40 && !started && CpuSeconds(saver.pid()) >= 0; ++i) started = Animating(display);
  if (!started) {
    std::fprintf(stderr, "saver_cpu_bench (%s): the saver did not start animating\n", what.c_str());
    XCloseDisplay(display);
    return false;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up work is not the steady state

  double before = CpuSeconds(saver.pid());
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
  double after = CpuSeconds(saver.pid());
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const bool still = Animating(display);
  XCloseDisplay(display);
  if (before < 0 || after < 0 || !still) {
    std::fprintf(stderr, "saver_cpu_bench (%s): the saver stopped animating during the measurement\n",
                 what.c_str());
    return false;
  }
  const double fraction = (after - before) / wall;
  std::printf(
      "larksav /s, %s, 1920x1080 Xvfb: %.2f %% of one core over %.1f s (%.3f s CPU)  goal < 2 %%  %s\n",
      what.c_str(), fraction * 100.0, wall, after - before, fraction < 0.02 ? "met" : "MISSED");
  return true;
  // The Child ends the saver with SIGTERM as it goes.
}

}  // namespace

int main() {
  if (!larksav_test::on_path("Xvfb")) {
    std::printf("saver_cpu_bench: Xvfb is not installed; nothing measured\n");
    return 0;
  }
  larksav_test::Xvfb x(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24");
  if (x.display().empty()) {
    std::fprintf(stderr, "saver_cpu_bench: Xvfb did not start\n");
    return 1;
  }
  std::printf("saver_cpu_bench on display %s, %u hardware threads (CPU time is the saver process's only)\n",
              x.display().c_str(), std::thread::hardware_concurrency());
  bool ok =
      Measure(x.display(), "Speed 50, sound on (dummy audio)", "[ScreenSaver.Wavelark]\r\nSpeed=50\r\n");
  ok &= Measure(x.display(), "Speed 50, sound off", "[ScreenSaver.Wavelark]\r\nSpeed=50\r\nSound=0\r\n");
  return ok ? 0 : 1;
}
