#pragma once
// What the platform benchmarks share: a drive whose saver settings keep the timer out of the way,
// and waiting for a program's window to be mapped on an X server.

#include <X11/Xlib.h>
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

// Watches the root window of `display` for windows being mapped.
class MapWatcher {
 public:
  explicit MapWatcher(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
    if (!m_display) return;
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
  }
  ~MapWatcher() {
    if (m_display) XCloseDisplay(m_display);
  }
  bool ok() const { return m_display != nullptr; }

  // Waits until a top-level window is mapped; false after `timeout_ms`.
  bool wait_for_map(int timeout_ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      while (XPending(m_display)) {
        XEvent e;
        XNextEvent(m_display, &e);
        if (e.type == MapNotify) return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      int fd = ConnectionNumber(m_display);
      fd_set set;
      FD_ZERO(&set);
      FD_SET(fd, &set);
      timeval tv{static_cast<time_t>(left.count() / 1000000), static_cast<suseconds_t>(left.count() % 1000000)};
      select(fd + 1, &set, nullptr, nullptr, &tv);
    }
  }

 private:
  Display* m_display;
};

}  // namespace larksav_bench
