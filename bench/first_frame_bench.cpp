// Start to first frame: the time from starting `larksav /s` under Xvfb until its first frame is in
// its full-screen window, at 1920x1080 and 3840x2160, without a window manager and under openbox,
// against the anchor bench/plain_xlib_window.cpp (a plain Xlib program that maps a full-screen
// window and puts one image), run in the same rounds, one of each in turn. The first frame is the
// first drawing into the program's window after the server paints its black background at the
// mapping (the X Damage extension reports every rectangle drawn). Medians and minimums over the
// rounds; goal: at most 2 times the anchor.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_stats.h"
#include "bench/platform_bench_support.h"
#include "tests/host_process.h"

namespace {

// True once a window manager has announced itself on the root window.
bool window_manager_running(const std::string& display) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format,
                                  &count, &after, &data) == Success &&
               count == 1;
  if (data) XFree(data);
  XCloseDisplay(dpy);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  if (!larksav_test::on_path("Xvfb")) {
    std::printf("first_frame_bench: Xvfb is not installed; nothing measured\n");
    return 0;
  }
  const bool have_wm = larksav_test::on_path("openbox");
  std::printf("first_frame_bench: %d interleaved rounds, times in ms from the program's start\n", rounds);
  for (const char* size : {"1920x1080", "3840x2160"}) {
    for (bool with_wm : {false, true}) {
      if (with_wm && !have_wm) {
        std::printf("%s under openbox: openbox is not installed; not measured\n", size);
        continue;
      }
      larksav_test::Xvfb x(std::string(size) + "x24");
      if (x.display().empty()) {
        std::fprintf(stderr, "first_frame_bench: Xvfb did not start\n");
        return 1;
      }
      larksav_test::TempDir dir;
      larksav_test::RunOptions o;
      o.env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + dir.path()};
      std::unique_ptr<larksav_test::Child> wm;
      if (with_wm) {
        larksav_test::RunOptions wo = o;
        wo.timeout_ms = 24 * 3600 * 1000;
        wm = std::make_unique<larksav_test::Child>("/usr/bin/env", std::vector<std::string>{"openbox"}, wo);
        for (int i = 0; i < 800 && !window_manager_running(x.display()); ++i) usleep(25000);
        if (!window_manager_running(x.display())) {
          std::printf("%s under openbox: openbox did not start within 20 s; not measured\n", size);
          continue;
        }
      }
      const std::string drive = larksav_bench::quiet_drive(dir);
      larksav_bench::WindowWatcher watcher(x.display(), larksav_bench::WindowWatcher::Damage::EveryDraw);
      if (!watcher.ok()) {
        std::fprintf(stderr, "first_frame_bench: cannot watch the X server (no Damage extension?)\n");
        return 1;
      }
      std::vector<double> saver, anchor;
      for (int r = 0; r < rounds; ++r) {
        const double a =
            larksav_bench::first_frame_ms(watcher, LARKSAV_BINARY_DIR "/bin/plain_xlib_window", {}, o);
        const double s = larksav_bench::first_frame_ms(watcher, larksav_test::larksav_program(),
                                                       {"--drive-c", drive, "/s"}, o);
        if (a < 0 || s < 0) return 1;
        anchor.push_back(a);
        saver.push_back(s);
      }
      const std::string what = std::string(size) + (with_wm ? " under openbox" : " without a window manager");
      std::printf("%s: larksav /s %s; plain Xlib %s\n", what.c_str(), bench_stats::figure(saver, "").c_str(),
                  bench_stats::figure(anchor, "").c_str());
      bench_stats::verdict("first frame: larksav /s / plain Xlib, " + what,
                           bench_stats::median(saver) / bench_stats::median(anchor),
                           bench_stats::minimum(saver) / bench_stats::minimum(anchor), 2.0);
    }
  }
  return 0;
}
