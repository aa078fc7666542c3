// DialogBox and its modal loop: creation from a template in dialog units, WM_INITDIALOG and the
// first focus, the owner disabled while it runs, the message-filter hook, WM_QUIT, nested loops.

#include <gtest/gtest.h>

#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_template.h"
#include "platform/user/dialog_test_support.h"

namespace platform::user {
namespace {

using namespace dialog_testing;

// What the test dialog procedures saw.
struct Seen {
  // Set by WM_INITDIALOG and kept after the window is destroyed, so a test can still compare it
  // with the traces and check that IsWindow is false.
  HWND dialog;
  int init_wparam_id = 0;  // the control WM_INITDIALOG's wParam named
  LPARAM init_lparam = 0;
  // TRUE makes create_dialog put the focus on the first tab stop; FALSE leaves the focus alone.
  BOOL init_result = TRUE;
  std::vector<int> commands;  // BN_CLICKED ids
  std::vector<std::string> order;
  std::function<void(HWND, int)> on_command;  // runs for each BN_CLICKED
  int private_messages = 0;
};
// Dialog procedures are plain function pointers, so their record reaches them through this global.
// It must be set before recording_proc runs, which uses it unchecked; a nested dialog swaps it for
// its own.
Seen* g_seen = nullptr;

constexpr UINT kPrivate = WM_USER + 77;

BOOL CALLBACK recording_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Seen& s = *g_seen;
  switch (message) {
    case WM_INITDIALOG:
      s.dialog = dialog;
      // Kept as an id because the control's handle means nothing once the dialog is gone.
      s.init_wparam_id = GetDlgCtrlID(HWND(wParam));
      s.init_lparam = lParam;
      return s.init_result;
    case WM_COMMAND:
      // BN_CLICKED is 0, so a WM_COMMAND with nothing in lParam, such as a cancel that no button
      // sent, is recorded too.
      if (HIWORD(lParam) == BN_CLICKED) {
        // The cast keeps the sign: the id 0xFFFF is recorded as -1.
        s.commands.push_back(static_cast<int16_t>(wParam));
        // May run a whole nested dialog before it returns. `s` was bound on entry, so swapping
        // g_seen meanwhile does not redirect this call.
        if (s.on_command) s.on_command(dialog, static_cast<int16_t>(wParam));
      }
      return TRUE;
    case kPrivate:
      ++s.private_messages;
      return TRUE;
    default:
      return FALSE;
  }
}

// The label has no WS_TABSTOP, so the edit, 101, is the first tab stop. Positions and sizes are in
// dialog units, not pixels.
std::vector<uint8_t> small_dialog(DWORD style = kDialogStyle, int x = 10, int y = 20) {
  TemplateBuilder b(style, x, y, 160, 80, "Small");
  b.item(4, 4, 40, 10, 100, SS_LEFT | WS_GROUP, kStatic, "&Name:");
  b.item(50, 4, 80, 12, 101, WS_BORDER | WS_TABSTOP, kEdit, "");
  b.item(10, 50, 40, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, kButton, "OK");
  b.item(60, 50, 40, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, kButton, "Cancel");
  return b.bytes();
}

// Blocks until the dialog ends, so a test queues its script first. The label counts as a number,
// hence template=2001 without quotes in the traces.
int run(const std::vector<uint8_t>& bytes, HWND owner = HWND(), LPARAM param = 0) {
  return dialog_box_indirect(HINSTANCE(), bytes, owner, recording_proc, param, "2001", true);
}

// Ends the running dialog from the script.
void end_with(ScriptedInput& in, int result) {
  // EndDialog only marks the loop as ended, and the loop looks at the mark between messages; the
  // posted WM_NULL makes a waiting GetMessage return. g_seen is read when the step runs, not when
  // it is queued.
  in.then([result] {
    EndDialog(g_seen->dialog, result);
    PostMessage(g_seen->dialog, WM_NULL, 0, 0);
  });
}

// Registers a window class of its own for a test's stand-in of the saver's window.
bool register_window_class(const char* name, WNDPROC proc) {
  // Cursor and background stay 0, so DefWindowProc sets no class cursor and erases nothing for
  // these windows.
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  return RegisterClass(&wc) != 0;
}

// A visible popup over the whole 640x480 screen, as the saver's window is.
HWND saver_window(const char* class_name) {
  // Not a child window, so dialog_owner takes it as the owner unchanged. The caller destroys it.
  return CreateWindowEx(0, class_name, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(), HMENU(),
                        HINSTANCE(), nullptr);
}

struct DialogBoxTest : ::testing::Test {
  DialogPlatform p;
  Seen seen;
  DialogBoxTest() { g_seen = &seen; }
  // Cleared before the members are destroyed; ticking_proc and opener_proc test it for null.
  ~DialogBoxTest() override { g_seen = nullptr; }
  ScriptedInput& in() { return p.input(); }
};

TEST_F(DialogBoxTest, ReturnsEndDialogsResultAndTracesIt) {
  std::string caption;
  // Read in a step because the window no longer exists when run returns.
  in().then([&] { caption = window_text(seen.dialog); });
  end_with(in(), 42);
  EXPECT_EQ(run(small_dialog(), HWND(), 7), 42);
  EXPECT_EQ(caption, "Small");
  EXPECT_EQ(seen.init_lparam, 7);
  EXPECT_FALSE(IsWindow(seen.dialog));
  EXPECT_FALSE(in().ran_dry);
  // Nothing of the dialog and its controls is left behind.
  EXPECT_TRUE(dialog_state().dialogs.empty());
  EXPECT_TRUE(dialog_state().controls.empty());
  EXPECT_TRUE(dialog_state().loops.empty());
  ASSERT_EQ(p.trace("dialog-shown").size(), 1u);
  EXPECT_EQ(p.trace("dialog-shown")[0],
            "dialog-shown window=" + std::to_string(seen.dialog.value) + " template=2001 caption=\"Small\"");
  ASSERT_EQ(p.trace("dialog-ended").size(), 1u);
  EXPECT_EQ(p.trace("dialog-ended")[0],
            "dialog-ended window=" + std::to_string(seen.dialog.value) + " template=2001 result=42");
}

TEST_F(DialogBoxTest, CannotBeCreatedGivesMinusOne) {
  std::vector<uint8_t> bytes = small_dialog();
  // Cuts off the end of the last item: the "l" of "Cancel", its terminator and the byte after it.
  // Parsing fails before any window is made.
  bytes.resize(bytes.size() - 3);
  EXPECT_EQ(run(bytes), -1);
  EXPECT_EQ(DialogBox(HINSTANCE(), MAKEINTRESOURCE(4242), HWND(), recording_proc), -1);
  // An item of a class nobody registered fails the whole dialog.
  TemplateBuilder bad(kDialogStyle, 0, 0, 50, 50, "X");
  // The one-letter text fixes the offsets used below: the class byte is followed by "B", its
  // terminator and one last byte, so it lies 4 from the end.
  bad.item(0, 0, 10, 10, 5, 0, kButton, "B");
  std::vector<uint8_t> with_unknown = bad.bytes();
  with_unknown[with_unknown.size() - 4] = 'Q';     // class byte 0x80 becomes the class name "Q"...
  with_unknown.insert(with_unknown.end() - 3, 0);  // ...terminated
  // This template parses, so the failure comes later, in create_dialog, which must destroy the
  // dialog window it has already made.
  EXPECT_EQ(run(with_unknown), -1);
  EXPECT_TRUE(p.trace("dialog-shown").empty());
}

TEST_F(DialogBoxTest, InitDialogGetsTheFirstTabStopAndSetsTheFocusWhenItReturnsNonzero) {
  int focus_id = 0;
  in().then([&] { focus_id = GetDlgCtrlID(GetFocus()); });
  end_with(in(), 1);
  run(small_dialog());
  EXPECT_EQ(seen.init_wparam_id, 101);
  EXPECT_EQ(focus_id, 101);

  Seen again;
  again.init_result = FALSE;
  g_seen = &again;
  HWND focus_before_end;
  in().then([&] { focus_before_end = GetFocus(); });
  end_with(in(), 1);
  run(small_dialog());
  // Whatever has the focus will do, even nothing, as long as the edit was not given it.
  EXPECT_NE(GetDlgCtrlID(focus_before_end), 101);
}

TEST_F(DialogBoxTest, PlacedInDialogUnitsRelativeToTheOwnersClientArea) {
  // A popup without border or caption: its client area starts at its window corner, so the origin
  // expected below is simply 100, 50.
  HWND owner = CreateWindowEx(0, "#32770", "Owner", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
  ASSERT_TRUE(owner);
  RECT client_on_screen{}, mapped{}, edit{}, edit_mapped{};
  in().then([&] {
    POINT o{0, 0};
    ClientToScreen(seen.dialog, &o);
    SetRect(&client_on_screen, o.x, o.y, 0, 0);
    // These are x, y, width and height, not two corners; MapDialogRect scales each number by
    // itself, so right and bottom come back as the size in pixels.
    SetRect(&mapped, 10, 20, 160, 80);
    MapDialogRect(seen.dialog, &mapped);
    GetWindowRect(GetDlgItem(seen.dialog, 101), &edit);
    SetRect(&edit_mapped, 50, 4, 50 + 80, 4 + 12);
    MapDialogRect(seen.dialog, &edit_mapped);
  });
  end_with(in(), 1);
  run(small_dialog(), owner);
  EXPECT_EQ(client_on_screen.left, 100 + mapped.left);
  EXPECT_EQ(client_on_screen.top, 50 + mapped.top);
  // The edit's window rectangle is its template rectangle, in the dialog's client area.
  EXPECT_EQ(edit.left - client_on_screen.left, edit_mapped.left);
  EXPECT_EQ(edit.top - client_on_screen.top, edit_mapped.top);
  EXPECT_EQ(edit.right - edit.left, edit_mapped.right - edit_mapped.left);
  // An 8-point font on a 96-dpi screen: plausible base units.
  int unit_x = (mapped.right * 4 + 80) / 160, unit_y = (mapped.bottom * 8 + 40) / 80;
  // The base units are worked back from the mapped size: a dialog unit is a quarter of the base
  // width and an eighth of the base height. With a base width of 6, 160 units map to 240 pixels,
  // and (240 * 4 + 80) / 160 gives 6 again; the added half divisor rounds.
  EXPECT_GE(unit_x, 4);
  EXPECT_LE(unit_x, 9);
  EXPECT_GE(unit_y, 11);
  EXPECT_LE(unit_y, 17);

  // DS_ABSALIGN places it on the screen instead.
  Seen abs;
  g_seen = &abs;
  in().then([&] {
    POINT o{0, 0};
    ClientToScreen(abs.dialog, &o);
    SetRect(&client_on_screen, o.x, o.y, 0, 0);
  });
  end_with(in(), 1);
  // The owner is still passed, so only DS_ABSALIGN can account for the missing 100, 50 offset.
  dialog_box_indirect(HINSTANCE(), small_dialog(kDialogStyle | DS_ABSALIGN), owner, recording_proc, 0, "A",
                      false);
  EXPECT_EQ(client_on_screen.left, mapped.left);
  EXPECT_EQ(client_on_screen.top, mapped.top);
  DestroyWindow(owner);
}

TEST_F(DialogBoxTest, OwnerIsDisabledWhileItRunsAndEnabledAfter) {
  HWND owner = CreateWindowEx(0, "#32770", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
  BOOL enabled_inside = TRUE;
  // Has to be read inside the loop: run_modal enables the owner again before it returns.
  in().then([&] { enabled_inside = IsWindowEnabled(owner); });
  end_with(in(), 1);
  run(small_dialog(), owner);
  EXPECT_FALSE(enabled_inside);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST_F(DialogBoxTest, WithoutWsVisibleItShowsWhenTheLoopIsIdle) {
  BOOL visible_inside = FALSE;
  in().then([&] { visible_inside = IsWindowVisible(seen.dialog); });
  end_with(in(), 1);
  // create_dialog leaves the window hidden and untraced; run_modal shows and traces it once
  // PeekMessage finds nothing waiting.
  run(small_dialog(kDialogStyle & ~WS_VISIBLE));
  EXPECT_TRUE(visible_inside);
  EXPECT_EQ(p.trace("dialog-shown").size(), 1u);
}

struct HookLog {
  std::vector<std::pair<int, UINT>> seen;  // (code, message) of key messages
  HWND post_to;
};
HookLog* g_hook = nullptr;

// A nonzero return makes run_modal drop the message before IsDialogMessage and dispatching; 0 lets
// it go on. F1 is swallowed and a private message posted in its place, which recording_proc
// counts.
LRESULT CALLBACK f1_hook(int code, WPARAM wParam, LPMSG msg) {
  if (msg && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
    g_hook->seen.push_back({code, msg->message});
  if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
    PostMessage(g_hook->post_to, kPrivate, 0, 0);
    return 1;
  }
  return 0;
}

TEST_F(DialogBoxTest, MessageFilterHookSeesDialogMessagesAndCanSwallowF1) {
  HookLog log;
  g_hook = &log;
  SetWindowsHook(WH_MSGFILTER, f1_hook);
  // The dialog's handle is known only once it exists, so this step must come before the F1 key.
  in().then([&] { log.post_to = seen.dialog; });
  in().key(VK_F1);
  in().type("a");
  std::string text;
  in().then([&] { text = window_text(GetDlgItem(seen.dialog, 101)); });
  end_with(in(), 1);
  run(small_dialog());
  // Taken out before g_hook is cleared, since the hook uses that pointer unchecked.
  UnhookWindowsHook(WH_MSGFILTER, f1_hook);
  g_hook = nullptr;
  // Only the key's press matches in the hook, not its release, hence one message.
  EXPECT_EQ(seen.private_messages, 1);
  EXPECT_EQ(text, "a");  // F1 never reached the edit; the letter did
  ASSERT_FALSE(log.seen.empty());
  for (auto [code, message] : log.seen) EXPECT_EQ(code, MSGF_DIALOGBOX);
}

TEST_F(DialogBoxTest, QuitEndsTheLoopAndIsPostedAgain) {
  in().then([] { PostQuitMessage(5); });
  run(small_dialog());
  EXPECT_FALSE(IsWindow(seen.dialog));
  MSG m;
  // run_modal took the first WM_QUIT and posted it again with the same code, so this loop gets it
  // as its own.
  EXPECT_FALSE(GetMessage(&m, HWND(), 0, 0));
  EXPECT_EQ(m.wParam, 5);
}

TEST_F(DialogBoxTest, EndDialogInsideInitDialogEndsAtOnce) {
  struct Local {
    static BOOL CALLBACK proc(HWND d, UINT m, WPARAM, LPARAM) {
      // No loop is on the stack yet, so EndDialog stores the 9 in the dialog's data, and run_modal
      // picks it up before asking for a message.
      if (m == WM_INITDIALOG) EndDialog(d, 9);
      return m == WM_INITDIALOG;
    }
  };
  EXPECT_EQ(dialog_box_indirect(HINSTANCE(), small_dialog(), HWND(), Local::proc, 0, "x", false), 9);
  EXPECT_FALSE(in().ran_dry);
}

TEST_F(DialogBoxTest, CloseCommandIsCancel) {
  // The close arrives as an IDCANCEL command. With no on_command set it is only recorded, so the
  // dialog still needs end_with.
  in().then([&] { SendMessage(seen.dialog, WM_SYSCOMMAND, SC_CLOSE, 0); });
  end_with(in(), 1);
  run(small_dialog());
  EXPECT_EQ(seen.commands, (std::vector<int>{IDCANCEL}));
}

TEST_F(DialogBoxTest, NestedLoopsReturnInOrder) {
  // Outer dialog: OK opens an inner dialog; the inner one's OK shows a message box, then ends with 7;
  // Esc then ends the outer one.
  Seen inner;
  seen.on_command = [&](HWND outer, int id) {
    if (id == IDOK) {
      // Swapped before the inner dialog is created, so that its WM_INITDIALOG is recorded in
      // `inner`, and put back as soon as its loop returns.
      g_seen = &inner;
      int r = run(small_dialog(kDialogStyle, 4, 4), outer);
      g_seen = &seen;
      seen.order.push_back("inner=" + std::to_string(r));
      seen.order.push_back(std::string("outer enabled=") + (IsWindowEnabled(outer) ? "1" : "0"));
    } else if (id == IDCANCEL) {
      EndDialog(outer, 2);
    }
  };
  inner.on_command = [&](HWND dialog, int id) {
    if (id != IDOK) return;
    int r = MessageBox(dialog, "Inner box", "Box", MB_OK);
    seen.order.push_back("box=" + std::to_string(r));
    EndDialog(dialog, 7);
  };
  // All four keys are queued before the outer dialog opens; each goes to whichever loop is
  // innermost when it is read.
  in().key(VK_RETURN);  // outer OK: the inner dialog opens
  in().key(VK_RETURN);  // inner OK: the box opens
  in().key(VK_RETURN);  // the box's OK
  in().key(VK_ESCAPE);  // the outer dialog's Cancel
  int r = run(small_dialog());
  seen.order.push_back("outer=" + std::to_string(r));
  EXPECT_EQ(seen.order, (std::vector<std::string>{"box=1", "inner=7", "outer enabled=1", "outer=2"}));
  EXPECT_FALSE(in().ran_dry);
}

// A window whose timer keeps ticking while a dialog runs above it; the third tick ends the dialog.
int g_ticks = 0;
LRESULT CALLBACK ticking_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Runs from the dialog loop's own DispatchMessage, so the loop sees the end mark right
  // afterwards and needs no WM_NULL.
  if (m == WM_TIMER && ++g_ticks == 3 && g_seen) EndDialog(g_seen->dialog, 3);
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(DialogBoxTest, OwnersTimerKeepsTickingInsideTheLoop) {
  ASSERT_TRUE(register_window_class("Ticking", ticking_proc));
  HWND saver = saver_window("Ticking");
  // Without a timer procedure the ticks come as WM_TIMER to the window. The owner is disabled
  // meanwhile, which stops input but not timers.
  ASSERT_TRUE(SetTimer(saver, 200, 50, nullptr));
  g_ticks = 0;
  EXPECT_EQ(run(small_dialog(), saver), 3);
  EXPECT_EQ(g_ticks, 3);
  DestroyWindow(saver);
}

}  // namespace
}  // namespace platform::user

namespace platform::user {
namespace {

// A window that opens the small dialog from its handling of a pointer movement, as the saver's
// close request does; the keys typed right after reach the dialog's edit, none of them lost.
std::string g_typed;
LRESULT CALLBACK opener_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // The handle is set during WM_INITDIALOG, so later movements do not open a second dialog.
  if (m == WM_MOUSEMOVE && g_seen && !g_seen->dialog) {
    g_seen->on_command = nullptr;
    dialog_box_indirect(HINSTANCE(), small_dialog(kDialogStyle & ~WS_VISIBLE), w, recording_proc, 0, "2001",
                        true);
  }
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(DialogBoxTest, KeysTypedWhileItOpensReachIt) {
  ASSERT_TRUE(register_window_class("Opener", opener_proc));
  HWND saver = saver_window("Opener");
  SetFocus(saver);
  in().then([] {});
  backend::Event move;
  move.kind = backend::EventKind::PointerMove;
  move.pos = {300, 300};
  in().steps.push_back(move);
  in().type("wrong");
  in().then([&] {
    g_typed = window_text(GetDlgItem(seen.dialog, 101));
    EndDialog(seen.dialog, 0);
    PostMessage(seen.dialog, WM_NULL, 0, 0);
  });
  // Dispatching the movement blocks in the modal loop until the last step ends the dialog; by then
  // seen.dialog is set and this loop stops. It never calls TranslateMessage, so the typed
  // characters must come from the dialog's own loop.
  MSG m;
  while (!seen.dialog && GetMessage(&m, HWND(), 0, 0)) DispatchMessage(&m);
  EXPECT_EQ(g_typed, "wrong");
  DestroyWindow(saver);
}

}  // namespace
}  // namespace platform::user

namespace platform::user {
namespace {

TEST_F(DialogBoxTest, ClicksReachControlsInsideAGroupBox) {
  TemplateBuilder b(kDialogStyle, 10, 10, 200, 80, "Groups");
  // Covers both controls below: it spans 4 to 194 by 4 to 54, the check box 10 to 90 by 20 to 32.
  // Clicks reach them because create_dialog moves group boxes to the bottom of the z-order.
  b.item(4, 4, 190, 50, -1, BS_GROUPBOX, kButton, "Options");
  b.item(10, 20, 80, 12, 108, BS_AUTOCHECKBOX | WS_TABSTOP, kButton, "&Protected");
  b.item(100, 20, 60, 14, 109, BS_PUSHBUTTON | WS_TABSTOP, kButton, "&Set...");
  UINT checked = 0;
  // The clicks are queued from inside a step because the controls' screen rectangles exist only
  // once the dialog does. They must run before end_with's step, while the dialog is alive.
  in().then([&] {
    for (int id : {108, 109}) {
      RECT r;
      GetWindowRect(GetDlgItem(seen.dialog, id), &r);
      in().click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    in().then([&] { checked = IsDlgButtonChecked(seen.dialog, 108); });
  });
  end_with(in(), 0);
  run(b.bytes());
  EXPECT_EQ(seen.commands, (std::vector<int>{108, 109}));
  EXPECT_EQ(checked, 1u);
}

}  // namespace
}  // namespace platform::user

namespace platform::user {
namespace {

TEST_F(DialogBoxTest, ADialogThatWouldStickOutIsMovedOntoTheScreen) {
  RECT r{};
  in().then([&] { GetWindowRect(seen.dialog, &r); });
  end_with(in(), 0);
  run(small_dialog(kDialogStyle, 2000, 2000));
  // keep_on_screen shifts the window back by just what sticks out, so it ends flush with the right
  // and bottom edges of the 640x480 screen.
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  EXPECT_GE(r.left, 0);
}

}  // namespace
}  // namespace platform::user

namespace platform::user {
namespace {

// Needs neither g_seen nor scripted input, and its result 0 can be told from the -1 of a failed
// creation.
BOOL CALLBACK end_at_once(HWND d, UINT m, WPARAM, LPARAM) {
  if (m == WM_INITDIALOG) EndDialog(d, 0);
  return m == WM_INITDIALOG;
}

TEST_F(DialogBoxTest, DamagedTemplatesFailOrRunButNeverCrash) {
  const std::vector<uint8_t> good = small_dialog();
  // A fixed seed gives the same 300 damaged templates on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short cycles, so the upper half is used.
    return seed >> 16;
  };
  int ran = 0, refused = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = good;
    // Overwrites one to four bytes; the length stays the same.
    for (int k = 0, n = 1 + next() % 4; k < n; ++k)
      bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
    std::optional<DialogTemplate> parsed = parse_dialog_template(bytes);
    if (parsed) {
      // Byte 4, right after the four-byte style, holds the number of items; a template that parses
      // must yield them all.
      EXPECT_EQ(parsed->items.size(), bytes[4]);
    }
    int r = dialog_box_indirect(HINSTANCE(), bytes, HWND(), end_at_once, 0, "damaged", false);
    EXPECT_TRUE(r == 0 || r == -1) << r;
    // Only this direction holds: a template that parses can still give -1 when one of its windows
    // cannot be made.
    if (!parsed) {
      EXPECT_EQ(r, -1);
    }
    (r == 0 ? ran : refused)++;
  }
  // Both outcomes must occur, or the damage would have tested only one path.
  EXPECT_GT(ran, 0);
  EXPECT_GT(refused, 0);
  // Dialogs given up halfway through their controls must leave no entries behind either.
  EXPECT_TRUE(dialog_state().dialogs.empty());
  EXPECT_TRUE(dialog_state().controls.empty());
}

}  // namespace
}  // namespace platform::user
