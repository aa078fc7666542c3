// The dialog keyboard as Windows 3.1 has it, one row per behaviour: Tab order, groups and arrows,
// Enter and the default button, Esc, mnemonics, Space on buttons, the default button's look.

#include <gtest/gtest.h>

#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_test_support.h"

namespace platform::user {
namespace {

using namespace dialog_testing;

// Plays scripted keys into a modal dialog and compares the button clicks and the final focus with
// what is expected. keys_proc records into the Keys object that g_keys points to, so a test sets
// g_keys before it starts the dialog and clears it before that object goes away. Input is queued
// before the dialog exists; steps that need its handle are therefore wrapped in then() and read
// g_keys->dialog only when they run. The last queued step ends the dialog, after which the
// recorded results are checked.
struct Keys {
  HWND dialog;
  std::vector<int> commands;  // BN_CLICKED ids, in order
};
Keys* g_keys = nullptr;

BOOL CALLBACK keys_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    g_keys->dialog = dialog;
    // TRUE leaves the first focus to the dialog manager, which is why the scripts start on the
    // first tab stop.
    return TRUE;
  }
  // The high word of lParam is the notification code. Edit controls send WM_COMMAND too, but with
  // other codes, so typing does not add to the list.
  if (message == WM_COMMAND && HIWORD(lParam) == BN_CLICKED) {
    g_keys->commands.push_back(static_cast<int16_t>(wParam));
    return TRUE;
  }
  return FALSE;
}

// Tab order: 101, 102, OK, Cancel, 104, 105. Groups: [100 101] [102 103] [OK Cancel 104 105].
std::vector<uint8_t> keys_dialog() {
  // The static 100 and check box 103 have no WS_TABSTOP: Tab passes them by, while the arrows and
  // the mnemonic still reach 103. Edit 105 carries no WS_GROUP and so belongs to the group that OK
  // opens.
  TemplateBuilder b(kDialogStyle, 10, 10, 200, 100, "Keys");
  b.item(4, 4, 40, 10, 100, SS_LEFT | WS_GROUP, kStatic, "&Name:");
  b.item(50, 4, 80, 12, 101, WS_BORDER | WS_TABSTOP, kEdit, "");
  b.item(4, 20, 80, 10, 102, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, kButton, "&Sound");
  b.item(4, 32, 80, 10, 103, BS_AUTOCHECKBOX, kButton, "&Trip out");
  b.item(4, 60, 40, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, kButton, "OK");
  b.item(50, 60, 40, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, kButton, "Cancel");
  b.item(96, 60, 40, 14, 104, BS_PUSHBUTTON | WS_TABSTOP, kButton, "&Help");
  b.item(140, 60, 50, 12, 105, WS_BORDER | WS_TABSTOP, kEdit, "");
  return b.bytes();
}

// One case: the script is queued before the dialog starts, and `also` runs while its controls
// still exist.
struct Row {
  const char* name;
  std::function<void(ScriptedInput&)> script;
  std::vector<int> commands;
  int focus;                                   // the focus control's id afterwards
  std::function<void(HWND dialog)> also = {};  // more to check, inside the dialog
};

