// Peak memory of the running saver: the real `larksav /s`, headless, at 1920x1080 and 3840x2160,
// bouncing its logo for a few seconds while the password dialog opens and closes once, its peak
// resident size read from the kernel (getrusage of the finished child, ru_maxrss). Compared with one
// full-screen buffer of 32-bit pixels: the saver holds one (the screen), and everything else (code,
// libraries, the logo, the dialog) has to fit in what is left. Goals: at 3840x2160 at most 1.4 times
// one buffer; at 1920x1080 at most 24 MB. Trip-out is shown beside them: it holds the fractal twice
// (the picture and the work bitmap it is composed in) whatever the screen's size.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_stats.h"
#include "bench/headless_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kMB = 1e6;  // as the goals are written: one 3840x2160 buffer is 33.2 MB

struct Screen {
  int width, height;
  double goal_ratio;  // to one buffer; 0: none
  double goal_mb;     // absolute; 0: none
};

// Runs the saver headless to the end of its script; the child's peak resident size in bytes, or -1.
double peak_of_run(const fs::path& drive, const fs::path& script, const Screen& s) {
  const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
  std::optional<rusage> usage = larksav_bench::run_headless_saver(LARKSAV_BINARY_DIR "/bin/larksav", size,
                                                                  drive.string(), script.string());
  if (!usage) return -1;
  return static_cast<double>(usage->ru_maxrss) * 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  std::string templ = (fs::temp_directory_path() / "larksav-memory-XXXXXX").string();
  if (!mkdtemp(templ.data())) return 1;
  const fs::path root = templ;
  const fs::path bounce = root / "bounce", trip = root / "trip";
  for (const fs::path& drive : {bounce, trip}) fs::create_directories(drive / "WINDOWS");
  // The stored password is the encoded form of "abc"; Escape cancels the dialog.
  std::ofstream(bounce / "WINDOWS" / "control.ini")
      << "[ScreenSaver.Wavelark]\r\nPWProtected=1\r\nSound=0\r\n[ScreenSaver]\r\nPassword=kiC\r\n";
  std::ofstream(trip / "WINDOWS" / "control.ini") << "[ScreenSaver.Wavelark]\r\nPWProtected=1\r\nSound="
                                                     "0\r\nTripOut=1\r\n[ScreenSaver]\r\nPassword=kiC\r\n";
  const fs::path script = root / "script.txt";
  std::ofstream(script) << "wait 2000\nkey a\nwait 500\nkey Escape\nwait 2000\n";

  const std::vector<Screen> screens{{1920, 1080, 0, 24}, {3840, 2160, 1.4, 0}};
  std::vector<std::vector<double>> peaks(screens.size()), trip_peaks(screens.size());
  for (int r = 0; r < rounds; ++r) {
    for (size_t i = 0; i < screens.size(); ++i) {
      const double p = peak_of_run(bounce, script, screens[i]);
      const double t = peak_of_run(trip, script, screens[i]);
      if (p < 0 || t < 0) return 1;
      peaks[i].push_back(p / kMB);
      trip_peaks[i].push_back(t / kMB);
    }
  }
  std::printf("memory_bench: peak resident size of larksav /s, headless, %d interleaved rounds\n", rounds);
  for (size_t i = 0; i < screens.size(); ++i) {
    const Screen& s = screens[i];
    const double buffer = 4.0 * s.width * s.height / kMB;
    const double med = bench_stats::median(peaks[i]), low = bench_stats::minimum(peaks[i]);
    std::printf("%dx%d: one buffer %.1f MB; peak %s, %.2fx one buffer; trip-out peak %s\n", s.width, s.height,
                buffer, bench_stats::figure(peaks[i], "MB").c_str(), med / buffer,
                bench_stats::figure(trip_peaks[i], "MB").c_str());
    if (s.goal_ratio > 0)
      bench_stats::verdict(
          "peak / one " + std::to_string(s.width) + "x" + std::to_string(s.height) + " buffer", med / buffer,
          low / buffer, s.goal_ratio);
    if (s.goal_mb > 0)
      bench_stats::verdict("peak / " + std::to_string(static_cast<int>(s.goal_mb)) + " MB", med / s.goal_mb,
                           low / s.goal_mb, 1.0);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
