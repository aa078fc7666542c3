// End to end on a real X server (Xvfb), with and without a window manager: the password-protected
// saver is a screen lock. Another client on the display (tests/x11_probe.py) takes the focus, maps a
// window over it, restacks, unmaps, moves, resizes, lowers, reparents, asks to close and destroys the
// saver's window; after each the saver's window is on top again within a second, with the focus and the
// keyboard grab, a typed key brings the password dialog, and only the right password ends the
// saver. Grabs another client holds at start are taken once it lets go. SIGTERM, SIGHUP and SIGINT
// end it, letting go of the display, and the next start locks again.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/host_process.h"

namespace {

using larksav_test::Child;
using larksav_test::RunOptions;
using larksav_test::RunResult;
using larksav_test::TempDir;

constexpr const char* kProbe = LARKSAV_SOURCE_DIR "/tests/x11_probe.py";
constexpr const char* kPython = "/usr/bin/python3";  // Debian's, with python3-xlib
// The lock comes back at once; a second leaves room for a loaded machine.
constexpr const char* kRestoreSeconds = "1";
// How long the saver may take to open its window on a loaded machine.
constexpr const char* kStartSeconds = "30";

std::string last_line(const std::string& out) {
  std::string s = out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  size_t nl = s.rfind('\n');
  return nl == std::string::npos ? s : s.substr(nl + 1);
}

class ScreenLockOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    using larksav_test::on_path;
    if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (larksav_test::run(kPython, {"-c", "import Xlib"}).exit_code != 0)
      GTEST_SKIP() << "python3-xlib is not installed";
    m_x = std::make_unique<larksav_test::Xvfb>("800x600x24");
    ASSERT_FALSE(m_x->display().empty()) << "Xvfb did not start";
  }
  const std::string& display() const { return m_x->display(); }

  RunResult tool(const std::string& program, const std::vector<std::string>& args) {
    RunOptions o;
    o.env = {"DISPLAY=" + display()};
    o.timeout_ms = 60000;
    std::vector<std::string> a{program};
    a.insert(a.end(), args.begin(), args.end());
    return larksav_test::run("/usr/bin/env", a, o);
  }
  RunResult probe(std::vector<std::string> args) {
    args.insert(args.begin(), kProbe);
    return tool(kPython, args);
  }
  RunResult xdotool(const std::vector<std::string>& args) { return tool("xdotool", args); }

  // The id of the saver's window once it is on top with the focus and the keyboard grab, waiting up
  // to `seconds`; empty (and a failure) when it is not.
  std::string locked(const std::string& seconds) {
    RunResult r = probe({"locked", "larksav", seconds});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    if (r.exit_code != 0) return "";
    return r.out.substr(0, r.out.find(' '));
  }

  std::unique_ptr<Child> start_protected_saver(const std::string& more_settings = "") {
    std::filesystem::create_directories(m_dir.file("c/WINDOWS"));
    // The stored password is "abc".
    std::ofstream(m_dir.file("c/WINDOWS/control.ini"), std::ios::binary)
        << "[ScreenSaver.Wavelark]\r\nPWProtected=1\r\nSound=0\r\n"
        << more_settings << "[ScreenSaver]\r\nPassword=kiC\r\n";
    RunOptions o;
    o.env = {"DISPLAY=" + display(), "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + m_dir.path(),
             "LSAN_OPTIONS=print_suppressions=0:suppressions=" LARKSAV_SOURCE_DIR
             "/tests/host_lsan_suppressions.txt"};
    o.timeout_ms = 180000;
    return std::make_unique<Child>(larksav_test::larksav_program(),
                                   std::vector<std::string>{"--trace", "--drive-c", m_dir.file("c"), "/s"},
                                   o);
  }

  bool start_window_manager() {
    if (!larksav_test::on_path("openbox") || !larksav_test::on_path("xprop")) return false;
    RunOptions o;
    o.env = {"DISPLAY=" + display()};
    o.timeout_ms = 24 * 3600 * 1000;
    m_wm = std::make_unique<Child>("/usr/bin/env", std::vector<std::string>{"openbox"}, o);
    for (int i = 0; i < 100; ++i) {
      if (tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") != std::string::npos)
        return true;
      usleep(100000);
    }
    return false;
  }

  // A key brings the password dialog, Escape cancels it, and the saver runs on. A key that went into
  // a dialog already up would show in its field as an asterisk.
  void key_asks_for_the_password(Child& saver) {
    size_t mark = saver.out().size();
    xdotool({"key", "a"});
    ASSERT_TRUE(saver.wait_for_output("template=2001 caption=", 15000, mark)) << saver.out().substr(mark);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(saver.wait_for_output("template=2001 result=0", 15000, mark)) << saver.out().substr(mark);
    EXPECT_EQ(saver.out().find("text=\"*\"", mark), std::string::npos) << saver.out().substr(mark);
  }

  // Every disturbance a client can make, one after the other on the running saver; then a wrong
  // password keeps it running and the right one ends it with 0.
  void lock_holds() {
    std::unique_ptr<Child> saver = start_protected_saver();
    std::string id = locked(kStartSeconds);
    ASSERT_FALSE(id.empty()) << saver->out();
    const std::vector<std::string> cover_held{"cover", "3", "+", "locked", "larksav", "5", "+"};
    struct Row {
      const char* name;
      std::vector<std::string> probe;  // "ID" stands for the saver's window
      bool new_window;                 // the saver's window is made anew
    } rows[] = {
        {"another client takes the focus", {"focus-root"}, false},
        {"a window mapped over it takes the focus", {"cover", "2"}, false},
        {"that window raised over it again", {"raise-cover"}, false},
        {"the lowest window raised over it", {"circulate"}, false},
        {"unmapped", {"unmap", "ID"}, false},
        {"moved", {"move", "ID", "100", "100"}, false},
        {"resized", {"resize", "ID", "300", "200"}, false},
        {"lowered", {"lower", "ID"}, false},
        {"taken into another window", {"reparent", "ID"}, false},
        {"asked to close", {"close", "ID"}, false},
        {"destroyed", {"destroy", "ID"}, true},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      std::vector<std::string> args;
      // Restacking needs a window of another client below the saver's.
      if (row.probe[0] == "raise-cover" || row.probe[0] == "circulate") args = cover_held;
      for (const std::string& a : row.probe) args.push_back(a == "ID" ? id : a);
      size_t mark = saver->out().size();
      args.insert(args.end(), {"+", "locked", "larksav", kRestoreSeconds});
      RunResult r = probe(args);
      ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
      std::string now = last_line(r.out);
      now = now.substr(0, now.find(' '));
      if (row.new_window) {
        EXPECT_NE(now, id);
      } else {
        EXPECT_EQ(now, id);
      }
      id = now;
      if (row.probe[0] == "move" || row.probe[0] == "resize") {
        EXPECT_EQ(probe({"geometry", id}).out, "0 0 800 600\n");
      }
      key_asks_for_the_password(*saver);
      EXPECT_EQ(saver->out().find("exit", mark), std::string::npos) << saver->out().substr(mark);
    }

    // Another client's override-redirect window, raised every 5 ms, never shows over the lock:
    // the lock lives in the Composite overlay window, above every other client's window.
    RunResult race = probe({"race-cover", "2"});
    ASSERT_EQ(race.exit_code, 0) << race.err;
    EXPECT_EQ(race.out.substr(0, 8), "shown 0 ") << race.out;
    EXPECT_EQ(locked(kRestoreSeconds), id);

    // The right password forged by another client (XSendEvent) is not typing: nothing happens.
    size_t mark = saver->out().size();
    ASSERT_EQ(probe({"send-keys", id, "abc"}).exit_code, 0);
    usleep(500000);
    EXPECT_EQ(saver->out().find("dialog-shown", mark), std::string::npos) << saver->out().substr(mark);

    // A wrong password: the notice, then the saver runs on, still locked.
    mark = saver->out().size();
    xdotool({"key", "a"});
    ASSERT_TRUE(saver->wait_for_output("template=2001 caption=", 15000, mark)) << saver->out().substr(mark);
    xdotool({"type", "abd"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(saver->wait_for_output("template=2002 caption=", 15000, mark)) << saver->out().substr(mark);
    xdotool({"key", "Return"});
    ASSERT_TRUE(saver->wait_for_output("template=2001 result=0", 15000, mark)) << saver->out().substr(mark);
    EXPECT_EQ(locked(kRestoreSeconds), id);

    // The right one ends it.
    mark = saver->out().size();
    xdotool({"key", "a"});
    ASSERT_TRUE(saver->wait_for_output("template=2001 caption=", 15000, mark)) << saver->out().substr(mark);
    xdotool({"type", "abc"});
    xdotool({"key", "Return"});
    RunResult r = saver->finish();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("template=2001 result=1", mark), std::string::npos) << r.out.substr(mark);
  }

 private:
  std::unique_ptr<larksav_test::Xvfb> m_x;
  std::unique_ptr<Child> m_wm;  // ends before the server
  TempDir m_dir;
};

TEST_F(ScreenLockOnX11, HoldsAgainstOtherClients) {
  lock_holds();
}

TEST_F(ScreenLockOnX11, HoldsAgainstOtherClientsUnderAWindowManager) {
  if (!start_window_manager()) GTEST_SKIP() << "openbox is not installed";
  lock_holds();
}

// Another client holds the keyboard and the pointer when the saver starts: the saver runs, asks for
// them again and again, and has them as soon as that client lets go.
TEST_F(ScreenLockOnX11, GrabsHeldElsewhereAtStartAreTakenOnceFree) {
  RunOptions o;
  o.env = {"DISPLAY=" + display()};
  o.timeout_ms = 180000;
  auto holder = std::make_unique<Child>(kPython, std::vector<std::string>{kProbe, "hold-grabs", "120"}, o);
  ASSERT_TRUE(holder->wait_for_output("held\n", 30000)) << holder->finish().err;
  std::unique_ptr<Child> saver = start_protected_saver();
  ASSERT_TRUE(saver->wait_for_output("class=\"WindowsScreenSaverClass\"", 30000)) << saver->out();
  usleep(300000);
  // The user is told, on the screen (a line across its top) and on stderr.
  EXPECT_TRUE(saver->wait_for_error("Another program holds the keyboard", 5000)) << saver->err();
  EXPECT_GT(std::stoi(probe({"count-lit", "0", "0", "800", "24"}).out), 50);
  holder.reset();  // ended: the server lets go of its grabs
  EXPECT_FALSE(locked(kRestoreSeconds).empty());
  usleep(300000);
  EXPECT_EQ(std::stoi(probe({"count-lit", "0", "0", "800", "24"}).out), 0);
}

// A logo that cannot be loaded: its message box shows on the lock's black, never over the desktop,
// and after it the screen stays locked until the password.
TEST_F(ScreenLockOnX11, APictureThatFailsShowsItsBoxOnTheLockAndStaysLocked) {
  std::unique_ptr<Child> saver = start_protected_saver("LogoFile=C:\\NOTHERE.BMP\r\n");
  ASSERT_TRUE(saver->wait_for_output("msgbox-shown", 30000)) << saver->out();
  ASSERT_FALSE(locked(kStartSeconds).empty()) << saver->out();
  usleep(300000);  // presented at the next idle moment
  EXPECT_EQ(std::stoi(probe({"count-lit", "0", "0", "200", "200"}).out), 0);
  EXPECT_GT(std::stoi(probe({"count-lit", "300", "250", "200", "100"}).out), 1000);  // the box
  xdotool({"key", "Return"});
  ASSERT_TRUE(saver->wait_for_output("class=\"WindowsScreenSaverClass\"", 15000)) << saver->out();
  key_asks_for_the_password(*saver);
  const size_t mark = saver->out().size();
  xdotool({"key", "a"});
  ASSERT_TRUE(saver->wait_for_output("template=2001 caption=", 15000, mark)) << saver->out().substr(mark);
  xdotool({"type", "abc"});
  xdotool({"key", "Return"});
  RunResult r = saver->finish();
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("template=2001 result=1"), std::string::npos) << r.out;
}

