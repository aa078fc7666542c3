// WinHelp's stand-in: a topic of a help file in the Windows directory opens the help window; a
// missing file, topic or malformed file gives 0; HELP_QUIT and Esc close it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_test_support.h"

namespace platform::user {
namespace {

using namespace dialog_testing;
namespace fs = std::filesystem;

// A C: drive of its own with a Windows directory holding the shipped control.hlp and a broken file.
struct HelpDrive {
  fs::path root;
  HelpDrive() {
    root = fs::temp_directory_path() / ("larksav-help-test-" + std::to_string(::getpid()));
    fs::create_directories(root / "WINDOWS");
    fs::copy_file(LARKSAV_SOURCE_DIR "/res/help/control.hlp", root / "WINDOWS" / "control.hlp",
                  fs::copy_options::overwrite_existing);
    std::ofstream(root / "WINDOWS" / "broken.hlp") << "not a help file\n";
  }
  ~HelpDrive() { fs::remove_all(root); }
  Config config() const {
    Config c;
    c.drive_c = root.string();
    return c;
  }
};

int help_windows() {
  int n = 0;
  for (const std::string& line : current().trace.lines()) {
    if (line.find("window-created") != std::string::npos &&
        line.find("class=\"LarksavHelp\"") != std::string::npos)
      ++n;
    if (line.find("window-destroyed") != std::string::npos &&
        line.find("class=\"LarksavHelp\"") != std::string::npos)
      --n;
  }
  return n;
}

TEST(WinHelp, OpensTheTopicAndQuitCloses) {
  HelpDrive drive;
  DialogPlatform p({640, 480}, drive.config());
  EXPECT_TRUE(WinHelp(HWND(), "control.hlp", HELP_CONTEXT, 9000));
  EXPECT_EQ(help_windows(), 1);
  HWND help = GetActiveWindow();
  EXPECT_EQ(window_text(help), "Control Panel Help");
  EXPECT_EQ(p.trace("help-opened"),
            (std::vector<std::string>{"help-opened file=\"control.hlp\" topic=9000"}));
  // Asking again reuses the window.
  EXPECT_TRUE(WinHelp(HWND(), "CONTROL.HLP", HELP_CONTEXT, 9000));
  EXPECT_EQ(help_windows(), 1);
  EXPECT_TRUE(WinHelp(HWND(), "control.hlp", HELP_QUIT, 0));
  EXPECT_EQ(help_windows(), 0);
  EXPECT_FALSE(IsWindow(help));
  EXPECT_EQ(p.trace("help-closed").size(), 1u);
  // HELP_QUIT without a window is harmless.
  EXPECT_TRUE(WinHelp(HWND(), "control.hlp", HELP_QUIT, 0));
}

TEST(WinHelp, FailsForMissingFilesTopicsAndMalformedFiles) {
  HelpDrive drive;
  DialogPlatform p({640, 480}, drive.config());
  struct Row {
    const char* name;
    const char* file;
    DWORD topic;
  };
  const Row rows[] = {
      {"missing file", "nothere.hlp", 9000},
      {"missing topic", "control.hlp", 9001},
      {"malformed file", "broken.hlp", 9000},
      {"empty name", "", 9000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(WinHelp(HWND(), row.file, HELP_CONTEXT, row.topic));
  }
  EXPECT_FALSE(WinHelp(HWND(), nullptr, HELP_CONTEXT, 9000));
  EXPECT_EQ(help_windows(), 0);
  EXPECT_TRUE(p.trace("help-opened").empty());
}

TEST(WinHelp, EscapeClosesTheHelpWindow) {
  HelpDrive drive;
  DialogPlatform p({640, 480}, drive.config());
  ASSERT_TRUE(WinHelp(HWND(), "control.hlp", HELP_CONTEXT, 9000));
  p.input().key(VK_ESCAPE);
  MSG m;
  while (help_windows() > 0 && GetMessage(&m, HWND(), 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  EXPECT_EQ(help_windows(), 0);
  EXPECT_FALSE(p.input().ran_dry);
}

}  // namespace
}  // namespace platform::user

namespace platform::user {
namespace {

TEST(WinHelp, KeysScrollALongTopic) {
  HelpDrive drive;
  DialogPlatform p({640, 300}, drive.config());
  ASSERT_TRUE(WinHelp(HWND(), "control.hlp", HELP_CONTEXT, 9000));
  HWND help = GetActiveWindow();
  const HelpWindowData& h = dialog_state().help;
  ASSERT_GT(h.content_height, 300);  // the topic is taller than the window
  SendMessage(help, WM_KEYDOWN, VK_DOWN, 0);
  int after_down = h.scroll;
  SendMessage(help, WM_KEYDOWN, VK_END, 0);
  int at_end = h.scroll;
  SendMessage(help, WM_KEYDOWN, VK_NEXT, 0);
  int past_end = h.scroll;
  SendMessage(help, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_GT(after_down, 0);
  EXPECT_GT(at_end, after_down);
  EXPECT_EQ(past_end, at_end);
  EXPECT_EQ(h.scroll, 0);
  WinHelp(HWND(), "control.hlp", HELP_QUIT, 0);
}

}  // namespace
}  // namespace platform::user
