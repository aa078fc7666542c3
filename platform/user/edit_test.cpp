// The EDIT control in a dialog: password fields show asterisks only, EM_LIMITTEXT refuses what
// passes it, the notifications come in Windows' order, and the editing keys.

#include <gtest/gtest.h>

#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_test_support.h"

namespace platform::user {
namespace {

using namespace dialog_testing;

// Shared between a test and edit_dialog_proc. A test sets limit and initial before the dialog
// opens, and the procedure fills in the dialog handle and the notifications while it runs.
struct EditSeen {
  HWND dialog;
  std::vector<WORD> notifications;  // of edit 107
  UINT limit = 0;                   // posted in WM_INITDIALOG when nonzero
  const char* initial = nullptr;
};
// Lets the plain callback reach the current test's record. It must be set before a dialog opens,
// because edit_dialog_proc dereferences it without a check.
EditSeen* g_edit = nullptr;

BOOL CALLBACK edit_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    g_edit->dialog = dialog;
    // Posted, not sent, so the limit takes effect only once the queue is read after this procedure
    // has returned. The limit test needs it to arrive before the 21st typed character.
    if (g_edit->limit) PostMessage(GetDlgItem(dialog, 107), EM_LIMITTEXT, g_edit->limit, 0);
    if (g_edit->initial) SetDlgItemText(dialog, 107, g_edit->initial);
    // Setting the initial text can itself raise EN_UPDATE and EN_CHANGE. Clearing here leaves only
    // what happens after initialization, beginning with the EN_SETFOCUS that follows when TRUE
    // lets the dialog manager set the focus.
    g_edit->notifications.clear();
    return TRUE;
  }
  // The 16-bit message layout: wParam is the control's id alone, and the notification code is the
  // high word of lParam.
  if (message == WM_COMMAND && wParam == 107) g_edit->notifications.push_back(HIWORD(lParam));
  return FALSE;
}

// The edit is the first tab stop, so it has the focus when the dialog opens and typed keys go to
// it. OK is the second, which gives Tab and the star test somewhere else to put the focus.
std::vector<uint8_t> edit_dialog(DWORD edit_style) {
  TemplateBuilder b(kDialogStyle, 10, 10, 170, 60, "Edit");
  b.item(71, 5, 80, 14, 107, WS_BORDER | WS_TABSTOP | edit_style, kEdit, "");
  b.item(31, 30, 40, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, kButton, "OK");
  return b.bytes();
}

struct EditTest : ::testing::Test {
  DialogPlatform p;
  EditSeen seen;
  EditTest() { g_edit = &seen; }
  ~EditTest() override { g_edit = nullptr; }
  ScriptedInput& in() { return p.input(); }
  // Adds a closing step to whatever the test has scripted, then runs the dialog until that step
  // ends it. The text has to be read inside the step, since the edit no longer exists once
  // dialog_box_indirect returns. A script that ran dry would mean the dialog was still waiting for
  // input.
  std::string run(DWORD style) {
    std::string text;
    in().then([&] {
      // Holds 63 characters and the terminator; the longest text used with it is 40 characters.
      char buffer[64] = {};
      GetDlgItemText(seen.dialog, 107, buffer, sizeof buffer);
      text = buffer;
      EndDialog(seen.dialog, 0);
      // EndDialog only marks the dialog as finished. The empty message gives the message loop
      // something to take, after which it can notice the mark.
      PostMessage(seen.dialog, WM_NULL, 0, 0);
    });
    dialog_box_indirect(HINSTANCE(), edit_dialog(style), HWND(), edit_dialog_proc, 0, "edit", false);
    EXPECT_FALSE(in().ran_dry);
    return text;
  }
};

TEST_F(EditTest, PasswordShowsAsterisksAndGivesTheProgramTheText) {
  in().type("Secret");
  EXPECT_EQ(run(ES_PASSWORD), "Secret");
  std::vector<std::string> shown = p.trace("control");
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().find("text=\"******\""), std::string::npos) << shown.back();
  // The typed text may not appear in the trace of any component, not just the control's. Searching
  // for the inner letters also catches a copy that lost or changed its first or last letter.
  for (const std::string& line : p.platform.trace.lines()) {
    EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("ecre"), std::string::npos) << line;
  }
}

