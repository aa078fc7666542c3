#include "frame/saver_default_proc.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "frame/entry.h"
#include "platform/kernel/proc_instances.h"
#include "tests/saver_test_support.h"

namespace {

// A saver window whose procedure is the default behaviour alone, on a 1024 x 768 screen.
class SaverDefault : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadSaverStrings();
    WNDCLASS wc{};
    wc.lpfnWndProc = SaverDefaultProc;
    wc.hInstance = ModuleInstance;
    wc.lpszClassName = "SaverDefaultTest";
    ASSERT_TRUE(RegisterClass(&wc));
    window = CreateWindowEx(WS_EX_TOPMOST, "SaverDefaultTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
                            HWND(), HMENU(), ModuleInstance, nullptr);
    ASSERT_TRUE(window);
    SaverWindow = window;
    // The platform moves the pointer onto the window that appeared under it, which takes the first
    // reference; each test starts from a clean state instead and sends its own messages.
    Drain();
    ResetSaverDefaultStateForTest();
  }
  void TearDown() override { platform::kernel::fail_proc_instances(false); }

  // Takes every pending message off the queue; WM_CLOSE and WM_QUIT are noted and not dispatched,
  // the rest (painting) is.
  void Drain() {
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_CLOSE && msg.hwnd == window)
        closePosted = true;
      else if (msg.message == WM_QUIT)
        quitCode = msg.wParam;
      else
        DispatchMessage(&msg);
    }
  }
  // True when a close request went through: WM_CLOSE was posted to the saver window.
  bool ClosePosted() {
    closePosted = false;
    Drain();
    return closePosted;
  }
  void MoveTo(int x, int y) {
    SetCursorPos(x, y);
    SendMessage(window, WM_MOUSEMOVE, 0, 0);
  }
  void Protect(bool on) {
    WritePrivateProfileString(AppName, "PWProtected", on ? "1" : "0", "control.ini");
    // With protection on, no procedure instance can be made for the dialog: the check refuses.
    platform::kernel::fail_proc_instances(on);
  }

  saver_testing::SaverPlatform sp;
  HWND window;
  bool closePosted = false;
  int quitCode = -1;
};

TEST_F(SaverDefault, FirstMovementOnlyTakesTheReference) {
  MoveTo(10, 10);
  EXPECT_FALSE(ClosePosted());
  MoveTo(10, 10);
  EXPECT_FALSE(ClosePosted());
}

TEST_F(SaverDefault, FourPixelsFromTheReferenceEndTheSaver) {
  struct Row {
    int dx, dy;
    bool closes;
  };
  const Row rows[] = {{2, 1, false}, {0, -3, false}, {-1, -2, false},
                      {4, 0, true},  {-2, 2, true},  {3, -1, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.dx << ", " << row.dy);
    ResetSaverDefaultStateForTest();
    MoveTo(500, 400);
    MoveTo(500 + row.dx, 400 + row.dy);
    EXPECT_EQ(ClosePosted(), row.closes);
  }
}

TEST_F(SaverDefault, DistanceIsMeasuredFromTheFirstPosition) {
  MoveTo(500, 400);
  MoveTo(502, 400);
  MoveTo(500, 401);
  MoveTo(499, 402);  // back and forth, never 4 away
  EXPECT_FALSE(ClosePosted());
  MoveTo(502, 402);  // small steps that add up to 4
  EXPECT_TRUE(ClosePosted());
}

TEST_F(SaverDefault, DeactivationTakesTheReferenceAndTestsMovement) {
  SetCursorPos(300, 300);
  SendMessage(window, WM_ACTIVATEAPP, 0, 0);
  SendMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(ClosePosted()) << "a deactivation without movement does not end the saver";
  SendMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
  SetCursorPos(310, 300);
  SendMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_FALSE(ClosePosted()) << "an activation tests nothing";
  SendMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(ClosePosted()) << "the deactivation found the pointer 10 pixels away";
}

