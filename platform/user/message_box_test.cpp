// MessageBox: the default caption, the buttons and keys of each style, centring, sizing to the text,
// its own message-filter code, and boxes with no owner or active window at all.

#include <gtest/gtest.h>

#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_test_support.h"

namespace platform::user {
namespace {

using namespace dialog_testing;

// The script is queued before the call because MessageBox does not return until the box closes.
// The caption must therefore be read by a step that runs while the box is the active window.
TEST(MessageBox, NullCaptionShowsErrorAndNeedsNoWindowAtAll) {
  DialogPlatform p;
  ASSERT_FALSE(GetActiveWindow());
  std::string caption;
  p.input().then([&] { caption = window_text(GetActiveWindow()); });
  p.input().key(VK_RETURN);
  EXPECT_EQ(MessageBox(HWND(), "Can't open file 'X'", nullptr, MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_EQ(caption, "Error");
  // The trace shows the caption after the null was replaced, and the style as passed: MB_OK is 0
  // and MB_ICONEXCLAMATION is 0x30.
  EXPECT_EQ(
      p.trace("msgbox-shown"),
      (std::vector<std::string>{"msgbox-shown caption=\"Error\" text=\"Can't open file 'X'\" style=0x30"}));
  EXPECT_EQ(p.trace("msgbox-closed"), (std::vector<std::string>{"msgbox-closed result=1"}));
  EXPECT_TRUE(p.trace("dialog-shown").empty());
  EXPECT_FALSE(p.input().ran_dry);
  // message_box_proc erases its entry at WM_NCDESTROY, so an empty map shows that the box was
  // really destroyed and not just hidden.
  EXPECT_TRUE(dialog_state().message_boxes.empty());
  EXPECT_TRUE(dialog_state().dialogs.empty());
  EXPECT_TRUE(dialog_state().controls.empty());
}

TEST(MessageBox, ButtonsAndKeysOfEachStyle) {
  struct Row {
    const char* name;
    UINT style;
    std::function<void(ScriptedInput&)> keys;
    int result;
  };
  // The default button comes from bits 8-11 of the style: MB_DEFBUTTON2 is 0x100, giving index 1,
  // which is No in Yes/No/Cancel. Esc arrives as IDCANCEL, which a box with a single button turns
  // into that button's id.
  const Row rows[] = {
      {"OK: Enter", MB_OK, [](ScriptedInput& in) { in.key(VK_RETURN); }, IDOK},
      {"OK: Esc is OK", MB_OK, [](ScriptedInput& in) { in.key(VK_ESCAPE); }, IDOK},
      {"OK: Space", MB_OK, [](ScriptedInput& in) { in.key(VK_SPACE); }, IDOK},
      {"OK/Cancel: Esc", MB_OKCANCEL, [](ScriptedInput& in) { in.key(VK_ESCAPE); }, IDCANCEL},
      {"OK/Cancel: Tab then Enter", MB_OKCANCEL,
       [](ScriptedInput& in) {
         in.key(VK_TAB);
         in.key(VK_RETURN);
       },
       IDCANCEL},
      {"Yes/No: Esc does nothing, Enter is Yes", MB_YESNO,
       [](ScriptedInput& in) {
         // IDCANCEL is not among the ids of a Yes/No box, so this key only beeps and the box stays
         // up for the Enter that follows.
         in.key(VK_ESCAPE);
         in.key(VK_RETURN);
       },
       IDYES},
      {"Yes/No: the letter N", MB_YESNO, [](ScriptedInput& in) { in.type("n"); }, IDNO},
      {"Yes/No/Cancel, second default: Enter", MB_YESNOCANCEL | MB_DEFBUTTON2,
       [](ScriptedInput& in) { in.key(VK_RETURN); }, IDNO},
      {"Retry/Cancel: Esc", MB_RETRYCANCEL, [](ScriptedInput& in) { in.key(VK_ESCAPE); }, IDCANCEL},
      {"Abort/Retry/Ignore: Alt+I", MB_ABORTRETRYIGNORE, [](ScriptedInput& in) { in.with(VK_MENU, 'I'); },
       IDIGNORE},
      {"Abort/Retry/Ignore: close command refused, then Enter", MB_ABORTRETRYIGNORE,
       [](ScriptedInput& in) {
         // With three buttons and no Cancel, WM_INITDIALOG greys the Close item. The command must
         // leave the box open, so that Enter then picks the default, Abort.
         in.then([] { SendMessage(GetActiveWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); });
         in.key(VK_RETURN);
       },
       IDABORT},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new platform for each row keeps one row's leftover keys and windows out of the next.
    DialogPlatform p;
    row.keys(p.input());
    EXPECT_EQ(MessageBox(HWND(), "Question?", "Box", row.style), row.result);
    EXPECT_FALSE(p.input().ran_dry);
  }
}

TEST(MessageBox, ClickOnAButtonClosesIt) {
  DialogPlatform p;
  p.input().then([&] {
    // The button has a position only once the box is laid out, so the click is queued from inside
    // a running step, at the middle of the button in screen coordinates.
    HWND cancel = GetDlgItem(GetActiveWindow(), IDCANCEL);
    RECT r;
    GetWindowRect(cancel, &r);
    p.input().click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  });
  EXPECT_EQ(MessageBox(HWND(), "Click", "Box", MB_OKCANCEL), IDCANCEL);
  EXPECT_FALSE(p.input().ran_dry);
}

TEST(MessageBox, CentredOnTheScreenAndSizedToItsText) {
  DialogPlatform p({800, 600});
  auto box_rect = [&](const char* text) {
    RECT r{};
    // Capturing r by reference works because MessageBox runs this step before box_rect returns.
    p.input().then([&] { GetWindowRect(GetActiveWindow(), &r); });
    p.input().key(VK_RETURN);
    MessageBox(HWND(), text, "Box", MB_OK | MB_ICONHAND);
    return r;
  };
  RECT one = box_rect("Short.");
  RECT feeds = box_rect("Short.\n\nTwo lines further down.");
  RECT wide = box_rect(
      "A long text that does not fit on one line of the box and so is wrapped into several lines, the box "
      "growing downwards and never past the width that a message box may take on this screen.");
  for (const RECT& r : {one, feeds, wide}) {
    // The sum of the edges is twice the centre. One pixel is allowed for halving an odd remainder:
    // a box 301 wide starts at 249 and ends at 550, which sums to 799.
    EXPECT_LE(std::abs((r.left + r.right) - 800), 1);
    EXPECT_LE(std::abs((r.top + r.bottom) - 600), 1);
  }
  EXPECT_GT(feeds.bottom - feeds.top, one.bottom - one.top);  // the line feeds are kept
  EXPECT_GT(wide.bottom - wide.top, one.bottom - one.top);    // wrapped, not one long line
  // The text wraps at 500 pixels here; the other 100 leave room for the icon, the margins and the
  // frame.
  EXPECT_LE(wide.right - wide.left, 800 * 5 / 8 + 100);
}

// Long words and long texts: the box, its text and its button stay on a 1024 x 768 screen, and the text
// wraps at five eighths of the screen's width.
TEST(MessageBox, LongPathsAndTextsStayOnTheScreen) {
  // The path has no space to wrap at, so a line can only end inside the word.
  std::string path = "C:\\WINDOWS";
  while (path.size() < 180) path += "\\PICTURES";
  path += "\\LARK.BMP";
  std::string huge = "C:";
  while (huge.size() < 12000) huge += "\\FOLDER";
  std::string many_lines;
  for (int i = 0; i < 200; ++i) many_lines += "Line " + std::to_string(i) + "\n";
  struct Row {
    const char* name;
    std::string text;
    std::string caption;
    bool wraps;  // the text takes more than one line
  };
  const Row rows[] = {
      {"a path of 191 characters", "Can't open file '" + path + "'", "Error", true},
      {"a path longer than the screen holds", huge, "Error", true},
      {"more lines than the screen holds", many_lines, "Error", true},
      {"a caption longer than the screen", "Short.", std::string(400, 'W'), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DialogPlatform p({1024, 768});
    RECT box{}, ok{}, text{};
    p.input().then([&] {
      HWND b = GetActiveWindow();
      GetWindowRect(b, &box);
      GetWindowRect(GetDlgItem(b, IDOK), &ok);
      // 0xFFFF is the id that box_layout gives the text control; the icon has its own.
      GetWindowRect(GetDlgItem(b, 0xFFFF), &text);
    });
    p.input().key(VK_RETURN);
    EXPECT_EQ(MessageBox(HWND(), row.text.c_str(), row.caption.c_str(), MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, 1024);
    EXPECT_LE(box.bottom, 768);
    for (const RECT& r : {ok, text}) {
      EXPECT_GE(r.left, box.left);
      EXPECT_GE(r.top, box.top);
      EXPECT_LE(r.right, box.right);
      EXPECT_LE(r.bottom, box.bottom);
    }
    EXPECT_LE(text.right - text.left, 1024 * 5 / 8);
    EXPECT_LE(text.bottom, ok.top) << "the text ends above the button";
    if (row.wraps) {
      // More than 20 pixels stands for more than one line of the box's small font.
      EXPECT_GT(text.bottom - text.top, 20);
    }
    EXPECT_LE(std::abs((box.left + box.right) - 1024), 1) << "centred";
  }
}

// A hook is a plain function pointer and cannot capture, so the test hands its vector over through
// this global. It must be set before the hook is installed and stay set until the hook is removed.
std::vector<int>* g_codes = nullptr;
// Returning 0 lets the message go on to the box; a nonzero result would swallow the Enter that
// closes it.
LRESULT CALLBACK code_hook(int code, WPARAM, LPMSG) {
  g_codes->push_back(code);
  return 0;
}

TEST(MessageBox, MessageFilterHookRunsWithTheMessageBoxCode) {
  DialogPlatform p;
  std::vector<int> codes;
  g_codes = &codes;
  SetWindowsHook(WH_MSGFILTER, code_hook);
  p.input().key(VK_RETURN);
  EXPECT_EQ(MessageBox(HWND(), "Hook", "Box", MB_OK), IDOK);
  UnhookWindowsHook(WH_MSGFILTER, code_hook);
  g_codes = nullptr;
  // The loop below would pass on an empty list, so this check proves that the hook ran at all.
  ASSERT_FALSE(codes.empty());
  for (int c : codes) EXPECT_EQ(c, MSGF_MESSAGEBOX);
}

}  // namespace
}  // namespace platform::user