TEST(DialogKeyboard, Table) {
  // Starting from 101, one to six presses land on 102, OK, Cancel, 104, 105 and 101 again.
  auto tab = [](ScriptedInput& in, int n) {
    for (int i = 0; i < n; ++i) in.key(VK_TAB);
  };
  // Captures by value, because the returned check runs long after this call has ended.
  auto check_of = [](int id, UINT expected) {
    return [id, expected](HWND d) { EXPECT_EQ(IsDlgButtonChecked(d, id), expected) << "button " << id; };
  };
  const Row rows[] = {
      {"the first tab stop has the focus", [](ScriptedInput&) {}, {}, 101},
      {"Tab goes to the next tab stop", [&](ScriptedInput& in) { tab(in, 1); }, {}, 102},
      {"Tab skips controls without WS_TABSTOP", [&](ScriptedInput& in) { tab(in, 2); }, {}, IDOK},
      {"Tab wraps after the last", [&](ScriptedInput& in) { tab(in, 6); }, {}, 101},
      {"Shift+Tab from the first goes to the last",
       [](ScriptedInput& in) { in.with(VK_SHIFT, VK_TAB); },
       {},
       105},
      {"Tab skips a disabled control",
       [&](ScriptedInput& in) {
         in.then([] { EnableWindow(GetDlgItem(g_keys->dialog, 102), FALSE); });
         tab(in, 1);
       },
       {},
       IDOK},
      {"Down moves within the group",
       [&](ScriptedInput& in) {
         tab(in, 1);
         // The group is 102 and 103, positions 0 and 1: (0 + 1) % 2 = 1 gives 103. No click is
         // expected, as only automatic radio buttons are checked by the arrows.
         in.key(VK_DOWN);
       },
       {},
       103},
      {"Down wraps within the group",
       [&](ScriptedInput& in) {
         tab(in, 1);
         in.key(VK_DOWN);
         in.key(VK_DOWN);
       },
       {},
       102},
      {"Up from the first of a group goes to its last",
       [&](ScriptedInput& in) {
         tab(in, 2);
         // OK is position 0 of a group of four: (0 - 1) wraps to 3, which is edit 105.
         in.key(VK_UP);
       },
       {},
       105},
      {"Enter in an edit is the default button", [](ScriptedInput& in) { in.key(VK_RETURN); }, {IDOK}, 101},
      {"Enter on a focused push button is that button",
       [&](ScriptedInput& in) {
         // Four Tabs reach 104, whose own id goes before the dialog's default id, still OK.
         tab(in, 4);
         in.key(VK_RETURN);
       },
       {104},
       104},
      {"DM_SETDEFID moves Enter",
       [](ScriptedInput& in) {
         // The focus stays in the edit, so Enter falls back to the id that DM_GETDEFID reports.
         in.then([] { SendMessage(g_keys->dialog, DM_SETDEFID, 104, 0); });
         in.key(VK_RETURN);
       },
       {104},
       101},
      {"a disabled default button does nothing",
       [](ScriptedInput& in) {
         in.then([] { EnableWindow(GetDlgItem(g_keys->dialog, IDOK), FALSE); });
         in.key(VK_RETURN);
       },
       {},
       101},
      {"Esc is Cancel", [](ScriptedInput& in) { in.key(VK_ESCAPE); }, {IDCANCEL}, 101},
      {"Alt+letter of a label focuses the control after it",
       [&](ScriptedInput& in) {
         // Leaves 101 first, so that coming back to it proves the move. The search starts after
         // 102, wraps round to the label 100 and then takes the next control that is no label.
         tab(in, 1);
         in.with(VK_MENU, 'N');
       },
       {},
       101},
      {"Alt+letter of a check box focuses and checks it",
       [](ScriptedInput& in) { in.with(VK_MENU, 'T'); },
       {103},
       103,
       check_of(103, 1)},
      {"Alt+letter of a push button clicks it without moving the focus",
       [](ScriptedInput& in) { in.with(VK_MENU, 'H'); },
       {104},
       101},
      {"the letter alone works where the focus takes no characters",
       [&](ScriptedInput& in) {
         // A check box does not ask for characters, so WM_CHAR is tried as a mnemonic; 'h' is
         // raised to 'H' and matches "&Help".
         tab(in, 1);
         in.type("h");
       },
       {104},
       102},
      {"the letter alone is typed into an edit",
       [](ScriptedInput& in) { in.type("h"); },
       {},
       101,
       [](HWND d) { EXPECT_EQ(window_text(GetDlgItem(d, 101)), "h"); }},
      {"a disabled control's mnemonic does nothing",
       [](ScriptedInput& in) {
         // The search skips controls the keyboard cannot reach, and no other control has the
         // mnemonic T.
         in.then([] { EnableWindow(GetDlgItem(g_keys->dialog, 103), FALSE); });
         in.with(VK_MENU, 'T');
       },
       {},
       101,
       check_of(103, 0)},
      {"Space on a check box toggles it",
       [&](ScriptedInput& in) {
         tab(in, 1);
         // The dialog keyboard leaves Space to the button: it is not among the keys handled there,
         // and a blank is refused as a mnemonic.
         in.key(VK_SPACE);
       },
       {102},
       102,
       check_of(102, 1)},
      {"Space twice unchecks it",
       [&](ScriptedInput& in) {
         tab(in, 1);
         in.key(VK_SPACE);
         in.key(VK_SPACE);
       },
       {102, 102},
       102,
       check_of(102, 0)},
      {"Space on a push button clicks it",
       [&](ScriptedInput& in) {
         tab(in, 3);
         in.key(VK_SPACE);
       },
       {IDCANCEL},
       IDCANCEL},
      {"a focused push button takes the default look",
       [&](ScriptedInput& in) { tab(in, 3); },
       {},
       IDCANCEL,
       [](HWND d) {
         // Both styles are checked because the look has to move: Cancel gains it and OK loses it.
         EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
         EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
       }},
      {"the default look returns when the focus leaves the push buttons",
       [&](ScriptedInput& in) { tab(in, 5); },
       {},
       105,
       [](HWND d) {
         // The fifth Tab goes from 104 to an edit. The default id is still OK, so OK gets the look
         // back and 104 becomes plain.
         EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
         EXPECT_EQ(GetWindowLong(GetDlgItem(d, 104), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
       }},
      {"WM_NEXTDLGCTL with a handle focuses that control",
       [](ScriptedInput& in) {
         in.then(
             [] { SendMessage(g_keys->dialog, WM_NEXTDLGCTL, GetDlgItem(g_keys->dialog, IDOK).value, 1); });
       },
       {},
       IDOK},
      {"WM_NEXTDLGCTL without one goes to the next or previous tab stop",
       [](ScriptedInput& in) {
         // With lParam 0, wParam picks the direction, 0 for next and 1 for previous: 101 to 102,
         // to OK, and back to 102.
         in.then([] { SendMessage(g_keys->dialog, WM_NEXTDLGCTL, 0, 0); });
         in.then([] { SendMessage(g_keys->dialog, WM_NEXTDLGCTL, 0, 0); });
         in.then([] { SendMessage(g_keys->dialog, WM_NEXTDLGCTL, 1, 0); });
       },
       {},
       102},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DialogPlatform p;
    Keys keys;
    g_keys = &keys;
    row.script(p.input());
    int focus = 0;
    // Queued behind the row's own script, so it sees the outcome. Focus and control states must be
    // read before EndDialog, since the controls are gone once dialog_box_indirect returns.
    p.input().then([&] {
      focus = GetDlgCtrlID(GetFocus());
      if (row.also) row.also(keys.dialog);
      EndDialog(keys.dialog, 0);
      // Gives the modal loop a message to fetch after EndDialog.
      PostMessage(keys.dialog, WM_NULL, 0, 0);
    });
    dialog_box_indirect(HINSTANCE(), keys_dialog(), HWND(), keys_proc, 0, "keys", false);
    EXPECT_FALSE(p.input().ran_dry);
    EXPECT_EQ(keys.commands, row.commands);
    EXPECT_EQ(focus, row.focus);
    g_keys = nullptr;
  }
}

// The table shows that no command is sent for a disabled default button; this adds that exactly
// one beep is.
TEST(DialogKeyboard, DisabledDefaultButtonBeeps) {
  DialogPlatform p;
  Keys keys;
  g_keys = &keys;
  p.input().then([] { EnableWindow(GetDlgItem(g_keys->dialog, IDOK), FALSE); });
  p.input().key(VK_RETURN);
  p.input().then([] {
    EndDialog(g_keys->dialog, 0);
    PostMessage(g_keys->dialog, WM_NULL, 0, 0);
  });
  dialog_box_indirect(HINSTANCE(), keys_dialog(), HWND(), keys_proc, 0, "keys", false);
  EXPECT_EQ(p.trace("beep").size(), 1u);
  g_keys = nullptr;
}

}  // namespace
}  // namespace platform::user

