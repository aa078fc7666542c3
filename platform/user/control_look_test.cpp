// The Windows 3.1 look of the controls, checked by pixels at named points of the composed screen:
// the default push button's second black line, a checked box's cross, grey text when disabled, a
// password field that shows asterisks and not the letters.

#include <gtest/gtest.h>

#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_test_support.h"
#include "platform/user/user_state.h"

namespace platform::user {
namespace {

using namespace dialog_testing;

HWND g_look;
BOOL CALLBACK look_proc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    g_look = dialog;
    CheckDlgButton(dialog, 102, 1);
    SetDlgItemText(dialog, 107, "WWWWWWWW");
    SetDlgItemText(dialog, 108, "********");
    return TRUE;
  }
  return FALSE;
}

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x808080, kFace = 0xC0C0C0;

struct Shot {
  const Surface* screen;
  uint32_t at(int x, int y) const { return screen->at(x, y); }
  // How many pixels of a colour lie in a window's client area.
  int count(HWND w, uint32_t color) const {
    RECT r;
    GetClientRect(w, &r);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    int n = 0;
    for (int y = o.y; y < o.y + r.bottom; ++y)
      for (int x = o.x; x < o.x + r.right; ++x) n += at(x, y) == color;
    return n;
  }
};

TEST(ControlLook, Windows31Look) {
  DialogPlatform p;
  TemplateBuilder b(kDialogStyle, 10, 10, 200, 100, "Look");
  b.item(4, 4, 80, 12, 102, BS_AUTOCHECKBOX | WS_TABSTOP, kButton, "Checked");
  b.item(4, 20, 80, 12, 103, BS_AUTOCHECKBOX | WS_TABSTOP, kButton, "Unchecked");
  b.item(4, 36, 80, 10, 104, SS_LEFT | WS_DISABLED, kStatic, "Disabled text");
  b.item(90, 4, 80, 14, 107, ES_PASSWORD | WS_BORDER | WS_TABSTOP, kEdit, "");
  b.item(90, 24, 80, 14, 108, WS_BORDER | WS_TABSTOP, kEdit, "");
  b.item(10, 70, 40, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, kButton, "OK");
  b.item(60, 70, 40, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, kButton, "Cancel");
  p.input().then([&] {
    Shot shot{&p.platform.user->screen};
    auto origin = [](int id) {
      POINT o{0, 0};
      ClientToScreen(GetDlgItem(g_look, id), &o);
      return o;
    };
    auto size = [](int id) {
      RECT r;
      GetClientRect(GetDlgItem(g_look, id), &r);
      return r;
    };
    {
      SCOPED_TRACE("push buttons: black outline with cut corners; the default has a second line");
      POINT ok = origin(IDOK), cancel = origin(IDCANCEL);
      EXPECT_EQ(shot.at(ok.x, ok.y), kWhite);  // the corner
      EXPECT_EQ(shot.at(ok.x + 5, ok.y), kBlack);
      EXPECT_EQ(shot.at(ok.x + 5, ok.y + 1), kBlack);
      EXPECT_EQ(shot.at(cancel.x + 5, cancel.y), kBlack);
      EXPECT_EQ(shot.at(cancel.x + 5, cancel.y + 1), kWhite);  // the 3-D highlight
      RECT r = size(IDCANCEL);
      EXPECT_EQ(shot.at(cancel.x + 5, cancel.y + r.bottom - 2), kGrey);  // the 3-D shadow
      EXPECT_GT(shot.count(GetDlgItem(g_look, IDCANCEL), kFace), 0);
    }
    {
      SCOPED_TRACE("check boxes: a white square in black, crossed when checked");
      POINT on = origin(102), off = origin(103);
      RECT r = size(102);
      int mid = r.bottom / 2;
      EXPECT_EQ(shot.at(on.x + 6, on.y + (r.bottom - 12) / 2 + 6), kBlack);
      EXPECT_EQ(shot.at(off.x + 6, off.y + (r.bottom - 12) / 2 + 6), kWhite);
      EXPECT_EQ(shot.at(off.x, off.y + mid), kBlack);  // the box's left side
    }
    {
      SCOPED_TRACE("disabled static text is grey");
      HWND s = GetDlgItem(g_look, 104);
      EXPECT_GT(shot.count(s, kGrey), 10);
      EXPECT_EQ(shot.count(s, kBlack), 0);
    }
    {
      SCOPED_TRACE("a password field shows one star per letter and nothing of the letters");
      // Eight stars of eleven dots each, at the 8-point dialog font's size: none of the W's ink.
      EXPECT_EQ(shot.count(GetDlgItem(g_look, 107), kBlack), 8 * 11);
      EXPECT_GT(shot.count(GetDlgItem(g_look, 108), kBlack), 8) << "the plain field shows its text";
    }
    EndDialog(g_look, 0);
    PostMessage(g_look, WM_NULL, 0, 0);
  });
  dialog_box_indirect(HINSTANCE(), b.bytes(), HWND(), look_proc, 0, "look", false);
  EXPECT_FALSE(p.input().ran_dry);
}

}  // namespace
}  // namespace platform::user
