// The system menu of a dialog as Windows 3.1 runs it: it drops below the control-menu box on a
// press there or Alt+Space, offers Move and Close, answers the arrows, the mnemonics, Enter and
// Escape, refuses what the window greyed, closes on a press elsewhere, and sends its choice to the
// window as WM_SYSCOMMAND; a double click on the box closes the window, and Move moves it by the
// keyboard.

#include <gtest/gtest.h>

#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_test_support.h"
#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

using namespace dialog_testing;

struct Seen {
  HWND dialog;
  bool grey_close = false;
  std::vector<WPARAM> system_commands;  // SC_MOVE and SC_CLOSE, as the dialog procedure saw them
  std::vector<int> commands;            // BN_CLICKED ids
};
Seen* g_seen = nullptr;

BOOL CALLBACK menu_test_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Seen& s = *g_seen;
  switch (message) {
    case WM_INITDIALOG:
      s.dialog = dialog;
      if (s.grey_close)
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
      return TRUE;
    case WM_SYSCOMMAND:
      if (wParam == SC_MOVE || wParam == SC_CLOSE) s.system_commands.push_back(wParam);
      return FALSE;
    case WM_COMMAND:
      if (HIWORD(lParam) == BN_CLICKED) {
        s.commands.push_back(static_cast<int16_t>(wParam));
        EndDialog(dialog, static_cast<int16_t>(wParam));
      }
      return TRUE;
    default:
      return FALSE;
  }
}

std::vector<uint8_t> dialog_template() {
  TemplateBuilder b(kDialogStyle, 40, 40, 160, 80, "Menu");
  b.item(50, 4, 80, 12, 101, WS_BORDER | WS_TABSTOP, kEdit, "");
  b.item(10, 50, 40, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, kButton, "OK");
  b.item(60, 50, 40, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, kButton, "Cancel");
  return b.bytes();
}

Rect rect_of(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return {r.left, r.top, r.right, r.bottom};
}

// One dialog run: a platform of its own, what the dialog saw, and the script's helpers.
struct MenuRun {
  DialogPlatform p;
  Seen seen;
  explicit MenuRun(bool grey_close = false) {
    g_seen = &seen;
    seen.grey_close = grey_close;
  }
  ~MenuRun() { g_seen = nullptr; }
  ScriptedInput& in() { return p.input(); }
  int run() {
    return dialog_box_indirect(HINSTANCE(), dialog_template(), HWND(), menu_test_proc, 0, "2001", true);
  }
  // A point on the dialog's control-menu box.
  Point box() {
    Rect r = rect_of(seen.dialog);
    Point at{r.left + 8, r.top + 8};
    EXPECT_EQ(SendMessage(seen.dialog, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)), HTSYSMENU);
    return at;
  }
  bool menu_shows() { return state().shown_menu.has_value(); }
  // A point on the item at `index` of the menu showing (both items are alike in height).
  Point item(int index) {
    Rect r = rect_of(state().shown_menu->popup);
    const int item_height = (r.height() - 2) / 2;
    return {r.left + 10, r.top + 1 + item_height * index + item_height / 2};
  }
  void open_by_click() {
    in().then([this] { in().click(box()); });
  }
  void open_by_keyboard() { in().with(VK_MENU, VK_SPACE); }
  // Ends the dialog from the script, unless it ended already.
  void end_dialog() {
    in().then([this] {
      if (find_dialog(seen.dialog)) EndDialog(seen.dialog, 5);
      PostMessage(seen.dialog, WM_NULL, 0, 0);
    });
  }
  std::string shown_line() {
    return "menu-shown window=" + std::to_string(seen.dialog.value) + " items=\"Move,Close\"";
  }
  std::string closed_line(UINT command) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", command);
    return "menu-closed window=" + std::to_string(seen.dialog.value) + " command=" + text;
  }
};

