// End to end on a real X server (Xvfb), typed and clicked with xdotool: the full-screen saver and
// the key that ends it, the password dialog over it, the configuration dialog as a desktop window.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "tests/host_process.h"

namespace {

using larksav_test::Child;
using larksav_test::on_path;
using larksav_test::RunOptions;
using larksav_test::RunResult;
using larksav_test::TempDir;
using larksav_test::Xvfb;

RunResult xdotool(const std::string& display, std::vector<std::string> args) {
  RunOptions o;
  o.env = {"DISPLAY=" + display};
  o.timeout_ms = 10000;
  std::vector<std::string> a{"xdotool"};
  a.insert(a.end(), args.begin(), args.end());
  return larksav_test::run("/usr/bin/env", a, o);
}

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The screen rectangle of the first window in `trace` whose window-created line holds `what`.
std::optional<Box> created_rect(const std::string& trace, const std::string& what) {
  size_t at = 0;
  while ((at = trace.find("window-created", at)) != std::string::npos) {
    size_t end = trace.find('\n', at);
    std::string line = trace.substr(at, end - at);
    at = end;
    if (line.find(what) == std::string::npos) continue;
    Box b;
    size_t r = line.find(" rect=");
    if (r != std::string::npos &&
        std::sscanf(line.c_str() + r, " rect=%d,%d,%d,%d", &b.left, &b.top, &b.right, &b.bottom) == 4) {
      return b;
    }
  }
  return std::nullopt;
}

// The colour of one screen pixel, as ImageMagick reads it off the X server ("#RRGGBB").
std::string screen_pixel(const std::string& display, int x, int y) {
  RunOptions o;
  o.env = {"DISPLAY=" + display};
  o.timeout_ms = 20000;
  RunResult r = larksav_test::run(
      "/usr/bin/env",
      {"import", "-window", "root", "-crop", "1x1+" + std::to_string(x) + "+" + std::to_string(y), "txt:-"},
      o);
  size_t hash = r.out.find('#');
  return hash == std::string::npos ? "" : r.out.substr(hash, 7);
}

// One X server and one drive for the test; the saver started on them.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    m_x = std::make_unique<Xvfb>("800x600x24");
    ASSERT_FALSE(m_x->display().empty()) << "Xvfb did not start";
  }
  const std::string& display() const { return m_x->display(); }

  std::unique_ptr<Child> start(const std::vector<std::string>& command_line) {
    RunOptions o;
    o.env = {"DISPLAY=" + display(), "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + m_dir.path(),
             "LSAN_OPTIONS=print_suppressions=0:suppressions=" LARKSAV_SOURCE_DIR
             "/tests/host_lsan_suppressions.txt"};
    o.timeout_ms = 60000;
    std::vector<std::string> args{"--trace", "--drive-c", m_dir.file("c")};
    args.insert(args.end(), command_line.begin(), command_line.end());
    return std::make_unique<Child>(larksav_test::larksav_program(), args, o);
  }

  // The id of the visible window named `name`, waiting up to 15 s for it.
  std::string find_window(const std::string& name) {
    // Up to a minute: a loaded CI machine can take long to start the program under Xvfb.
    for (int i = 0; i < 600; ++i) {
      RunResult found = xdotool(display(), {"search", "--onlyvisible", "--name", name});
      if (found.exit_code == 0 && !found.out.empty()) return found.out.substr(0, found.out.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }

  // What a program that did not do what was expected has done: it is ended, and its exit code and
  // everything it wrote are given.
  static std::string ended(Child& child) {
    RunResult r = child.finish();
    return "exit " + std::to_string(r.exit_code) + (r.timed_out ? " (ended after the timeout)" : "") +
           "\nout:\n" + r.out + "\nerr:\n" + r.err;
  }

  // Starts a window manager (openbox) on the server and waits until it has taken over; false when
  // there is none to start.
  // `config`: the text of an rc.xml of its own.
  bool start_window_manager(const std::string& config = "") {
    if (!on_path("openbox") || !on_path("xprop")) return false;
    RunOptions o;
    o.env = {"DISPLAY=" + display()};
    o.timeout_ms = 24 * 3600 * 1000;
    std::vector<std::string> command{"openbox"};
    if (!config.empty()) command.insert(command.end(), {"--config-file", m_dir.write("rc.xml", config)});
    m_wm = std::make_unique<Child>("/usr/bin/env", command, o);
    for (int i = 0; i < 100; ++i) {
      RunOptions q;
      q.env = {"DISPLAY=" + display()};
      RunResult r = larksav_test::run("/usr/bin/env", {"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, q);
      if (r.out.find("window id") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // The protected saver: a key brings the password dialog, drawn on the real screen above the
  // full-screen window, which takes the keyboard; Enter on the empty field matches the empty
  // stored password and the saver ends with 0.
  void unlock_protected_saver() {
    write_control_ini("[ScreenSaver.Wavelark]\r\nPWProtected=1\r\nSound=0\r\n");
    std::unique_ptr<Child> saver = start({"/s"});
    // The lock lives in the Composite overlay window, where a search from the root does not look:
    // the probe finds it as the window on top with the focus and the grabs.
    RunOptions o;
    o.env = {"DISPLAY=" + display()};
    o.timeout_ms = 90000;
    RunResult locked = larksav_test::run(
        "/usr/bin/python3", {LARKSAV_SOURCE_DIR "/tests/x11_probe.py", "locked", "larksav", "60"}, o);
    ASSERT_EQ(locked.exit_code, 0) << "no lock appeared: " << locked.out << ended(*saver);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool(display(), {"key", "space"});
    ASSERT_TRUE(saver->wait_for_output("dialog-shown", 15000)) << saver->out();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // presented at the next idle moment

    std::optional<Box> dialog = created_rect(saver->out(), "class=\"#32770\"");
    ASSERT_TRUE(dialog.has_value()) << saver->out();
    // The caption bar is drawn where the platform put the dialog: not the saver's black.
    std::string caption = screen_pixel(display(), (dialog->left + dialog->right) / 2, dialog->top + 8);
    EXPECT_FALSE(caption.empty());
    EXPECT_NE(caption, "#000000");

    xdotool(display(), {"type", "ab"});
    ASSERT_TRUE(saver->wait_for_output("text=\"**\"", 15000)) << saver->out();  // shown as asterisks
    xdotool(display(), {"key", "BackSpace", "BackSpace", "Return"});
    RunResult r = saver->finish();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("template=2001 result=1"), std::string::npos) << r.out;
  }

  // The configuration dialog as a desktop window: exactly its rectangle, no decoration around it
  // (with a window manager or without), the program's name as its title (its caption is empty);
  // dragging its caption moves it, and the nested dialog is a window of its own above it.
  void configuration_dialog_is_a_desktop_window() {
    std::unique_ptr<Child> config = start({});
    ASSERT_TRUE(config->wait_for_output("dialog-shown", 15000)) << config->out();
    std::optional<Box> dialog = created_rect(config->out(), "class=\"#32770\"");
    std::optional<Box> check = created_rect(config->out(), "title=\"&Password Protected\"");
    std::optional<Box> set = created_rect(config->out(), "title=\"&Set Password...\"");
    ASSERT_TRUE(dialog && check && set) << config->out();
    std::string window = find_window("^larksav$");
    ASSERT_FALSE(window.empty()) << config->out();
    EXPECT_EQ(window_geometry(window),
              place(dialog->left, dialog->top, dialog->right - dialog->left, dialog->bottom - dialog->top));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The caption bar, dragged 50 pixels right and down in small steps, as a hand would.
    int x = (dialog->left + dialog->right) / 2, y = dialog->top + 8;
    xdotool(display(), {"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"});
    for (int i = 0; i < 5; ++i) {
      xdotool(display(), {"mousemove_relative", "10", "10"});
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    xdotool(display(), {"mouseup", "1"});
    std::string moved = place(dialog->left + 50, dialog->top + 50, dialog->right - dialog->left,
                              dialog->bottom - dialog->top);
    std::string now;
    for (int i = 0; i < 50 && (now = window_geometry(window)) != moved; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(now, moved);
    EXPECT_NE(screen_pixel(display(), x + 50, y + 50), "#000000");  // the caption drawn at its new place

    // "Password Protected", then "Set Password...": the nested dialog, above its owner.
    auto click = [&](const Box& b) {
      xdotool(display(), {"mousemove", std::to_string((b.left + b.right) / 2 + 50),
                          std::to_string((b.top + b.bottom) / 2 + 50), "click", "1"});
    };
    click(*check);
    ASSERT_TRUE(config->wait_for_output("enable window=", 15000));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    click(*set);
    std::string nested = find_window("^Change Password$");
    ASSERT_FALSE(nested.empty()) << config->out();
    RunOptions o;
    o.env = {"DISPLAY=" + display()};
    RunResult transient = larksav_test::run("/usr/bin/env", {"xprop", "-id", nested, "WM_TRANSIENT_FOR"}, o);
    char owner[32];
    std::snprintf(owner, sizeof owner, "0x%lx", std::stoul(window));
    EXPECT_NE(transient.out.find(owner), std::string::npos) << transient.out;
    xdotool(display(), {"key", "Escape"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool(display(), {"key", "Escape"});
    RunResult r = config->finish();
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  }

  // The configuration dialog moved by other means than its caption (the window manager's, here
  // xdotool's): the platform follows it, so that a click on its Cancel button where it now is
  // reaches the button.
  void configuration_dialog_follows_a_move_from_outside() {
    std::unique_ptr<Child> config = start({});
    ASSERT_TRUE(config->wait_for_output("title=\"Cancel\"", 15000)) << config->out();
    std::optional<Box> dialog = created_rect(config->out(), "class=\"#32770\"");
    std::optional<Box> cancel = created_rect(config->out(), "title=\"Cancel\"");
    ASSERT_TRUE(dialog && cancel) << config->out();
    std::string window = find_window("^larksav$");
    ASSERT_FALSE(window.empty()) << config->out();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Up and left, so that the old place of the button lies outside the moved dialog.
    const int dx = -dialog->left + 10, dy = -dialog->top + 10;
    xdotool(display(),
            {"windowmove", window, std::to_string(dialog->left + dx), std::to_string(dialog->top + dy)});
    std::string moved = place(dialog->left + dx, dialog->top + dy, dialog->right - dialog->left,
                              dialog->bottom - dialog->top);
    std::string now;
    for (int i = 0; i < 50 && (now = window_geometry(window)) != moved; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(now, moved);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the platform takes the move up
    xdotool(display(), {"mousemove", std::to_string((cancel->left + cancel->right) / 2 + dx),
                        std::to_string((cancel->top + cancel->bottom) / 2 + dy), "click", "1"});
    RunResult r = config->finish();
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("template=2003 result=0"), std::string::npos) << r.out;
  }

  static std::string place(int left, int top, int width, int height) {
    return std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(width) + "x" +
           std::to_string(height);
  }
  // "X,Y WxH" of a window, as xdotool reads it.
  std::string window_geometry(const std::string& window) {
    RunResult g = xdotool(display(), {"getwindowgeometry", window});
    int x = 0, y = 0, w = 0, h = 0;
    size_t p = g.out.find("Position: "), s = g.out.find("Geometry: ");
    if (p == std::string::npos || s == std::string::npos) return g.out;
    std::sscanf(g.out.c_str() + p, "Position: %d,%d", &x, &y);
    std::sscanf(g.out.c_str() + s, "Geometry: %dx%d", &w, &h);
    return place(x, y, w, h);
  }

  void write_control_ini(const std::string& text) {
    std::filesystem::create_directories(m_dir.file("c/WINDOWS"));
    std::ofstream(m_dir.file("c/WINDOWS/control.ini"), std::ios::binary) << text;
  }

 private:
  std::unique_ptr<Xvfb> m_x;
  std::unique_ptr<Child> m_wm;  // ends before the server
  TempDir m_dir;
};

TEST_F(EndToEnd, SaverFillsTheScreenAndAKeyEndsIt) {
  std::unique_ptr<Child> saver = start({"/s"});
  std::string window = find_window("^larksav$");
  ASSERT_FALSE(window.empty()) << "no saver window appeared: " << ended(*saver);
  RunResult geometry = xdotool(display(), {"getwindowgeometry", window});
  EXPECT_NE(geometry.out.find("Position: 0,0"), std::string::npos) << geometry.out;
  EXPECT_NE(geometry.out.find("Geometry: 800x600"), std::string::npos) << geometry.out;

  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let it settle and take the focus
  RunResult key = xdotool(display(), {"key", "a"});
  EXPECT_EQ(key.exit_code, 0) << key.err;

  RunResult r = saver->finish();
  EXPECT_FALSE(r.timed_out) << r.out;
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("exit code=0"), std::string::npos) << r.out;
}

// --window under a window manager whose work area leaves room for panels (margins of openbox's own,
// which _NET_WORKAREA reports): the window and its frame fit inside it; without a manager it is the
// screen's size.
TEST_F(EndToEnd, WindowFitsTheDesktopsWorkArea) {
  auto shown = [&](bool framed) {
    std::unique_ptr<Child> saver = start({"--window", "/s"});
    std::string window = find_window("^larksav$");
    EXPECT_FALSE(window.empty()) << "no saver window appeared: " << ended(*saver);
    RunOptions o;
    o.env = {"DISPLAY=" + display()};
    std::string info = larksav_test::run("/usr/bin/env", {"xwininfo", "-id", window}, o).out;
    std::array<long, 4> frame{};  // left, right, top, bottom
    if (framed) {
      std::string extents;
      for (int i = 0; i < 50 && extents.find(" = ") == std::string::npos; ++i) {
        extents = larksav_test::run("/usr/bin/env", {"xprop", "-id", window, "_NET_FRAME_EXTENTS"}, o).out;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %ld, %ld, %ld, %ld", &frame[0], &frame[1],
                  &frame[2], &frame[3]);
    }
    auto number = [&](const char* label) {
      size_t at = info.find(label);
      return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(label));
    };
    const int x = number("Absolute upper-left X:"), y = number("Absolute upper-left Y:");
    const int w = number("Width:"), h = number("Height:");
    xdotool(display(), {"key", "a"});
    saver->finish();
    return std::array<long, 4>{x - frame[0], y - frame[2], x + w + frame[1], y + h + frame[3]};
  };
  EXPECT_EQ(shown(false), (std::array<long, 4>{0, 0, 800, 600}));
  if (!start_window_manager(
          "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
          "<margins><top>10</top><bottom>40</bottom><left>30</left><right>0</right></margins>"
          "</openbox_config>\n"))
    GTEST_SKIP() << "openbox is not installed";
  const std::array<long, 4> framed = shown(true);  // the work area: 30,10 to 800,560
  SCOPED_TRACE(std::to_string(framed[0]) + "," + std::to_string(framed[1]) + " to " +
               std::to_string(framed[2]) + "," + std::to_string(framed[3]));
  EXPECT_GE(framed[0], 30);
  EXPECT_GE(framed[1], 10);
  EXPECT_LE(framed[2], 800);
  EXPECT_LE(framed[3], 560);
  EXPECT_GE(framed[2] - framed[0], 770 - 20) << "it fills the work area";
  EXPECT_GE(framed[3] - framed[1], 550 - 20) << "it fills the work area";
}

TEST_F(EndToEnd, PasswordDialogShowsOverTheSaverAndTakesTheKeyboard) {
  unlock_protected_saver();
}

TEST_F(EndToEnd, PasswordDialogShowsOverTheSaverUnderAWindowManager) {
  if (!start_window_manager()) GTEST_SKIP() << "openbox is not installed";
  unlock_protected_saver();
}

// Configuration mode: the dialog is an ordinary desktop window at the dialog's own place, and a
// click on its Cancel button reaches the button.
TEST_F(EndToEnd, ConfigurationDialogIsADesktopWindowThatTakesClicks) {
  std::unique_ptr<Child> config = start({});
  ASSERT_TRUE(config->wait_for_output("title=\"Cancel\"", 15000)) << config->out();
  std::optional<Box> dialog = created_rect(config->out(), "class=\"#32770\"");
  std::optional<Box> cancel = created_rect(config->out(), "title=\"Cancel\"");
  ASSERT_TRUE(dialog && cancel) << config->out();
  std::string window = find_window(".");
  ASSERT_FALSE(window.empty());
  RunResult geometry = xdotool(display(), {"getwindowgeometry", window});
  EXPECT_NE(
      geometry.out.find("Position: " + std::to_string(dialog->left) + "," + std::to_string(dialog->top)),
      std::string::npos)
      << geometry.out;

  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xdotool(display(), {"mousemove", std::to_string((cancel->left + cancel->right) / 2),
                      std::to_string((cancel->top + cancel->bottom) / 2), "click", "1"});
  RunResult r = config->finish();
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("template=2003 result=0"), std::string::npos) << r.out;
}

TEST_F(EndToEnd, ConfigurationDialogIsAnUndecoratedDesktopWindowMovedByItsCaption) {
  configuration_dialog_is_a_desktop_window();
}

TEST_F(EndToEnd, ConfigurationDialogIsAnUndecoratedDesktopWindowUnderAWindowManager) {
  if (!start_window_manager()) GTEST_SKIP() << "openbox is not installed";
  configuration_dialog_is_a_desktop_window();
}

TEST_F(EndToEnd, ConfigurationDialogFollowsAMoveFromOutside) {
  configuration_dialog_follows_a_move_from_outside();
}

TEST_F(EndToEnd, ConfigurationDialogFollowsAMoveByTheWindowManager) {
  if (!start_window_manager()) GTEST_SKIP() << "openbox is not installed";
  configuration_dialog_follows_a_move_from_outside();
}

}  // namespace
