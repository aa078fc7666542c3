// End to end on a real X server (Xvfb): `larksav /s` opens a full-screen window, and a key typed
// through the X server ends it with exit code 0.

#include <gtest/gtest.h>

#include <thread>

#include "tests/host_process.h"

namespace {

using larksav_test::Child;
using larksav_test::RunOptions;
using larksav_test::RunResult;
using larksav_test::TempDir;
using larksav_test::Xvfb;
using larksav_test::on_path;

// Runs xdotool through env because the child is spawned by exact path, with no PATH search. The
// ten second limit keeps a hung xdotool from stalling the polling loop below.
RunResult xdotool(const std::string& display, std::vector<std::string> args) {
  RunOptions o;
  o.env = {"DISPLAY=" + display};
  o.timeout_ms = 10000;
  return larksav_test::run("/usr/bin/env", [&] {
    std::vector<std::string> a{"xdotool"};
    a.insert(a.end(), args.begin(), args.end());
    return a;
  }(), o);
}

TEST(EndToEnd, SaverFillsTheScreenAndAKeyEndsIt) {
  if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  // Declared before the saver, as is the directory, so that both outlive it: locals are destroyed
  // in reverse order.
  Xvfb x("800x600x24");
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";

  TempDir dir;
  RunOptions o;
  o.env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + dir.path()};
  // Counted from the moment the saver is spawned, so the window search and the pauses below use up
  // part of it.
  o.timeout_ms = 60000;
  Child saver(larksav_test::larksav_program(), {"--trace", "--drive-c", dir.file("c"), "/s"}, o);

  std::string window;
  // 150 tries with 100 ms pauses give the window at least 15 seconds to appear.
  for (int i = 0; i < 150 && window.empty(); ++i) {
    RunResult found = xdotool(x.display(), {"search", "--onlyvisible", "--name", "^larksav$"});
    if (found.exit_code == 0 && !found.out.empty()) {
      // The search prints one id per line; the first is taken if several match.
      window = found.out.substr(0, found.out.find('\n'));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ASSERT_FALSE(window.empty()) << "no saver window appeared";
  RunResult geometry = xdotool(x.display(), {"getwindowgeometry", window});
  EXPECT_NE(geometry.out.find("Position: 0,0"), std::string::npos) << geometry.out;
  EXPECT_NE(geometry.out.find("Geometry: 800x600"), std::string::npos) << geometry.out;

  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let it settle and take the focus
  RunResult key = xdotool(x.display(), {"key", "a"});
  EXPECT_EQ(key.exit_code, 0) << key.err;

  // Reads until the saver closes both pipes. If the limit passes first, the saver is killed and
  // the exit code is -1.
  RunResult r = saver.finish();
  EXPECT_FALSE(r.timed_out) << r.out;
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("exit code=0"), std::string::npos) << r.out;
}

}  // namespace
