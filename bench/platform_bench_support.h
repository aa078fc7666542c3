#pragma once
// What the platform benchmarks share: a drive whose saver settings keep the timer out of the way,
// and watching an X server for a program's window being mapped and first drawn into.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/select.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/host_process.h"

namespace larksav_bench {

// A drive where the saver's timer period is the longest there is (65535 ms) and sound is off, so
// that nothing ticks while the idle cost is measured.
inline std::string quiet_drive(const larksav_test::TempDir& dir) {
  std::string windows = dir.file("c/WINDOWS");
  std::filesystem::create_directories(windows);
  std::ofstream(windows + "/control.ini") << "[ScreenSaver.Wavelark]\r\nSpeed=65535\r\nSound=0\r\n";
  return dir.file("c");
}

// CPU time of every thread of process `pid` so far, in seconds, to the nanosecond (the scheduler's
// own account, /proc/PID/task/TID/schedstat); negative once it has ended.
inline double cpu_seconds(pid_t pid) {
  std::error_code ec;
  double total = 0;
  bool any = false;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    unsigned long long ns = 0;
    if (in >> ns) {
      total += static_cast<double>(ns) / 1e9;
      any = true;
    }
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const size_t close = text.rfind(')');
  if (!any || close == std::string::npos || text.compare(close + 2, 1, "Z") == 0) return -1;
  return total;
}

// The CPU time of `pid` (as cpu_seconds) once it has stopped using the processor: asleep, with no CPU
// time added for 100 ms; when `after` is not negative, only once its time has first grown past
// `after` (it ran again before it fell quiet). Negative when it ended or did not fall quiet in 60 s.
inline double cpu_when_quiet(pid_t pid, double after) {
  double last = -1;
  int quiet_reads = 0;
  for (int i = 0; i < 6000; ++i) {
    const double now = cpu_seconds(pid);
    if (now < 0) return -1;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t close = text.rfind(')');
    const bool asleep = close != std::string::npos && text.compare(close + 2, 1, "S") == 0;
    quiet_reads = asleep && now == last && now > after ? quiet_reads + 1 : 0;
    if (quiet_reads >= 10) return now;
    last = now;
    usleep(10000);
  }
  return -1;
}

// Watches the root window of `display` for new top-level windows: when one is mapped, and what is
// drawn into one (the X Damage extension reports the program's presents). With Damage::FirstDraw the
// server reports a window's first drawing once; with Damage::EveryDraw it reports every request that
// draws, so that drawings can be counted (the first is the background the server paints at mapping).
class WindowWatcher {
 public:
  enum class Damage { FirstDraw, EveryDraw };

  explicit WindowWatcher(const std::string& display, Damage damage = Damage::FirstDraw)
      : m_display(XOpenDisplay(display.c_str())), m_damage(damage) {
    if (!m_display) return;
    // A window can be gone before the request to watch it arrives: nothing is left to watch then
    // (Xlib's own handler would end the benchmark).
    XSetErrorHandler([](Display*, XErrorEvent* e) {
      if (e->error_code != BadDrawable && e->error_code != BadWindow) {
        char text[128] = {};
        XGetErrorText(e->display, e->error_code, text, sizeof text);
        std::fprintf(stderr, "WindowWatcher: X error %s (request %d)\n", text, e->request_code);
      }
      return 0;
    });
    int error_base = 0;
    m_has_damage = XDamageQueryExtension(m_display, &m_damage_event, &error_base);
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
  }
  ~WindowWatcher() {
    if (m_display) XCloseDisplay(m_display);
  }
  WindowWatcher(const WindowWatcher&) = delete;
  WindowWatcher& operator=(const WindowWatcher&) = delete;
  bool ok() const { return m_display != nullptr && m_has_damage; }

  // Drops what the server has reported so far (the windows of an earlier run).
  void forget_pending() {
    XSync(m_display, False);
    while (XPending(m_display)) {
      XEvent e;
      XNextEvent(m_display, &e);
    }
    m_draws.clear();
  }

