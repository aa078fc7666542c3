// End to end as an XScreenSaver hack on a real X server (Xvfb): the saver draws into a window that
// another client made, takes no input and grabs nothing, follows the window's size, and ends with 0
// on SIGTERM and when the window goes.

// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "tests/host_process.h"

namespace {

using larksav_test::Child;
using larksav_test::RunOptions;
using larksav_test::RunResult;
using larksav_test::TempDir;
using Clock = std::chrono::steady_clock;

// A server, a client of the test's own on it with a window of 320x240, and the hack started in it.
class Hack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!larksav_test::on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    m_x = std::make_unique<larksav_test::Xvfb>("800x600x24");
    ASSERT_FALSE(m_x->display().empty()) << "Xvfb did not start";
    m_dpy = XOpenDisplay(m_x->display().c_str());
    ASSERT_TRUE(m_dpy);
    m_window = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 40, 30, 320, 240, 0, 0,
                                   WhitePixel(m_dpy, DefaultScreen(m_dpy)));
    XMapWindow(m_dpy, m_window);
    XSync(m_dpy, False);
  }
  void TearDown() override {
    m_hack.reset();
    if (m_dpy) XCloseDisplay(m_dpy);
  }

  std::unique_ptr<Child> start(const std::vector<std::string>& options, std::vector<std::string> env = {}) {
    RunOptions o;
    o.env = {"DISPLAY=" + m_x->display(), "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + m_dir.path()};
    o.env.insert(o.env.end(), env.begin(), env.end());
    o.timeout_ms = 60000;
    std::vector<std::string> args{"--trace", "--drive-c", m_dir.file("c")};
    args.insert(args.end(), options.begin(), options.end());
    return std::make_unique<Child>(larksav_test::larksav_program(), args, o);
  }

  // The window's pixels as the server has them now.
  std::vector<unsigned long> pixels(int width, int height) {
    std::vector<unsigned long> out;
    XImage* image = XGetImage(m_dpy, m_window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return out;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return out;
  }
  static size_t differing(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
  }
  // Waits (up to 15 s, for a loaded machine) until the area's pixels differ from `before` in at least
  // `min_changed` places.
  bool changes(const std::vector<unsigned long>& before, int width, int height, size_t min_changed) {
    for (int i = 0; i < 150; ++i) {
      if (differing(before, pixels(width, height)) >= min_changed) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Ends the hack with `sig` and says how long it took to go.
  std::pair<RunResult, Clock::duration> end_with(int sig) {
    Clock::time_point at = Clock::now();
    kill(m_hack->pid(), sig);
    RunResult r = m_hack->finish();
    return {r, Clock::now() - at};
  }

  std::unique_ptr<larksav_test::Xvfb> m_x;
  ::Display* m_dpy = nullptr;
  ::Window m_window = 0;
  TempDir m_dir;
  std::unique_ptr<Child> m_hack;
};

TEST_F(Hack, DrawsInTheGivenWindowGrabsNothingAndEndsOnASignal) {
  struct Row {
    const char* name;
    int signal;
  } rows[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<unsigned long> white = pixels(320, 240);
    m_hack = start({"--window-id", std::to_string(m_window)});
    ASSERT_TRUE(m_hack->wait_for_output("timer-set", 15000)) << m_hack->out();
    // The saver paints the window black and the logo bounces in it: the picture keeps changing.
    ASSERT_TRUE(changes(white, 320, 240, 320 * 240 / 2));
    std::vector<unsigned long> first = pixels(320, 240);
    EXPECT_TRUE(changes(first, 320, 240, 100));

    // The keyboard and the pointer stay free for whoever owns the screen (XScreenSaver).
    ::Window root = DefaultRootWindow(m_dpy);
    EXPECT_EQ(XGrabKeyboard(m_dpy, root, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    EXPECT_EQ(
        XGrabPointer(m_dpy, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime),
        GrabSuccess);
    XUngrabKeyboard(m_dpy, CurrentTime);
    XUngrabPointer(m_dpy, CurrentTime);
    XSync(m_dpy, False);

    auto [r, took] = end_with(row.signal);
    // Ended by the signal that asked, after letting go of the display.
    EXPECT_EQ(r.term_signal, row.signal) << r.out << r.err;
    EXPECT_NE(r.out.find(std::string("exit signal=") + row.name), std::string::npos) << r.out;
    EXPECT_LT(took, std::chrono::seconds(1));
    // The window's size is the screen's.
    EXPECT_NE(r.out.find("class=\"WindowsScreenSaverClass\" rect=0,0,320,240"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    // Drawn white again for the next row.
    XClearWindow(m_dpy, m_window);
    XSync(m_dpy, False);
  }
}

TEST_F(Hack, FollowsTheWindowsSizeAndEndsWhenItGoes) {
  m_hack = start({"-window-id", std::to_string(m_window)});
  ASSERT_TRUE(m_hack->wait_for_output("timer-set", 15000)) << m_hack->out();
  XResizeWindow(m_dpy, m_window, 600, 400);
  XSync(m_dpy, False);
  // What the window did not have before (below y 240) is the saver's too now: none of the white the
  // server filled it with stays.
  std::vector<unsigned long> white(600 * 160, WhitePixel(m_dpy, DefaultScreen(m_dpy)));
  auto lower = [&] {
    std::vector<unsigned long> out;
    XImage* image = XGetImage(m_dpy, m_window, 0, 240, 600, 160, AllPlanes, ZPixmap);
    if (!image) return out;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 600; ++x) out.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return out;
  };
  bool taken = false;
  for (int i = 0; i < 150 && !taken; ++i) {
    taken = differing(white, lower()) == white.size();
    if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(taken);

  Clock::time_point at = Clock::now();
  XDestroyWindow(m_dpy, m_window);
  XSync(m_dpy, False);
  RunResult r = m_hack->finish();
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_LT(Clock::now() - at, std::chrono::seconds(1));
}

// Hacks overlap: XScreenSaver starts the next before the last has gone, and one on each monitor.
// Neither keeps the other away, nor does a hack keep the saver away.
TEST_F(Hack, HacksRunSideBySide) {
  m_hack = start({"--window-id", std::to_string(m_window)});
  ASSERT_TRUE(m_hack->wait_for_output("timer-set", 15000)) << m_hack->out();
  std::unique_ptr<Child> second = start({"--window-id", std::to_string(m_window)});
  EXPECT_TRUE(second->wait_for_output("timer-set", 15000)) << second->out();
  std::unique_ptr<Child> saver = start({"/s"});
  EXPECT_TRUE(saver->wait_for_output("class=\"WindowsScreenSaverClass\"", 15000)) << saver->out();
  saver.reset();
  second.reset();
}

// --root: the window XScreenSaver names in $XSCREENSAVER_WINDOW; a window that does not exist is a
// clear error.
TEST_F(Hack, RootMeansXScreenSaversWindow) {
  std::vector<unsigned long> white = pixels(320, 240);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", m_window);
  m_hack = start({"--root"}, {std::string("XSCREENSAVER_WINDOW=") + id});
  ASSERT_TRUE(m_hack->wait_for_output("timer-set", 15000)) << m_hack->out();
  EXPECT_TRUE(changes(white, 320, 240, 320 * 240 / 2));
  auto [r, took] = end_with(SIGTERM);
  EXPECT_EQ(r.term_signal, SIGTERM);

  m_hack = start({"--window-id", "0x7fffff0"});
  RunResult missing = m_hack->finish();
  EXPECT_EQ(missing.exit_code, 3);
  EXPECT_NE(missing.err.find("no window"), std::string::npos) << missing.err;
}

// Under the real XScreenSaver daemon, which runs only as a user who is not root: `programs:` in that
// user's ~/.xscreensaver names `larksav --root`, activating the daemon starts it on the daemon's own
// window ($XSCREENSAVER_WINDOW) where it draws, and deactivating ends it (the daemon's SIGTERM).
TEST(XScreenSaver, RunsTheHackOnItsWindowAndEndsIt) {
  if (!larksav_test::on_path("Xvfb") || !larksav_test::on_path("xscreensaver") ||
      !larksav_test::on_path("setpriv"))
    GTEST_SKIP() << "Xvfb, xscreensaver or setpriv is not installed";
  // As root, the daemon runs as nobody; otherwise as ourselves.
  std::vector<std::string> as_user;
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (uid == 0) {
    passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user nobody to run the daemon as";
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
    as_user = {"setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
               "--clear-groups"};
  }
  larksav_test::Xvfb x("800x600x24");
  ASSERT_FALSE(x.display().empty());
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  // That user may not be able to enter the build tree (under root's home, say): the program and
  // the files it finds beside it are copied where everyone may read them.
  std::string program = larksav_test::larksav_program();
  if (!as_user.empty()) {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(program).parent_path();
    const fs::path bin = dir.file("bin");
    fs::create_directories(bin);
    for (const char* name : {"larksav", "ZIVIRUR.DLL", "companion"})
      fs::copy(built / name, bin / name, fs::copy_options::recursive);
    program = (bin / "larksav").string();
  }
  const std::string home = dir.file("home");
  mkdir(home.c_str(), 0755);
  const std::string trace = home + "/trace.txt";
  std::ofstream(home + "/.xscreensaver")
      << "mode: one\nselected: 0\n"
      << "programs: " << program << " --trace --root > " << trace << " 2>&1\n"
      << "timeout: 1:00:00\nlock: False\nsplash: False\nfade: False\n"
      << "unfade: False\ndpmsEnabled: False\n";
  [[maybe_unused]] int owned =
      chown(home.c_str(), uid, gid) | chown((home + "/.xscreensaver").c_str(), uid, gid);
  auto command = [&](std::vector<std::string> words) {
    std::vector<std::string> a = as_user;
    a.insert(a.end(), {"env", "HOME=" + home, "DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"});
    a.insert(a.end(), words.begin(), words.end());
    return a;
  };
  RunOptions o;
  o.timeout_ms = 120000;
  Child daemon("/usr/bin/env", command({"xscreensaver", "-no-splash"}), o);
  auto read_trace = [&] {
    std::ifstream in(trace);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  auto wait_for = [&](const std::string& text) {
    for (int i = 0; i < 150; ++i) {
      if (read_trace().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };
  // The daemon may take a moment to answer its command (up to half a minute on a loaded machine).
  RunResult activate;
  for (int i = 0; i < 150; ++i) {
    activate = larksav_test::run("/usr/bin/env", command({"xscreensaver-command", "-activate"}));
    if (activate.exit_code == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  if (activate.exit_code != 0) {
    kill(daemon.pid(), SIGTERM);
    RunResult said = daemon.finish();
    FAIL() << activate.err << "the daemon said: " << said.out << said.err;
  }
  ASSERT_TRUE(wait_for("timer-set")) << read_trace();
  EXPECT_NE(read_trace().find("class=\"WindowsScreenSaverClass\" rect=0,0,800,600"), std::string::npos)
      << read_trace();

  // The logo shows on the screen: the daemon's window is the saver's.
  ::Display* dpy = XOpenDisplay(x.display().c_str());
  ASSERT_TRUE(dpy);
  bool drawn = false;
  for (int i = 0; i < 150 && !drawn; ++i) {
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, 800, 600, AllPlanes, ZPixmap);
    for (int y = 0; image && y < 600 && !drawn; y += 4)
      for (int px = 0; px < 800 && !drawn; px += 4) drawn = (XGetPixel(image, px, y) & 0xFFFFFF) != 0;
    if (image) XDestroyImage(image);
    if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XCloseDisplay(dpy);
  EXPECT_TRUE(drawn);

  larksav_test::run("/usr/bin/env", command({"xscreensaver-command", "-deactivate"}));
  EXPECT_TRUE(wait_for("exit signal=SIGTERM")) << read_trace();
  larksav_test::run("/usr/bin/env", command({"xscreensaver-command", "-exit"}));
}

}  // namespace
