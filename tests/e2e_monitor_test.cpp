// End to end on a wide X server (Xvfb) with two monitors declared through RandR (`xrandr
// --setmonitor`) and a red desktop: the saver covers both monitors whatever --monitor says, so no red
// shows anywhere, and the logo bounces where the platform's screen is (the first monitor, both, or
// the second).

// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/host_process.h"

namespace {

using larksav_test::Child;
using larksav_test::RunOptions;
using larksav_test::RunResult;
using larksav_test::TempDir;

struct Counts {
  size_t red = 0;
  size_t lit_left = 0;  // pixels neither red nor black, on each monitor
  size_t lit_right = 0;
};

TEST(Monitors, TheSaverCoversEveryMonitor) {
  if (!larksav_test::on_path("Xvfb") || !larksav_test::on_path("xrandr") ||
      !larksav_test::on_path("xsetroot"))
    GTEST_SKIP() << "Xvfb, xrandr or xsetroot is not installed";
  larksav_test::Xvfb x("1600x600x24");
  ASSERT_FALSE(x.display().empty());
  // Our connection keeps the server from resetting (and forgetting the monitors) between clients.
  ::Display* dpy = XOpenDisplay(x.display().c_str());
  ASSERT_TRUE(dpy);
  RunOptions tool;
  tool.env = {"DISPLAY=" + x.display()};
  for (std::vector<std::string> args :
       {std::vector<std::string>{"xrandr", "--setmonitor", "LEFT", "800/200x600/150+0+0", "screen"},
        {"xrandr", "--setmonitor", "RIGHT", "800/200x600/150+800+0", "none"},
        {"xsetroot", "-solid", "red"}}) {
    RunResult r = larksav_test::run("/usr/bin/env", args, tool);
    ASSERT_EQ(r.exit_code, 0) << args[0] << ": " << r.err;
  }
  RunResult listed = larksav_test::run("/usr/bin/env", {"xrandr", "--listmonitors"}, tool);
  ASSERT_NE(listed.out.find("Monitors: 2"), std::string::npos) << listed.out;

  struct Row {
    const char* name;
    std::vector<std::string> options;
    const char* screen;  // the saver window's rectangle: the platform's screen
    bool left, right;    // where the logo may show (elsewhere all is black)
  } rows[] = {
      {"primary (the first when none is)", {}, "rect=0,0,800,600", true, false},
      {"all", {"--monitor", "all"}, "rect=0,0,1600,600", true, true},
      {"the second", {"--monitor", "1"}, "rect=0,0,800,600", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    RunOptions o;
    o.env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + dir.path()};
    o.timeout_ms = 60000;
    std::vector<std::string> args{"--trace", "--drive-c", dir.file("c")};
    args.insert(args.end(), row.options.begin(), row.options.end());
    args.push_back("/s");
    Child saver(larksav_test::larksav_program(), args, o);
    ASSERT_TRUE(saver.wait_for_output("WindowsScreenSaverClass", 15000)) << saver.out();
    EXPECT_NE(saver.out().find(row.screen), std::string::npos) << saver.out();
    std::this_thread::sleep_for(std::chrono::seconds(1));

    Counts c;
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, 1600, 600, AllPlanes, ZPixmap);
    ASSERT_TRUE(image);
    for (int y = 0; y < 600; ++y)
      for (int px = 0; px < 1600; ++px) {
        unsigned long v = XGetPixel(image, px, y) & 0xFFFFFF;
        if (v == 0xFF0000)
          ++c.red;
        else if (v != 0)
          ++(px < 800 ? c.lit_left : c.lit_right);
      }
    XDestroyImage(image);
    EXPECT_EQ(c.red, 0u);
    if (!row.left) {
      EXPECT_EQ(c.lit_left, 0u);
    }
    if (!row.right) {
      EXPECT_EQ(c.lit_right, 0u);
    }
    EXPECT_GT(c.lit_left + c.lit_right, 1000u);  // the logo is somewhere
    kill(saver.pid(), SIGTERM);
    EXPECT_EQ(saver.finish().term_signal, SIGTERM);
  }
  XCloseDisplay(dpy);
}

}  // namespace