// What the field shows, with the focus moved away (no caret): a password's asterisks are separate
// stars of the font's size, one per character, and the text starts a small margin inside the field.
TEST_F(EditTest, PasswordStarsAreDistinctAndTheTextKeepsASmallMargin) {
  struct Row {
    const char* name;
    DWORD style;
    const char* typed;
    int stars;  // separate stars to count in the middle of the field, or 0 for plain text
  };
  const Row rows[] = {
      {"a password of one", ES_PASSWORD, "a", 1},
      {"a password of twenty", ES_PASSWORD, "abcdefghijklmnopqrst", 20},
      {"plain text", 0, "Hello", 0},
  };
  // Each row has its own platform and record, which hide the fixture's. g_edit therefore points at
  // the local record and is cleared before that goes out of scope.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DialogPlatform p;
    EditSeen seen;
    g_edit = &seen;
    int runs = -1, ink_rows = 0, first_ink = -1;
    p.input().type(row.typed);
    p.input().then([&] {
      HWND edit = GetDlgItem(seen.dialog, 107);
      // A caret would count as ink, so the focus moves to OK first; UpdateWindow then repaints the
      // field before its pixels are read.
      SetFocus(GetDlgItem(seen.dialog, IDOK));
      UpdateWindow(edit);
      RECT c;
      GetClientRect(edit, &c);
      HDC dc = GetDC(edit);
      auto ink = [&](int x, int y) { return GetPixel(dc, x, y) != RGB(255, 255, 255); };
      int widest = -1;
      for (int y = 0; y < c.bottom; ++y) {
        int n = 0;
        bool in_run = false;
        for (int x = 0; x < c.right; ++x) {
          // Counts the separate runs of ink in one pixel row: a run starts where ink follows a
          // white pixel. Stars that touched would merge their runs and lower the count.
          if (ink(x, y) && !in_run) ++n;
          in_run = ink(x, y);
          if (ink(x, y) && (first_ink < 0 || x < first_ink)) first_ink = x;
        }
        if (n) ++ink_rows;
        widest = std::max(widest, n);
      }
      // The row with the most runs is the one compared: 3 for one star, 60 for twenty.
      runs = widest;
      ReleaseDC(edit, dc);
      EndDialog(seen.dialog, 0);
      PostMessage(seen.dialog, WM_NULL, 0, 0);
    });
    dialog_box_indirect(HINSTANCE(), edit_dialog(row.style), HWND(), edit_dialog_proc, 0, "edit", false);
    EXPECT_FALSE(p.input().ran_dry);
    if (row.stars) {
      EXPECT_EQ(runs, 3 * row.stars) << "the rows through the arms show three dots of each star";
      EXPECT_GE(ink_rows, 5) << "as tall as the font's small letters";
    }
    // first_ink is the leftmost inked column over all rows. It stays -1 when nothing was drawn, so
    // this check fails for a blank field too.
    EXPECT_GE(first_ink, 1) << "a margin inside the field";
    EXPECT_LE(first_ink, 3) << "a small one";
    g_edit = nullptr;
  }
}

// The letters a to u are 21 characters. With a limit of 20 the u is dropped, and that single
// refusal gives exactly one beep and one EN_MAXTEXT.
TEST_F(EditTest, LimitTextRefusesThe21stCharacterWithABeep) {
  seen.limit = 20;
  in().type("abcdefghijklmnopqrstu");
  EXPECT_EQ(run(ES_PASSWORD), "abcdefghijklmnopqrst");
  EXPECT_EQ(p.trace("beep").size(), 1u);
  EXPECT_EQ(std::count(seen.notifications.begin(), seen.notifications.end(), EN_MAXTEXT), 1);
}

// The style has no ES_AUTOHSCROLL, yet all 40 characters must come back.
TEST_F(EditTest, WithoutALimitTakesLongText) {
  std::string long_text(40, 'x');
  in().type(long_text);
  EXPECT_EQ(run(0), long_text);
}

// In order: opening the dialog gives EN_SETFOCUS, the letter EN_UPDATE and EN_CHANGE, and Tab
// EN_KILLFOCUS. The program's SetDlgItemText then raises the last pair although the field no
// longer has the focus.
TEST_F(EditTest, NotificationsComeInWindowsOrder) {
  in().type("a");
  in().key(VK_TAB);
  in().then([&] { SetDlgItemText(seen.dialog, 107, "zz"); });
  run(0);
  EXPECT_EQ(seen.notifications,
            (std::vector<WORD>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_KILLFOCUS, EN_UPDATE, EN_CHANGE}));
}