TEST_F(SaverDefault, InputThatEndsTheSaverAndInputThatDoesNot) {
  struct Row {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool closes;
  };
  const Row rows[] = {
      {"lone Shift", WM_KEYDOWN, VK_SHIFT, true},
      {"lone Alt", WM_SYSKEYDOWN, VK_MENU, true},
      {"left button", WM_LBUTTONDOWN, MK_LBUTTON, true},
      {"right button", WM_RBUTTONDOWN, MK_RBUTTON, true},
      {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, true},
      {"key release", WM_KEYUP, 'A', false},
      {"character", WM_CHAR, 'a', false},
      {"button release", WM_LBUTTONUP, 0, false},
      {"double click", WM_LBUTTONDBLCLK, MK_LBUTTON, false},
      {"non-client move", WM_NCMOUSEMOVE, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResetSaverDefaultStateForTest();
    SendMessage(window, row.message, row.wParam, 0);
    EXPECT_EQ(ClosePosted(), row.closes);
  }
}

TEST_F(SaverDefault, ButtonPressNudgesThePointer) {
  struct Row {
    const char* name;
    POINT press;
    POINT after;
  };
  const Row rows[] = {
      {"inside the screen: right and up", {500, 400}, {501, 399}},
      {"bottom-right corner: left and up", {1023, 767}, {1022, 766}},
      {"right edge: can move down, so right", {1023, 400}, {1024, 399}},
      {"bottom edge: can move right", {500, 767}, {501, 766}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetCursorPos(row.press.x, row.press.y);
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    POINT p;
    GetCursorPos(&p);
    // The platform keeps the pointer on the screen; SetCursorPos(1024, ...) lands on 1023.
    EXPECT_EQ(p.x, std::min<int16_t>(row.after.x, 1023));
    EXPECT_EQ(p.y, row.after.y);
    Drain();
  }
}

TEST_F(SaverDefault, SystemCommandsThatWouldCloseTheSaverAreSwallowed) {
  EXPECT_EQ(SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  EXPECT_EQ(SendMessage(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(ClosePosted());
  SendMessage(window, WM_SYSCOMMAND, SC_CLOSE | 1, 0);  // not equal: the default handling closes
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(SaverDefault, RefusesDeactivationWhileNoCheckRuns) {
  EXPECT_EQ(SendMessage(window, WM_NCACTIVATE, FALSE, 0), 0);
  EXPECT_NE(SendMessage(window, WM_NCACTIVATE, TRUE, 0), 0);
}

TEST_F(SaverDefault, HidesThePointer) {
  SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
  SendMessage(window, WM_SETCURSOR, window.value, 0);
  EXPECT_FALSE(GetCursor());
}

TEST_F(SaverDefault, DestructionPostsTheQuitMessage) {
  DestroyWindow(window);
  Drain();
  EXPECT_EQ(quitCode, 0);
}

TEST_F(SaverDefault, RefusedCheckFromAMovementTakesANewReference) {
  Protect(true);
  MoveTo(500, 400);
  MoveTo(520, 400);  // the check runs and refuses
  EXPECT_FALSE(ClosePosted());
  EXPECT_EQ(SendMessage(window, WM_NCACTIVATE, FALSE, 0), 0) << "refusing deactivation again after the check";
  Protect(false);
  MoveTo(540, 400);  // 20 from the old reference, but this only takes the new one
  EXPECT_FALSE(ClosePosted());
  MoveTo(544, 400);
  EXPECT_TRUE(ClosePosted());
}

TEST_F(SaverDefault, RefusedCheckFromAKeyKeepsTheReference) {
  MoveTo(500, 400);
  Protect(true);
  SendMessage(window, WM_KEYDOWN, 'A', 0);
  EXPECT_FALSE(ClosePosted());
  Protect(false);
  MoveTo(504, 400);
  EXPECT_TRUE(ClosePosted()) << "the old reference still counts";
}

TEST_F(SaverDefault, NoSecondCheckOnceTheSaverMayClose) {
  SendMessage(window, WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(ClosePosted());
  EXPECT_EQ(SendMessage(window, WM_KEYDOWN, 'B', 0), 0) << "every later close request returns 0";
  EXPECT_FALSE(ClosePosted());
}

}  // namespace
