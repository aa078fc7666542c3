// The control menu of the saver's dialogs, headless: the configuration dialog's menu as it shows
// and its Close ending the dialog as Cancel does, and the unlock dialog's greyed Close refused.

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/saver_scenario_support.h"

namespace {

using saver_scenario::RunResult;

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x808080, kSelection = 0x000080;

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The rectangle of the first window of `cls` the trace shows created.
Box RectOf(const RunResult& r, const std::string& cls) {
  Box b;
  for (const std::string& l : r.With("class=\"" + cls + "\" rect=")) {
    std::sscanf(l.substr(l.find("rect=")).c_str(), "rect=%d,%d,%d,%d", &b.left, &b.top, &b.right, &b.bottom);
    break;
  }
  return b;
}

// How many pixels of the colour lie in the rows from `top` to `bottom` between `left` and `right`.
int Count(const platform::Surface& s, int left, int top, int right, int bottom, uint32_t colour) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += (s.at(x, y) & 0xFFFFFF) == colour;
  return n;
}

class SaverSystemMenu : public saver_scenario::Scenario {};

TEST_F(SaverSystemMenu, TheConfigurationDialogShowsMoveAndCloseAndCloseIsCancel) {
  RunResult r = Run("wait 100\nkey Alt+Space\nwait 50\nsnapshot " + Snapshot("menu.png") +
                        "\nkey Down\nkey Enter\nwait 100\n",
                    "/c");
  EXPECT_EQ(r.code, 1) << r.Text();
  const Box dialog = RectOf(r, "#32770"), menu = RectOf(r, "#32768");
  ASSERT_GT(menu.bottom, menu.top) << r.Text();
  ASSERT_EQ(r.With("menu-shown").size(), 1u);
  EXPECT_NE(r.With("menu-shown")[0].find("items=\"Move,Close\""), std::string::npos)
      << r.With("menu-shown")[0];
  ASSERT_EQ(r.With("menu-closed").size(), 1u);
  EXPECT_NE(r.With("menu-closed")[0].find("command=0xF060"), std::string::npos) << r.With("menu-closed")[0];
  EXPECT_EQ(r.With("dialog-ended").size(), 1u) << "Close ended the dialog";
  EXPECT_TRUE(r.With("profile-write").empty()) << "as Cancel: nothing written";
  // Below the box, at the dialog's left edge within its frame.
  EXPECT_GT(menu.left, dialog.left);
  EXPECT_LT(menu.left, dialog.left + 8);
  EXPECT_GT(menu.top, dialog.top + 16);
  EXPECT_LT(menu.top, dialog.top + 30);

  platform::Surface s = ReadPng(Snapshot("menu.png"));
  const int mid = (menu.top + menu.bottom) / 2;
  // A one-pixel black border, white inside it.
  EXPECT_EQ(Count(s, menu.left, menu.top, menu.right, menu.top + 1, kBlack), menu.right - menu.left);
  EXPECT_EQ(Count(s, menu.left, menu.top, menu.left + 1, menu.bottom, kBlack), menu.bottom - menu.top);
  EXPECT_EQ(s.at(menu.right - 3, menu.bottom - 3) & 0xFFFFFF, kWhite);
  // Move, the first item, under the highlight bar with white text; Close below in black, with its key.
  EXPECT_GT(Count(s, menu.left + 1, menu.top + 1, menu.right - 1, mid, kSelection),
            (menu.right - menu.left) * (mid - menu.top) / 2);
  EXPECT_GT(Count(s, menu.left + 1, menu.top + 1, menu.right - 1, mid, kWhite), 10);
  const int centre = (menu.left + menu.right) / 2;
  EXPECT_GT(Count(s, menu.left + 1, mid, centre, menu.bottom - 1, kBlack), 10) << "Close";
  EXPECT_GT(Count(s, centre, mid, menu.right - 1, menu.bottom - 1, kBlack), 10) << "Alt+F4";
}

TEST_F(SaverSystemMenu, TheUnlockDialogsGreyedCloseIsRefused) {
  Ini("PWProtected=1\r\n", "Password=kiC\r\n");  // "abc"
  const std::string open = "wait 200\nkey a\nwait 100\n", unlock = "type abc\nkey Enter\nwait 100\n";
  // Close chosen by the keyboard, by its letter and by a click: the menu stays, and Escape leaves it.
  RunResult r = Run(open + "key Alt+Space\nwait 50\nsnapshot " + Snapshot("grey.png") +
                        "\nkey Down\nkey Enter\nkey c\nwait 50\nkey Escape\nwait 50\n" + unlock,
                    "/s");
  EXPECT_EQ(r.code, 0) << r.Text();
  const Box menu = RectOf(r, "#32768");
  ASSERT_GT(menu.bottom, menu.top) << r.Text();
  ASSERT_EQ(r.With("menu-closed").size(), 1u) << r.Text();
  EXPECT_NE(r.With("menu-closed")[0].find("command=0x0000"), std::string::npos) << r.With("menu-closed")[0];
  EXPECT_EQ(r.With("dialog-ended").size(), 1u) << "the dialog stayed until the password";
  EXPECT_NE(r.With("dialog-ended")[0].find("result=1"), std::string::npos);
  // Close shows grey: grey text and no black in its row, which the highlight has not reached.
  platform::Surface s = ReadPng(Snapshot("grey.png"));
  const int mid = (menu.top + menu.bottom) / 2;
  EXPECT_GT(Count(s, menu.left + 1, mid, menu.right - 1, menu.bottom - 1, kGrey), 10);
  EXPECT_EQ(Count(s, menu.left + 1, mid, menu.right - 1, menu.bottom - 1, kBlack), 0);

  // A double click on the box (just above the menu's left end: the dialog is centred after it is
  // created) sends Close, which the dialog swallows.
  char box[32];
  std::snprintf(box, sizeof box, "%d %d", menu.left + 4, menu.top - 8);
  r = Run(open + "dblclick " + box + "\nwait 50\n" + unlock, "/s");
  EXPECT_EQ(r.code, 0) << r.Text();
  ASSERT_EQ(r.With("menu-closed").size(), 1u) << r.Text();
  EXPECT_NE(r.With("menu-closed")[0].find("command=0xF060"), std::string::npos);
  ASSERT_EQ(r.With("dialog-ended").size(), 1u);
  EXPECT_NE(r.With("dialog-ended")[0].find("result=1"), std::string::npos)
      << "still unlocked by the password";
}

}  // namespace