TEST_F(EditTest, EditingKeys) {
  in().type("abcd");
  in().key(VK_HOME);
  in().key(VK_DELETE);  // bcd
  in().key(VK_RIGHT);
  in().type("X");  // bXcd
  // End puts the caret at 4 and Back removes the d, leaving it at 3. Two Lefts bring it to 1, so
  // the last Back removes the b in front of it and not the X.
  in().key(VK_END);
  in().key(VK_BACK);  // bXc
  in().key(VK_LEFT);
  in().key(VK_LEFT);
  in().key(VK_BACK);  // Xc
  EXPECT_EQ(run(0), "Xc");
}

// If the focus only placed a caret, the result would be "750" or "507"; "7" alone shows that the
// whole text was selected.
TEST_F(EditTest, FocusByTheKeyboardSelectsAllSoTypingReplaces) {
  seen.initial = "50";
  in().type("7");
  EXPECT_EQ(run(0), "7");
}

TEST_F(EditTest, ClickPlacesTheCaretWithoutSelecting) {
  seen.initial = "50";
  // The field's screen rectangle is known only while the dialog is open, so the click is worked
  // out inside a step. The click must also drop the selection made by the initial focus, or the
  // typed 1 would replace "50".
  in().then([&] {
    RECT r;
    GetWindowRect(GetDlgItem(seen.dialog, 107), &r);
    // Far right of the field: after the text.
    in().click({r.right - 4, (r.top + r.bottom) / 2});
    in().type("1");
  });
  EXPECT_EQ(run(0), "501");
}

}  // namespace
}  // namespace platform::user

namespace platform::user {
namespace {

TEST_F(EditTest, ModifyFlagAndPasswordCharacter) {
  // Starting at -1 tells a step that never ran from a real flag of 0 or 1.
  LRESULT modified_after_set = -1, modified_after_typing = -1;
  in().then([&] {
    SendDlgItemMessage(seen.dialog, 107, EM_SETPASSWORDCHAR, '#', 0);
    // Setting the text from the program clears the modify flag, and typing sets it again. The
    // field also starts empty, so the final trace shows exactly two '#' for "ab".
    SetDlgItemText(seen.dialog, 107, "");
    modified_after_set = SendDlgItemMessage(seen.dialog, 107, EM_GETMODIFY, 0, 0);
  });
  in().type("ab");
  in().then([&] { modified_after_typing = SendDlgItemMessage(seen.dialog, 107, EM_GETMODIFY, 0, 0); });
  EXPECT_EQ(run(ES_PASSWORD), "ab");
  EXPECT_EQ(modified_after_set, 0);
  EXPECT_EQ(modified_after_typing, 1);
  EXPECT_NE(p.trace("control").back().find("text=\"##\""), std::string::npos) << p.trace("control").back();
}

}  // namespace
}  // namespace platform::user

namespace platform::user {
namespace {

TEST_F(EditTest, DraggingSelectsSoTypingReplacesTheSelection) {
  seen.initial = "abcdef";
  in().then([&] {
    RECT r;
    GetWindowRect(GetDlgItem(seen.dialog, 107), &r);
    int y = (r.top + r.bottom) / 2;
    // One event object is reused for the whole drag; steps keeps a copy of it at each push_back,
    // so later changes to pos and kind don't alter earlier steps.
    backend::Event e;
    e.pos = {r.right - 4, y};  // after the text
    e.kind = backend::EventKind::PointerMove;
    in().steps.push_back(e);
    e.kind = backend::EventKind::ButtonDown;
    in().steps.push_back(e);
    // Moving with the button held extends the selection from the end of the text back to its
    // start. Had the drag only moved the caret, typing would give "Zabcdef".
    e.pos = {r.left + 1, y};  // to its start
    e.kind = backend::EventKind::PointerMove;
    in().steps.push_back(e);
    e.kind = backend::EventKind::ButtonUp;
    in().steps.push_back(e);
    in().type("Z");
  });
  EXPECT_EQ(run(0), "Z");
}

}  // namespace
}  // namespace platform::user
