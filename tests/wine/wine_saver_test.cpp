// larksav.scr under Debian's 64-bit Wine on Xvfb: the full-screen saver with its moving logo, the
// clips from the resource library and the key that ends it; the settings dialog and its OK writing
// the per-user control.ini; the preview inside a window of another process until that window goes.
// Wine is not Windows: these check documented Win32 behaviour only. The .scr comes from
// scripts/build-windows.sh, which scripts/test.sh runs first.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/host_process.h"

namespace {

namespace fs = std::filesystem;
using larksav_test::Child;
using larksav_test::RunOptions;
using larksav_test::RunResult;
using larksav_test::TempDir;
using larksav_test::Xvfb;

const char kScreen[] = "800x600x24";
const std::string kWindowsDir = LARKSAV_SOURCE_DIR "/build-windows";
const char kWine[] = "/usr/bin/wine";

// A Linux path as Wine's drive Z: names it.
std::string windows_path(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return "Z:" + path;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits until `done` holds, or `ms` pass.
template <class F>
bool eventually(F done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

// One X server and one Wine prefix for the whole suite: booting a prefix takes seconds.
class WindowsSaver : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_prefix = new TempDir;
    s_x = new Xvfb(kScreen, {"-noreset"});
    if (access(kWine, X_OK) != 0 || s_x->display().empty()) return;
    RunResult boot = larksav_test::run(kWine, {"wineboot", "-i"}, options(120000));
    s_wine_runs = boot.exit_code == 0;
    if (!s_wine_runs) s_wine_error = boot.err.substr(0, 2000);
  }
  static void TearDownTestSuite() {
    if (s_wine_runs) larksav_test::run("/usr/bin/wineserver", {"-k"}, options(20000));
    delete s_x;
    delete s_prefix;
  }
  void SetUp() override {
    if (access(kWine, X_OK) != 0) GTEST_SKIP() << "wine is not installed (scripts/setup.sh installs it)";
    if (!s_wine_runs) GTEST_SKIP() << "wine cannot run here: " << s_wine_error;
    ASSERT_TRUE(fs::exists(scr())) << scr() << " is missing: scripts/build-windows.sh builds it";
    fs::create_directories(folder());
    fs::remove(folder() + "/control.ini");
    fs::remove(trace_file());
  }

  static RunOptions options(int timeout_ms) {
    RunOptions o;
    o.env = {
        "WINEPREFIX=" + s_prefix->path(), "WINEDEBUG=-all", "DISPLAY=" + s_x->display(),
        "WINEDLLOVERRIDES=mscoree,mshtml=", "LARKSAV_TRACE=" + windows_path(s_prefix->file("trace.txt"))};
    o.timeout_ms = timeout_ms;
    return o;
  }
  static std::string scr() { return kWindowsDir + "/larksav.scr"; }
  static std::string trace_file() { return s_prefix->file("trace.txt"); }
  static std::string trace() { return read_text(trace_file()); }
  // %APPDATA%\Larksav as Wine keeps it.
  static std::string folder() {
    const passwd* user = getpwuid(getuid());
    return s_prefix->path() + "/drive_c/users/" + (user ? user->pw_name : "root") +
           "/AppData/Roaming/Larksav";
  }
  static RunResult x_tool(const std::vector<std::string>& args) {
    return larksav_test::run("/usr/bin/env", args, options(20000));
  }
  // The whole screen as PNG, read off the X server.
  static std::string screenshot(const std::string& name) {
    std::string path = s_prefix->file(name);
    x_tool({"import", "-window", "root", path});
    return path;
  }
  // How many pixels two pictures differ in, and the mean brightness of one (0 black .. 1 white).
  static long differing_pixels(const std::string& a, const std::string& b) {
    RunResult r = x_tool({"compare", "-metric", "AE", a, b, "null:"});
    return std::atol(r.err.c_str());
  }
  static double mean(const std::string& png) {
    return std::atof(x_tool({"convert", png, "-format", "%[fx:mean]", "info:"}).out.c_str());
  }

  // The saver (/s) started with `ini` as its control.ini; null (and a failure) when its window did
  // not come.
  static std::unique_ptr<Child> start_saver(const std::string& ini, int timeout_ms) {
    std::ofstream(folder() + "/control.ini") << ini;
    auto saver = std::make_unique<Child>(kWine, std::vector<std::string>{scr(), "/s"}, options(timeout_ms));
    bool made = eventually([] { return trace().find("saver-window made=1") != std::string::npos; }, 30000);
    EXPECT_TRUE(made) << trace();
    return made ? std::move(saver) : nullptr;
  }

  // Something drawn on the black screen that moves between two looks at it.
  static void expect_moving_picture() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::string first = screenshot("first.png");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    std::string second = screenshot("second.png");
    EXPECT_GT(mean(first), 0.003) << "the screen is black: nothing drawn";
    EXPECT_GT(differing_pixels(first, second), 500) << "the picture did not move";
  }