  // Waits until a top-level window is mapped; false after `timeout_ms`.
  bool wait_for_map(int timeout_ms) {
    return wait_until([](const XEvent& e) { return e.type == MapNotify; }, timeout_ms);
  }
  // Waits until a top-level window created since this watcher started is drawn into.
  bool wait_for_first_draw(int timeout_ms) {
    return wait_until([&](const XEvent& e) { return e.type == m_damage_event + XDamageNotify; }, timeout_ms);
  }
  // Damage::EveryDraw: waits until some window has been drawn into `count` times.
  bool wait_for_draws(int count, int timeout_ms) {
    return wait_until(
        [&](const XEvent& e) {
          if (e.type != m_damage_event + XDamageNotify) return false;
          const auto* d = reinterpret_cast<const XDamageNotifyEvent*>(&e);
          // One damage event per request that drew; its further rectangles arrive as `more` events.
          return !d->more && ++m_draws[d->drawable] >= count;
        },
        timeout_ms);
  }

 private:
  // Starts watching what is drawn into `window`. The server reports a first drawing either way: the
  // background it paints at the mapping, or, for a window already mapped when watching begins, the
  // whole window at once. A watcher that the machine let sleep through the program's first present
  // sees that report only (first_frame_ms then tries again).
  void watch(::Window window) {
    XDamageCreate(m_display, window,
                  m_damage == Damage::EveryDraw ? XDamageReportRawRectangles : XDamageReportNonEmpty);
    XFlush(m_display);  // now, while the window lives, even when this event ends the wait
  }

  template <class Done>
  bool wait_until(Done done, int timeout_ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      while (XPending(m_display)) {
        XEvent e;
        XNextEvent(m_display, &e);
        // Drawing is watched from the window's creation on, long before the program can draw.
        if (e.type == CreateNotify && m_has_damage) watch(e.xcreatewindow.window);
        if (done(e)) return true;
      }
      auto left =
          std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      int fd = ConnectionNumber(m_display);
      fd_set set;
      FD_ZERO(&set);
      FD_SET(fd, &set);
      timeval tv{static_cast<time_t>(left.count() / 1000000),
                 static_cast<suseconds_t>(left.count() % 1000000)};
      select(fd + 1, &set, nullptr, nullptr, &tv);
    }
  }

  Display* m_display;
  Damage m_damage;
  bool m_has_damage = false;
  int m_damage_event = 0;
  std::map<Drawable, int> m_draws;
};

// Whether the server paints a program's window when it is mapped: a window with a background does
// (the saver's, a plain Xlib program's), one without (SDL2's) does not.
enum class Background { Painted, Absent };

// Milliseconds from starting `program` to its first frame: the first drawing into its window after
// the server has painted the background at the mapping, if it has one (`watcher` counts every
// drawing). A start whose first frame went unseen (the watcher began watching too late, on a loaded
// machine) is tried again, up to three times; negative, with what the program said, when none came.
inline double first_frame_ms(WindowWatcher& watcher, const std::string& program,
                             const std::vector<std::string>& args, const larksav_test::RunOptions& options,
                             Background background = Background::Painted) {
  for (int attempt = 1;; ++attempt) {
    watcher.forget_pending();
    auto t0 = std::chrono::steady_clock::now();
    larksav_test::Child child(program, args, options);
    if (watcher.wait_for_draws(background == Background::Painted ? 2 : 1, attempt < 3 ? 5000 : 30000))
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (attempt < 3) {
      std::fprintf(stderr, "%s: no frame seen (attempt %d); trying again\n", program.c_str(), attempt);
      continue;  // the child is ended as it goes
    }
    larksav_test::RunResult r = child.finish();
    std::fprintf(stderr, "%s drew no frame (exit %d): %s\n", program.c_str(), r.exit_code, r.err.c_str());
    return -1;
  }
}

}  // namespace larksav_bench
