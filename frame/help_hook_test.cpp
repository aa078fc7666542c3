/*
 * Feeds hand-built messages straight to the hook procedure, then drains the message queue to see
 * which windows received HelpMessage. The fixture installs the hook before each test and checks
 * HelpMessage right after, since both the posts and the queue filter depend on that value.
 */
#include "frame/help_hook.h"

#include <gtest/gtest.h>

#include "frame/entry.h"
#include "frame/exports.h"
#include "tests/saver_test_support.h"

namespace {

class HelpHook : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHelpHook(ModuleInstance);
    ASSERT_NE(HelpMessage, 0u);
    // Registered window messages lie in 0xC000 to 0xFFFF; a lower value could collide with system
    // or class-private messages.
    ASSERT_GE(HelpMessage, 0xC000u);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = ModuleInstance;
    wc.lpszClassName = "HookTestWindow";
    ASSERT_TRUE(RegisterClass(&wc));
    dialog = CreateWindow("HookTestWindow", "dialog", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, HWND(),
                          HMENU(), ModuleInstance, nullptr);
    // The edit sits two levels below the dialog, so a post to its immediate parent would reach the
    // group and fail the test.
    group = CreateWindow("HookTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, dialog, HMENU(1),
                         ModuleInstance, nullptr);
    edit = CreateWindow("HookTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, group, HMENU(2),
                        ModuleInstance, nullptr);
    ASSERT_TRUE(dialog && group && edit);
  }
  void TearDown() override { RemoveHelpHook(); }

  // The windows to which HelpMessage was posted.
  std::vector<HWND> HelpPostedTo() {
    std::vector<HWND> targets;
    MSG msg;
    // PeekMessage returns at once on an empty queue; the cap ends the loop even if dispatching
    // keeps producing messages.
    for (int i = 0; i < 1000 && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE); ++i) {
      if (msg.message == HelpMessage)
        targets.push_back(msg.hwnd);
      else
        DispatchMessage(&msg);
    }
    return targets;
  }

  saver_testing::SaverPlatform sp;
  HWND dialog, group, edit;
};

TEST_F(HelpHook, F1InADialogControlGoesToTheTopLevelWindow) {
  MSG f1{edit, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
  EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(MSGF_DIALOGBOX, 0, &f1), 1) << "the dialog does not see the key";
  // Comparing the whole list also catches a second post or one to the edit.
  EXPECT_EQ(HelpPostedTo(), std::vector<HWND>{dialog});
}

TEST_F(HelpHook, OtherMessagesAndCodesPassOn) {
  struct Row {
    const char* name;
    int code;
    MSG msg;
  };
  // Each row departs from the handled F1 case in one respect.
  const Row rows[] = {
      {"Alt+F1 is a system key", MSGF_DIALOGBOX, {edit, WM_SYSKEYDOWN, VK_F1, 0, 0, {0, 0}}},
      {"F1 released", MSGF_DIALOGBOX, {edit, WM_KEYUP, VK_F1, 0, 0, {0, 0}}},
      {"another key", MSGF_DIALOGBOX, {edit, WM_KEYDOWN, VK_F2, 0, 0, {0, 0}}},
      {"F1 in a menu", MSGF_MENU, {edit, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}}},
      {"F1 in a message box", MSGF_MESSAGEBOX, {edit, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}}},
      {"F1 without a window", MSGF_DIALOGBOX, {HWND(), WM_KEYDOWN, VK_F1, 0, 0, {0, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MSG msg = row.msg;
    EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(row.code, 0, &msg), 0);
    // This also empties the queue for the next row.
    EXPECT_TRUE(HelpPostedTo().empty());
  }
}

}  // namespace
