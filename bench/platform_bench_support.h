#pragma once
// What the platform benchmarks share: a drive whose saver settings keep the timer out of the way,
// and watching an X server for a program's window being mapped and first drawn into.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/select.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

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

// Watches the root window of `display` for new top-level windows: when one is mapped, and when
// something is first drawn into one (the X Damage extension reports the program's first present;
// SDL's windows have no background that the server would paint on its own).
class WindowWatcher {
 public:
  explicit WindowWatcher(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
    if (!m_display) return;
    int error_base = 0;
    m_has_damage = XDamageQueryExtension(m_display, &m_damage_event, &error_base);
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
  }
  ~WindowWatcher() {
    if (m_display) XCloseDisplay(m_display);
  }
  bool ok() const { return m_display != nullptr && m_has_damage; }

  // Drops what the server has reported so far (the windows of an earlier run).
  void forget_pending() {
    XSync(m_display, False);
    while (XPending(m_display)) {
      XEvent e;
      XNextEvent(m_display, &e);
    }
  }

  // Waits until a top-level window is mapped; false after `timeout_ms`.
  bool wait_for_map(int timeout_ms) { return wait_for(MapNotify, timeout_ms); }
  // Waits until a top-level window created since this watcher started is drawn into.
  bool wait_for_first_draw(int timeout_ms) { return wait_for(m_damage_event + XDamageNotify, timeout_ms); }

 private:
  bool wait_for(int type, int timeout_ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      while (XPending(m_display)) {
        XEvent e;
        XNextEvent(m_display, &e);
        // Drawing is watched from the window's creation on, long before the program can draw.
        if (e.type == CreateNotify && m_has_damage)
          XDamageCreate(m_display, e.xcreatewindow.window, XDamageReportNonEmpty);
        if (e.type == type) return true;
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
  bool m_has_damage = false;
  int m_damage_event = 0;
};

}  // namespace larksav_bench
