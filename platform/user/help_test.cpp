// WinHelp's stand-in: a topic of a help file in the Windows directory opens the help window; a
// missing file, topic or malformed file gives 0; HELP_QUIT and Esc close it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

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
    // The process id keeps test processes that run at the same time out of each other's
    // directories. The tests declare the drive before the platform, so the files outlast the
    // platform that reads them.
    root = fs::temp_directory_path() / ("larksav-help-test-" + std::to_string(::getpid()));
    fs::create_directories(root / "WINDOWS");
    fs::copy_file(LARKSAV_SOURCE_DIR "/res/help/control.hlp", root / "WINDOWS" / "control.hlp",
                  fs::copy_options::overwrite_existing);
    // The unnamed stream is closed at the end of the statement, so the file is fully written
    // before WinHelp reads it.
    std::ofstream(root / "WINDOWS" / "broken.hlp") << "not a help file\n";
    std::ofstream(root / "WINDOWS" / "short.hlp") << "LARKSAV-HELP 1\n[topic 1]\ntitle=Short\nOne line.\n";
  }
  ~HelpDrive() { fs::remove_all(root); }
  Config config() const {
    Config c;
    c.drive_c = root.string();
    return c;
  }
};

// Works from the current platform's trace: each creation of a help window adds one and each
// destruction takes one off. The result is the number open now, which also reveals a second window
// opened where the first should have been reused.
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
  // The caption checked below is built from the file's title, not the topic's.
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
  // Each row fails at a different stage: finding the file, finding the topic in a good file,
  // parsing the file, and handling an empty name. The checks after the loop make sure that no
  // window was opened on the way to a failure.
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
  // The window count is tested first, so the loop stops as soon as the window is gone and does not
  // wait in GetMessage for input that will not come.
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