  // tests/wine/foreign_window.cpp, run in MODE against the saver: its report.
  static RunResult foreign_window(const std::string& mode) {
    return larksav_test::run(kWine, {kWindowsDir + "/foreign_window.exe", mode, windows_path(scr())},
                             options(90000));
  }

  static TempDir* s_prefix;
  static Xvfb* s_x;
  static bool s_wine_runs;
  static std::string s_wine_error;
};
TempDir* WindowsSaver::s_prefix;
Xvfb* WindowsSaver::s_x;
bool WindowsSaver::s_wine_runs;
std::string WindowsSaver::s_wine_error;

TEST_F(WindowsSaver, CoversTheScreenWithTheMovingLogoPlaysClipsAndEndsAtAKey) {
  // Fast and light, with sound: each rebound carries the logo up to the top edge.
  std::unique_ptr<Child> saver =
      start_saver("[ScreenSaver.Wavelark]\r\nSpeed=20\r\nGravity=1\r\nSound=1\r\n", 60000);
  ASSERT_TRUE(saver);
  EXPECT_NE(trace().find("rect=0,0,800,600 child=0"), std::string::npos) << trace();
  // The companion files came out of the .scr into the per-user folder.
  for (const char* f : {"LARK.BMP", "LKFRACT.BMP", "ZIVIRUR.DLL", "control.hlp"})
    EXPECT_TRUE(fs::exists(folder() + "/" + f)) << f;
  EXPECT_EQ(fs::file_size(folder() + "/LKFRACT.BMP"), 2560u * 1440 + 1078);

  expect_moving_picture();

  // The clips are WAVE resources of the loaded ZIVIRUR.DLL, handed to the real sndPlaySound.
  EXPECT_TRUE(eventually(
      [] { return trace().find("sound from=\"ZIVIRUR.DLL\" riff=RIFF") != std::string::npos; }, 15000))
      << trace();
  EXPECT_NE(trace().find("library path=\"C:\\users\\"), std::string::npos) << trace();

  x_tool({"xdotool", "key", "a"});
  RunResult r = saver->finish();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(trace().find("exit code=0"), std::string::npos) << trace();
}