TEST(SystemMenu, OpensBelowTheBoxOnAPressThereOrAltSpace) {
  struct Row {
    const char* name;
    bool by_click;
    bool focus_on_dialog;
    int selected;  // the keyboard starts on the first item, the pointer on none
  };
  for (const Row& row : {Row{"a press on the box", true, false, -1},
                         Row{"Alt+Space in the focused edit (it passes to the dialog)", false, false, 0},
                         Row{"Alt+Space with the focus on the dialog", false, true, 0}}) {
    SCOPED_TRACE(row.name);
    MenuRun t;
    if (row.focus_on_dialog) t.in().then([&] { SetFocus(t.seen.dialog); });
    if (row.by_click)
      t.open_by_click();
    else
      t.open_by_keyboard();
    Rect dialog, popup;
    int selected = -2;
    t.in().then([&] {
      ASSERT_TRUE(t.menu_shows());
      dialog = rect_of(t.seen.dialog);
      popup = rect_of(state().shown_menu->popup);
      selected = state().shown_menu->selected;
      EXPECT_TRUE(IsWindowVisible(state().shown_menu->popup));
      EXPECT_EQ(GetActiveWindow(), t.seen.dialog) << "the menu leaves the activation to its window";
    });
    t.in().key(VK_ESCAPE);
    t.in().then([&] { EXPECT_FALSE(t.menu_shows()); });
    t.end_dialog();
    EXPECT_EQ(t.run(), 5) << "Escape closes the menu, not the dialog";
    // Below the box: the menu's top border on the caption's bottom line, its left on the box's.
    NonClient nc = non_client_of(kDialogStyle, 0, false);
    EXPECT_EQ(popup.left, dialog.left + nc.border + nc.frame);
    EXPECT_EQ(popup.top, dialog.top + nc.border + nc.frame + nc.caption - 1);
    EXPECT_EQ(selected, row.selected);
    EXPECT_EQ(t.p.trace("menu-shown"), std::vector<std::string>{t.shown_line()});
    EXPECT_EQ(t.p.trace("menu-closed"), std::vector<std::string>{t.closed_line(0)});
    EXPECT_TRUE(t.seen.system_commands.empty());
  }
}