// Takes and handles every message waiting (the scripted input included), without blocking.
void pump() {
  MSG m;
  while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// Screen coordinates of a point in the help window's client area.
Point on_screen(HWND w, int x, int y) {
  // POINT has 16-bit coordinates here, hence the narrowing before the conversion.
  POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  ClientToScreen(w, &p);
  return {p.x, p.y};
}

TEST(WinHelp, ALongTopicScrollsByKeysWheelAndScrollBar) {
  // The scroll bar's width and the height of its arrows, as the clicks below assume them; kBar / 2
  // aims at the middle of the bar.
  constexpr int kBar = 17;
  struct Row {
    const char* name;
    std::function<void(DialogPlatform&, HWND, RECT client)> act;
    // Given page and last because both depend on the font and the window's size and are measured
    // afresh for each row.
    std::function<int(int page, int last)> want;  // the top line afterwards
  };
  const Row rows[] = {
      {"Down", [](DialogPlatform&, HWND w, RECT) { SendMessage(w, WM_KEYDOWN, VK_DOWN, 0); },
       [](int, int) { return 1; }},
      {"Up at the top", [](DialogPlatform&, HWND w, RECT) { SendMessage(w, WM_KEYDOWN, VK_UP, 0); },
       [](int, int) { return 0; }},
      {"Page Down", [](DialogPlatform&, HWND w, RECT) { SendMessage(w, WM_KEYDOWN, VK_NEXT, 0); },
       [](int page, int last) { return std::min(page, last); }},
      {"Page Down, Page Up",
       [](DialogPlatform&, HWND w, RECT) {
         SendMessage(w, WM_KEYDOWN, VK_NEXT, 0);
         SendMessage(w, WM_KEYDOWN, VK_PRIOR, 0);
       },
       [](int, int) { return 0; }},
      {"End", [](DialogPlatform&, HWND w, RECT) { SendMessage(w, WM_KEYDOWN, VK_END, 0); },
       [](int, int last) { return last; }},
      {"the wheel a notch towards the user", [](DialogPlatform& p, HWND, RECT) { p.input().wheel(-1); },
       [](int, int) { return 3; }},
      {"the wheel away at the top", [](DialogPlatform& p, HWND, RECT) { p.input().wheel(2); },
       [](int, int) { return 0; }},
      {"the bar's down arrow",
       [](DialogPlatform& p, HWND w, RECT c) {
         // 4 pixels above the bottom edge is inside the down arrow.
         p.input().click(on_screen(w, c.right - kBar / 2, c.bottom - 4));
       },
       [](int, int) { return 1; }},
      {"the track below the thumb",
       [](DialogPlatform& p, HWND w, RECT c) {
         // 34 pixels above the bottom edge is clear of the arrow and still below the thumb, which
         // is at the top of its track.
         p.input().click(on_screen(w, c.right - kBar / 2, c.bottom - 2 * kBar));
       },
       [](int page, int last) { return std::min(page, last); }},
      {"the thumb dragged to the bottom",
       [](DialogPlatform& p, HWND w, RECT c) {
         // 4 pixels below the up arrow, where the thumb stands while the first line is at the top.
         p.input().mouse(backend::EventKind::PointerMove, on_screen(w, c.right - kBar / 2, kBar + 4));
         p.input().mouse(backend::EventKind::ButtonDown, on_screen(w, c.right - kBar / 2, kBar + 4));
         // The pointer goes past the end of the track, so the thumb has to stop at its end and
         // show the last position.
         p.input().mouse(backend::EventKind::PointerMove, on_screen(w, c.right - kBar / 2, c.bottom));
         p.input().mouse(backend::EventKind::ButtonUp, on_screen(w, c.right - kBar / 2, c.bottom));
       },
       [](int, int last) { return last; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HelpDrive drive;
    // The low screen keeps the help window short enough for the topic to need scrolling.
    DialogPlatform p({640, 300}, drive.config());
    ASSERT_TRUE(WinHelp(HWND(), "control.hlp", HELP_CONTEXT, 9000));
    pump();
    HWND help = GetActiveWindow();
    // A reference to the live state, so the values read after the action are the new ones.
    const HelpWindowData& h = dialog_state().help;
    RECT c;
    GetClientRect(help, &c);
    ASSERT_GT(h.content_height, c.bottom);  // the topic is taller than the window
    ASSERT_TRUE(h.scroll_bar);
    // A page: the whole lines the window shows at the top, less one kept for context.
    int page = 0;
    while (page < static_cast<int>(h.lines.size()) && h.lines[page].top + h.lines[page].height <= c.bottom)
      ++page;
    page -= 1;
    // The last top line: the topic's end shows, and one line less would not show it.
    int last = 0;
    while (h.content_height - h.lines[last].top > c.bottom) ++last;
    row.act(p, help, c);
    pump();
    EXPECT_EQ(h.top_line, row.want(page, last));
    EXPECT_EQ(h.scroll, h.top_line ? h.lines[h.top_line].top : 0);
    EXPECT_EQ(GetCapture(), HWND()) << "the drag has ended";
    WinHelp(HWND(), "control.hlp", HELP_QUIT, 0);
  }
}

// The whole topic fits, so neither Page Down nor the wheel may move it.
TEST(WinHelp, AShortTopicHasNoScrollBarAndStays) {
  HelpDrive drive;
  DialogPlatform p({640, 480}, drive.config());
  ASSERT_TRUE(WinHelp(HWND(), "short.hlp", HELP_CONTEXT, 1));
  HWND help = GetActiveWindow();
  const HelpWindowData& h = dialog_state().help;
  EXPECT_FALSE(h.scroll_bar);
  SendMessage(help, WM_KEYDOWN, VK_NEXT, 0);
  p.input().wheel(-3);
  pump();
  EXPECT_EQ(h.top_line, 0);
  WinHelp(HWND(), "short.hlp", HELP_QUIT, 0);
}

// At every scroll position the window shows only whole lines: each row with ink in the text column
// lies in a line that ends above the bottom edge, and the last such line is drawn.
TEST(WinHelp, NoLineIsCutAtTheBottomEdge) {
  HelpDrive drive;
  DialogPlatform p({640, 300}, drive.config());
  ASSERT_TRUE(WinHelp(HWND(), "control.hlp", HELP_CONTEXT, 9000));
  HWND help = GetActiveWindow();
  const HelpWindowData& h = dialog_state().help;
  RECT c;
  GetClientRect(help, &c);
  // Leaves out the scroll bar, 17 wide as in the test above, and 12 pixels at the right to match
  // the 12 skipped at the left. The bar's own pixels would otherwise count as ink.
  const int text_right = c.right - 17 - 12;
  int positions = 0;
  // Each pass checks one position and then sends Down. When Down no longer changes the top line,
  // the end was reached and the loop stops; -1 lets the first pass in.
  for (int previous = -1; h.top_line != previous; SendMessage(help, WM_KEYDOWN, VK_DOWN, 0)) {
    SCOPED_TRACE(testing::Message() << "top line " << h.top_line);
    previous = h.top_line;
    ++positions;
    UpdateWindow(help);
    HDC dc = GetDC(help);
    int last_whole_bottom = 0;
    // Finds the bottom of the last line that fits completely. Lines scrolled off the top have a
    // negative offset and are passed over.
    for (const HelpLine& l : h.lines)
      if (l.top - h.scroll >= 0 && l.top - h.scroll + l.height <= c.bottom)
        last_whole_bottom = l.top - h.scroll + l.height;
    bool ink_in_last_line = false;
    for (int y = 0; y < c.bottom; ++y) {
      bool ink = false;
      for (int x = 12; x < text_right && !ink; ++x) ink = GetPixel(dc, x, y) != RGB(255, 255, 255);
      if (!ink) continue;
      EXPECT_LT(y, last_whole_bottom) << "ink below the last whole line, at row " << y;
      // Ink in the 14 rows above that bottom shows that the last whole line was really drawn.
      // Without this, a window that left it out would still pass the check above.
      if (y >= last_whole_bottom - 14) ink_in_last_line = true;
    }
    EXPECT_TRUE(ink_in_last_line);
    ReleaseDC(help, dc);
  }
  // At least three positions must have been checked, so a window that does not scroll cannot pass.
  EXPECT_GT(positions, 2);
  WinHelp(HWND(), "control.hlp", HELP_QUIT, 0);
}

}  // namespace
}  // namespace platform::user