namespace platform::user {
namespace {

TEST(DialogKeyboard, ArrowsMoveAndCheckAutomaticRadioButtons) {
  DialogPlatform p;
  Keys keys;
  g_keys = &keys;
  TemplateBuilder b(kDialogStyle, 10, 10, 120, 80, "Radio");
  // Only 201 has WS_TABSTOP and WS_GROUP. The three radio buttons form one group, which OK's
  // WS_GROUP closes, so the arrows stay among them.
  b.item(4, 4, 80, 10, 201, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, kButton, "&One");
  b.item(4, 16, 80, 10, 202, BS_AUTORADIOBUTTON, kButton, "&Two");
  b.item(4, 28, 80, 10, 203, BS_AUTORADIOBUTTON, kButton, "T&hree");
  b.item(4, 50, 40, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, kButton, "OK");
  std::vector<UINT> after_down, after_up, after_mnemonic;
  // Makes a step that appends the three check states in id order. It keeps a reference to the
  // vector, which must outlive the dialog.
  auto states = [](std::vector<UINT>& out) {
    return [&out] {
      for (int id : {201, 202, 203}) out.push_back(IsDlgButtonChecked(g_keys->dialog, id));
    };
  };
  p.input().key(VK_DOWN);
  p.input().key(VK_DOWN);
  p.input().then(states(after_down));
  p.input().key(VK_UP);
  p.input().then(states(after_up));
  // The 'h' of "T&hree" is its mnemonic. The search from 202 finds 203, focuses it and clicks it.
  p.input().with(VK_MENU, 'H');
  p.input().then(states(after_mnemonic));
  p.input().then([] {
    EndDialog(g_keys->dialog, 0);
    PostMessage(g_keys->dialog, WM_NULL, 0, 0);
  });
  dialog_box_indirect(HINSTANCE(), b.bytes(), HWND(), keys_proc, 0, "radio", false);
  // Two Downs go from 201 over 202 to 203; a single 1 shows that checking a button clears the
  // others.
  EXPECT_EQ(after_down, (std::vector<UINT>{0, 0, 1}));
  EXPECT_EQ(after_up, (std::vector<UINT>{0, 1, 0}));
  EXPECT_EQ(after_mnemonic, (std::vector<UINT>{0, 0, 1}));
  // Down, Down, Up and Alt+H click one button each. 201 is absent because getting the first focus
  // does not click it.
  EXPECT_EQ(keys.commands, (std::vector<int>{202, 203, 202, 203}));
  g_keys = nullptr;
}

}  // namespace
}  // namespace platform::user