TEST(SystemMenu, KeysChooseAndTheChoiceIsSentAsASystemCommand) {
  struct Row {
    const char* name;
    std::vector<uint16_t> keys;  // after Alt+Space
    UINT command;                // 0: none
  };
  const Row rows[] = {
      {"Enter on the first item", {VK_RETURN, VK_RETURN}, SC_MOVE},  // the second Enter ends the move
      {"Down, Enter", {VK_DOWN, VK_RETURN}, SC_CLOSE},
      {"Down twice wraps to Move", {VK_DOWN, VK_DOWN, VK_RETURN, VK_RETURN}, SC_MOVE},
      {"Up wraps to Close", {VK_UP, VK_RETURN}, SC_CLOSE},
      {"C, Close's letter", {'C'}, SC_CLOSE},
      {"M, Move's letter", {'M', VK_RETURN}, SC_MOVE},
      {"Escape", {VK_ESCAPE}, 0},
      {"a letter no item has leaves the menu open", {'X', VK_ESCAPE}, 0},
      {"Alt pressed again leaves the menu", {VK_MENU}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MenuRun t;
    t.open_by_keyboard();
    for (uint16_t k : row.keys) t.in().key(k);
    t.end_dialog();
    const int result = t.run();
    EXPECT_EQ(t.p.trace("menu-closed"), std::vector<std::string>{t.closed_line(row.command)});
    std::vector<WPARAM> expected;
    if (row.command) expected.push_back(row.command);
    EXPECT_EQ(t.seen.system_commands, expected);
    // Close ends the dialog as Cancel does.
    EXPECT_EQ(result, row.command == SC_CLOSE ? IDCANCEL : 5);
  }
}

TEST(SystemMenu, AGreyedCloseIsShownButRefused) {
  struct Row {
    const char* name;
    std::function<void(MenuRun&)> choose_close;
  };
  const Row rows[] = {
      {"Down, Enter", [](MenuRun& t) { t.in().key(VK_DOWN), t.in().key(VK_RETURN); }},
      {"its letter", [](MenuRun& t) { t.in().key('C'); }},
      {"a click on it", [](MenuRun& t) { t.in().then([&t] { t.in().click(t.item(1)); }); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MenuRun t(true);
    t.open_by_keyboard();
    row.choose_close(t);
    bool still_shown = false;
    UINT state_shown = 0;
    t.in().then([&] {
      still_shown = t.menu_shows();
      if (still_shown) state_shown = state().menus.get(state().shown_menu->menu)->items[1].state;
    });
    t.in().key(VK_ESCAPE);
    t.end_dialog();
    EXPECT_EQ(t.run(), 5);
    EXPECT_TRUE(still_shown) << "refusing keeps the menu open";
    EXPECT_EQ(state_shown, UINT(MF_GRAYED | MF_DISABLED));
    EXPECT_TRUE(t.seen.system_commands.empty());
    EXPECT_EQ(t.p.trace("menu-closed"), std::vector<std::string>{t.closed_line(0)});
  }
}

TEST(SystemMenu, PressesOnTheMenuAndElsewhere) {
  struct Row {
    const char* name;
    bool grey_close;
    std::function<void(MenuRun&)> then;  // after the press that opened the menu
    UINT command;
    int result;
  };
  const Row rows[] = {
      {"a click on Close closes the dialog as Cancel", false,
       [](MenuRun& t) { t.in().then([&t] { t.in().click(t.item(1)); }); }, SC_CLOSE, IDCANCEL},
      {"a press elsewhere closes the menu and goes no further", false,
       [](MenuRun& t) {
         t.in().then([&t] {
           Rect r = rect_of(GetDlgItem(t.seen.dialog, IDOK));
           t.in().click({r.left + 3, r.top + 3});
         });
       },
       0, 5},
      {"the application losing the keyboard closes the menu", false,
       [](MenuRun& t) { t.in().then([&t] {
                          t.in().mouse(backend::EventKind::FocusLost, {0, 0});
                        }); }, 0, 5},
      {"a double click on the box closes the dialog as Cancel", false,
       [](MenuRun& t) { t.in().then([&t] { t.in().click(t.box()); }); }, SC_CLOSE, IDCANCEL},
      {"a double click on the box of a greyed Close does nothing", true,
       [](MenuRun& t) { t.in().then([&t] { t.in().click(t.box()); }); }, SC_CLOSE, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MenuRun t(row.grey_close);
    t.open_by_click();
    row.then(t);
    t.in().then([&] { EXPECT_FALSE(t.menu_shows()); });
    t.end_dialog();
    EXPECT_EQ(t.run(), row.result);
    EXPECT_EQ(t.p.trace("menu-closed"), std::vector<std::string>{t.closed_line(row.command)});
    EXPECT_TRUE(t.seen.commands.empty() || t.seen.commands == std::vector<int>{IDCANCEL})
        << "the press that closed the menu clicked nothing";
  }
}

TEST(SystemMenu, MoveMovesTheDialogByTheKeyboard) {
  struct Row {
    const char* name;
    std::vector<uint16_t> keys;  // after choosing Move
    Point moved;
  };
  for (const Row& row : {Row{"arrows, then Enter", {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {16, 8}},
                         Row{"left and up", {VK_LEFT, VK_UP, VK_UP, VK_RETURN}, {-8, -16}},
                         Row{"Escape puts it back", {VK_RIGHT, VK_DOWN, VK_ESCAPE}, {0, 0}}}) {
    SCOPED_TRACE(row.name);
    MenuRun t;
    Rect before, during, after;
    t.in().then([&] { before = rect_of(t.seen.dialog); });
    t.open_by_keyboard();
    t.in().key('M');
    t.in().key(VK_RIGHT);
    t.in().then([&] { during = rect_of(t.seen.dialog); });
    t.in().key(VK_LEFT);
    for (uint16_t k : row.keys) t.in().key(k);
    t.in().then([&] { after = rect_of(t.seen.dialog); });
    t.in().key(VK_ESCAPE);  // now the dialog's Cancel: the move has ended
    EXPECT_EQ(t.run(), IDCANCEL);
    EXPECT_EQ(during.left, before.left + 8) << "the dialog moves with each arrow";
    EXPECT_EQ(after.left, before.left + row.moved.x);
    EXPECT_EQ(after.top, before.top + row.moved.y);
    EXPECT_EQ(after.width(), before.width());
  }
}

}  // namespace
}  // namespace platform::user