// A signal ends even a protected saver (its own user may always kill it): by that signal, once its
// window is gone and the keyboard free; the instance lock goes with it, so the next start locks again.
TEST_F(ScreenLockOnX11, SignalsEndItAndTheNextStartLocksAgain) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    std::unique_ptr<Child> saver = start_protected_saver();
    std::string id = locked(kStartSeconds);
    ASSERT_FALSE(id.empty()) << saver->out();
    kill(saver->pid(), sig);
    RunResult r = saver->finish();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.term_signal, sig) << r.out << r.err;
    EXPECT_NE(r.out.find(std::string("exit signal=SIG") + sigabbrev_np(sig)), std::string::npos) << r.out;
    EXPECT_EQ(probe({"state", id}).out, "gone\n");
    EXPECT_EQ(probe({"grab-keyboard"}).exit_code, 0);
  }
  std::unique_ptr<Child> saver = start_protected_saver();
  ASSERT_FALSE(locked(kStartSeconds).empty()) << saver->out();
  xdotool({"key", "a"});
  ASSERT_TRUE(saver->wait_for_output("template=2001 caption=", 15000)) << saver->out();
  xdotool({"type", "abc"});
  xdotool({"key", "Return"});
  EXPECT_EQ(saver->finish().exit_code, 0);
}

}  // namespace