TEST_F(WindowsSaver, TripOutShowsTheFractalFromTheFolderThroughTheMovingShape) {
  // The default FractalFile, C:\WINDOWS\LKFRACT.BMP, is the one written into the saver's folder.
  std::unique_ptr<Child> saver = start_saver("[ScreenSaver.Wavelark]\r\nTripOut=1\r\nSound=0\r\n", 60000);
  ASSERT_TRUE(saver);
  expect_moving_picture();
  x_tool({"xdotool", "key", "a"});
  RunResult r = saver->finish();
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST_F(WindowsSaver, ProtectedSaverEndsOnlyAtTheRightPassword) {
  // The stored password is "abc".
  std::unique_ptr<Child> saver = start_saver(
      "[ScreenSaver.Wavelark]\r\nPWProtected=1\r\nSound=0\r\n[ScreenSaver]\r\nPassword=kiC\r\n", 90000);
  ASSERT_TRUE(saver);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // The password dialog and the notice both bear the saver's title.
  auto titled = [] {
    RunResult r = x_tool({"xdotool", "search", "--onlyvisible", "--name", "^Wavelark Screen Saver v1.0$"});
    return std::count(r.out.begin(), r.out.end(), '\n');
  };
  x_tool({"xdotool", "key", "a"});
  ASSERT_TRUE(eventually([&] { return titled() == 1; }, 15000)) << "no password dialog";
  x_tool({"xdotool", "type", "--delay", "50", "xyz"});
  x_tool({"xdotool", "key", "Return"});
  ASSERT_TRUE(eventually([&] { return titled() == 2; }, 15000)) << "no notice of a wrong password";
  x_tool({"xdotool", "key", "Return"});
  // Both close, and the saver goes on.
  ASSERT_TRUE(eventually([&] { return titled() == 0; }, 15000));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(trace().find("exit code="), std::string::npos) << "a wrong password ended the saver";

  x_tool({"xdotool", "key", "a"});
  ASSERT_TRUE(eventually([&] { return titled() == 1; }, 15000)) << "no password dialog the second time";
  x_tool({"xdotool", "type", "--delay", "50", "abc"});
  x_tool({"xdotool", "key", "Return"});
  RunResult r = saver->finish();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(trace().find("exit code=0"), std::string::npos) << trace();
}

TEST_F(WindowsSaver, SettingsDialogOkWritesThePerUserControlIni) {
  Child dialog(kWine, {scr(), "/c"}, options(60000));
  // The dialog is up once its logo is on the screen.
  ASSERT_TRUE(eventually([] { return mean(screenshot("dialog.png")) > 0.2; }, 30000)) << trace();
  // The first tab stop, the speed, has the focus with its text selected.
  x_tool({"xdotool", "type", "--delay", "50", "35"});
  x_tool({"xdotool", "key", "Return"});
  RunResult r = dialog.finish();
  EXPECT_EQ(r.exit_code, 1) << r.err;
  std::string ini = read_text(folder() + "/control.ini");
  for (const char* line :
       {"[ScreenSaver.Wavelark]", "Speed=35", "Gravity=3", "Sound=1", "TripOut=0", "PWProtected=0"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " not in:\n" << ini;
}

TEST_F(WindowsSaver, F1InTheSettingsAndChangePasswordHelpAnswer) {
  Child dialog(kWine, {scr(), "/c"}, options(60000));
  ASSERT_TRUE(eventually([] { return mean(screenshot("dialog.png")) > 0.2; }, 30000)) << trace();
  // F1 reaches the settings dialog through the message-filter hook, which answers with a box.
  x_tool({"xdotool", "key", "F1"});
  auto titled = [] {
    return x_tool({"xdotool", "search", "--onlyvisible", "--name", "^Wavelark Screen Saver v1.0$"})
               .exit_code == 0;
  };
  ASSERT_TRUE(eventually(titled, 15000)) << "F1 showed no box";
  x_tool({"xdotool", "key", "Return"});
  ASSERT_TRUE(eventually([&] { return !titled(); }, 15000)) << "the box did not close";
  // "Password Protected", then "Set Password...", where the dialog template puts them.
  x_tool({"xdotool", "mousemove", "108", "309", "click", "1"});
  x_tool({"xdotool", "mousemove", "312", "311", "click", "1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  x_tool({"xdotool", "key", "alt+h"});
  ASSERT_TRUE(eventually([] { return trace().find("help-opened") != std::string::npos; }, 15000)) << trace();
  EXPECT_NE(trace().find("help-opened file=\"control.hlp\" topic=9000"), std::string::npos) << trace();
  RunResult found = x_tool({"xdotool", "search", "--name", "^Control Panel Help$"});
  EXPECT_EQ(found.exit_code, 0) << "no help window";
}

TEST_F(WindowsSaver, SettingsForAWindowOfAnotherProcessAreOwnedByIt) {
  RunResult r = foreign_window("configure");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // Modal to that window while up, as DialogBox makes it; Cancel ends the settings with 1.
  EXPECT_NE(r.out.find("dialog owner_is_parent=1 parent_enabled=0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ended=1 exit=1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("parent_enabled_after=1"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(folder() + "/control.ini")) << "Cancel wrote the settings";
}

TEST_F(WindowsSaver, PreviewDrawsInsideAnotherProcessWindowUntilItGoes) {
  RunResult r = foreign_window("preview");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // Wine 8 does not show another process's child window on the screen: the window tree tells.
  EXPECT_NE(
      r.out.find("child class=WindowsScreenSaverClass children=1 offset=0,0 size=200x150 parent=200x150 "
                 "visible=1 child_style=1 disabled=1"),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("outside windows=0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("running=1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ended=1 exit=0"), std::string::npos) << r.out;
  EXPECT_EQ(trace().find("sound from="), std::string::npos) << "the preview is silent:\n" << trace();
}

}  // namespace
