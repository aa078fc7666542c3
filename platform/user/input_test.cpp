// Input into messages: keys and the system keys, characters, mouse messages with WM_SETCURSOR and
// double clicks, disabled windows, and the pointer.

#include <functional>

#include "platform/user/user_internal.h"
#include "platform/user/window_manager_test_support.h"

namespace platform::user {
namespace {

using testing::Recorder;
using testing::TestPlatform;

// One step of a typed sequence: `down` true presses the key, false releases it. A sequence may end
// with keys still held, as "Shift+a" does.
struct KeyStep {
  uint16_t vk;
  bool down;
};

// Messages of a kind among `kinds` that the window got, as (message, wParam).
std::vector<std::pair<UINT, WPARAM>> received(const Recorder& rec, std::initializer_list<UINT> kinds) {
  // Keeps the order of the log, whatever the order of `kinds`. A kind listed twice would put its
  // messages in twice.
  std::vector<std::pair<UINT, WPARAM>> out;
  for (const testing::Received& r : rec.log)
    for (UINT k : kinds)
      if (r.message == k) out.emplace_back(r.message, r.wParam);
  return out;
}

// Types each row into a popup that has the focus and compares the messages exactly, so an extra,
// missing or reordered one fails the row. The later keys of a row depend on the earlier ones:
// build_key reads Shift, Ctrl and Alt from the state left by the messages already taken.
TEST(KeyboardInput, KeysBecomeWindowsMessages) {
  struct Row {
    const char* name;
    std::vector<KeyStep> keys;
    std::vector<std::pair<UINT, WPARAM>> expected;  // key, char and system-command messages
  };
  // Some rows turn on details of the key state. Caps Lock flips the low bit of its entry on the
  // press and the release leaves it, so the 'A' after it gives an upper-case character without
  // Shift. Ctrl+Esc and Alt+Esc replace the Escape key message by WM_SYSCOMMAND, while Alt+F4
  // still delivers its WM_SYSKEYDOWN first. Ctrl+c gives the control character 'C' & 0x1F = 3.
  const Row rows[] = {
      {"lone Shift", {{VK_SHIFT, true}, {VK_SHIFT, false}}, {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYUP, VK_SHIFT}}},
      {"lone Alt", {{VK_MENU, true}, {VK_MENU, false}}, {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}}},
      {"F10", {{VK_F10, true}}, {{WM_SYSKEYDOWN, VK_F10}}},
      {"a", {{'A', true}}, {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}}},
      {"Shift+a",
       {{VK_SHIFT, true}, {'A', true}},
       {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}}},
      {"Shift+1",
       {{VK_SHIFT, true}, {'1', true}},
       {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, '1'}, {WM_CHAR, '!'}}},
      {"Caps Lock a",
       {{VK_CAPITAL, true}, {VK_CAPITAL, false}, {'A', true}},
       {{WM_KEYDOWN, VK_CAPITAL}, {WM_KEYUP, VK_CAPITAL}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}}},
      {"Alt+x",
       {{VK_MENU, true}, {'X', true}},
       {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'X'}, {WM_SYSCHAR, 'x'}}},
      {"Alt+F4",
       {{VK_MENU, true}, {VK_F4, true}},
       {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_F4}, {WM_SYSCOMMAND, SC_CLOSE}}},
      {"Ctrl+Esc",
       {{VK_CONTROL, true}, {VK_ESCAPE, true}},
       {{WM_KEYDOWN, VK_CONTROL}, {WM_SYSCOMMAND, SC_TASKLIST}}},
      {"Alt+Esc",
       {{VK_MENU, true}, {VK_ESCAPE, true}},
       {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSCOMMAND, SC_NEXTWINDOW}}},
      {"Alt+Shift+Esc",
       {{VK_MENU, true}, {VK_SHIFT, true}, {VK_ESCAPE, true}},
       {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_SHIFT}, {WM_SYSCOMMAND, SC_PREVWINDOW}}},
      {"Ctrl+c",
       {{VK_CONTROL, true}, {'C', true}},
       {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 3}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new platform for each row, because rows leave keys down or Caps Lock toggled, which would
    // change the messages of the next row.
    TestPlatform t;
    Recorder rec;
    HWND w = testing::make_popup(0, 0, 50, 50);
    // Without this answer the SC_CLOSE of the Alt+F4 row would go on to the default handling and
    // close the popup. The message is still logged, which the expected lists rely on.
    rec.answers[{w.value, WM_SYSCOMMAND}] = [](HWND, WPARAM, LPARAM) -> LRESULT {
      return 0;
    };  // keep it open
    rec.clear();
    // The whole sequence is queued before anything is pumped, so the modifiers must take effect in
    // message order and not by what is held when the pump runs.
    for (const KeyStep& k : row.keys) t.input->key(k.vk, k.down);
    testing::pump();
    EXPECT_EQ(
        received(rec, {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR, WM_SYSCOMMAND}),
        row.expected);
  }
}

// With the focus taken away the popup is still active, so build_key falls back to s.active and
// makes a system key although Alt is up.
TEST(KeyboardInput, WithoutFocusKeysGoToTheActiveWindowAsSystemKeys) {
  TestPlatform t;
  Recorder rec;
  HWND w = testing::make_popup(0, 0, 50, 50);
  SetFocus(HWND());
  rec.clear();
  t.input->key('Q', true);
  testing::pump();
  // An assertion that stops the test, because the next check calls back() on the log, which must
  // not be empty.
  ASSERT_EQ(received(rec, {WM_KEYDOWN, WM_SYSKEYDOWN}),
            (std::vector<std::pair<UINT, WPARAM>>{{WM_SYSKEYDOWN, 'Q'}}));
  EXPECT_EQ(rec.log.back().window, w);
  // A negative result means that the high bit, "down", is set. GetKeyState needs the pump before
  // it, since s.keys changes when the message is taken; the asynchronous state changes when the
  // event arrives. 'R' was neither pressed nor toggled, so its state is exactly 0.
  EXPECT_LT(GetKeyState('Q'), 0);
  EXPECT_LT(GetAsyncKeyState('Q'), 0);
  EXPECT_EQ(GetKeyState('R'), 0);
}

TEST(MouseInput, SetCursorComesFirstWithClientCoordinates) {
  TestPlatform t;
  Recorder rec;
  HWND w = testing::make_popup(100, 100, 50, 50);
  // Pumping and then clearing leaves the log with what the two events below cause, without the
  // messages of the window's creation.
  testing::pump();
  rec.clear();
  // The move and the press stay two entries in the queue: a movement merges just with another
  // movement waiting right before it.
  t.input->move(110, 120);
  t.input->button(110, 120, true);
  testing::pump();
  std::vector<UINT> order;
  for (const testing::Received& r : rec.log)
    if (r.message == WM_SETCURSOR || r.message == WM_MOUSEMOVE || r.message == WM_LBUTTONDOWN)
      order.push_back(r.message);
  // take_input sends WM_SETCURSOR before it hands out the mouse message, so the pairs alternate
  // and do not come grouped by kind.
  EXPECT_EQ(order, (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE, WM_SETCURSOR, WM_LBUTTONDOWN}));
  for (const testing::Received& r : rec.log) {
    if (r.message == WM_SETCURSOR) {
      EXPECT_EQ(LOWORD(r.lParam), HTCLIENT);
      EXPECT_EQ(r.wParam, w.value);
    }
    if (r.message == WM_LBUTTONDOWN) {
      // Client coordinates: the popup has no frame, so its client area starts at (100, 100) and
      // the press at (110, 120) becomes (10, 20).
      EXPECT_EQ(LOWORD(r.lParam), 10);
      EXPECT_EQ(HIWORD(r.lParam), 20);
      // The press already counts itself as held: build_mouse applies the event to a copy of the
      // key state before it works out wParam.
      EXPECT_EQ(r.wParam, MK_LBUTTON);
    }
  }
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 110);
  EXPECT_EQ(p.y, 120);
  EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE(), IDC_ARROW));  // the class cursor
}

TEST(MouseInput, DoubleClicksOnlyForClassesThatAskAndOnlyQuickAndClose) {
  struct Row {
    const char* name;
    const char* window_class;
    uint32_t delay;
    int dx;
    UINT second;
  };
  // The distance check is 2 * dx against the width of the area: dx = 2 gives 4 and passes, dx = 3
  // gives 6 and fails. The delay runs from the first press to the second.
  const Row rows[] = {
      {"quick, same place", "RecorderDbl", 100, 0, WM_LBUTTONDBLCLK},
      {"within the area", "RecorderDbl", 100, 2, WM_LBUTTONDBLCLK},
      {"too far", "RecorderDbl", 100, 3, WM_LBUTTONDOWN},
      {"too slow", "RecorderDbl", 501, 0, WM_LBUTTONDOWN},
      {"class without CS_DBLCLKS", "Recorder", 100, 0, WM_LBUTTONDOWN},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestPlatform t;
    Recorder rec;
    HWND w = testing::make_popup(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, 0, HWND(), row.window_class);
    ASSERT_TRUE(w);
    t.input->button(10, 10, true);
    t.input->button(10, 10, false);
    // handle_event stamps an event with the clock when it is polled, so the first click has to be
    // pumped before the clock moves on. Otherwise both presses would get the same time and "too
    // slow" would count as a double click.
    testing::pump();
    t.input->clock += row.delay;
    t.input->button(10 + row.dx, 10, true);
    testing::pump();
    std::vector<UINT> presses;
    for (const testing::Received& r : rec.log)
      if (r.message == WM_LBUTTONDOWN || r.message == WM_LBUTTONDBLCLK) presses.push_back(r.message);
    // The first press is a plain one in every row, as a new platform has no earlier press to pair
    // it with.
    EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, row.second}));
  }
}

TEST(MouseInput, DisabledWindowsGetNoInputAndAClickActivatesTheirPopup) {
  TestPlatform t;
  Recorder rec;
  HWND owner = testing::make_popup(0, 0, 200, 200);
  // Owned by the window that gets disabled, and placed away from (10, 10), so that the click lands
  // on the owner and has to find this popup through the ownership.
  HWND popup = testing::make_popup(150, 150, 40, 40, WS_POPUP | WS_VISIBLE, 0, owner);
  HWND other = testing::make_popup(300, 0, 40, 40);
  EnableWindow(owner, FALSE);
  // The window created last is active. If the popup were active already, the check after the click
  // would prove nothing.
  ASSERT_EQ(GetActiveWindow(), other);
  rec.clear();
  t.input->move(10, 10);
  t.input->button(10, 10, true);
  t.input->button(10, 10, false);
  // Queued together with the click, yet its target is chosen when it is taken from the queue. By
  // then the press has activated the popup, so the key does not go to `other`.
  t.input->key('A', true);
  testing::pump();
  // The disabled owner is told HTERROR with each mouse message it does not get, and the press beeps.
  std::vector<std::pair<int, UINT>> set_cursor;
  for (const testing::Received& r : rec.log) {
    if (r.window == owner) {
      EXPECT_FALSE(r.message >= WM_MOUSEFIRST && r.message <= WM_MOUSELAST) << std::hex << r.message;
      // HTERROR is negative, so the low word must be read as signed to compare equal to it.
      if (r.message == WM_SETCURSOR)
        set_cursor.emplace_back(static_cast<int16_t>(LOWORD(r.lParam)), HIWORD(r.lParam));
    }
  }
  EXPECT_EQ(set_cursor, (std::vector<std::pair<int, UINT>>{
                            {HTERROR, WM_MOUSEMOVE}, {HTERROR, WM_LBUTTONDOWN}, {HTERROR, WM_LBUTTONUP}}));
  // The move and the release are refused too, but just the press may beep, hence a count of
  // exactly one.
  EXPECT_EQ(std::count_if(t.platform.trace.lines().begin(), t.platform.trace.lines().end(),
                          [](const std::string& l) { return l.find(" beep ") != std::string::npos; }),
            1);
  EXPECT_EQ(GetActiveWindow(), popup);
  // The key went to the popup, which took the focus with the activation.
  bool popup_got_key = false;
  for (const testing::Received& r : rec.log)
    popup_got_key = popup_got_key || (r.window == popup && r.message == WM_KEYDOWN);
  EXPECT_TRUE(popup_got_key);
}

// The press must ask the window first, then activate it, and be delivered last. The default answer
// to WM_MOUSEACTIVATE does not eat the press, so WM_LBUTTONDOWN still arrives.
TEST(MouseInput, ClickActivatesAnInactiveWindowThroughMouseActivate) {
  TestPlatform t;
  Recorder rec;
  HWND a = testing::make_popup(0, 0, 50, 50);
  HWND b = testing::make_popup(100, 0, 50, 50);
  ASSERT_EQ(GetActiveWindow(), b);
  rec.clear();
  t.input->button(10, 10, true);
  testing::pump();
  EXPECT_EQ(GetActiveWindow(), a);
  std::vector<UINT> order;
  // Limited to `a`, because `b` gets a WM_ACTIVATE of its own as it loses the activation.
  for (const testing::Received& r : rec.log)
    if (r.window == a &&
        (r.message == WM_MOUSEACTIVATE || r.message == WM_ACTIVATE || r.message == WM_LBUTTONDOWN))
      order.push_back(r.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}));
}

TEST(Pointer, SetCursorPosStaysOnTheScreenAndMovesTheRealPointer) {
  struct Row {
    int x, y;
    int16_t want_x, want_y;
  };
  // The screen is 640 by 480, so the last valid position is (639, 479). Each axis is clamped by
  // itself: (-5, 700) becomes (0, 479).
  const Row rows[] = {{10, 20, 10, 20}, {640, 480, 639, 479}, {-5, 700, 0, 479}, {639, 0, 639, 0}};
  TestPlatform t;
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(std::make_pair(row.x, row.y)));
    SetCursorPos(row.x, row.y);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, row.want_x);
    EXPECT_EQ(p.y, row.want_y);
    // The backend must be told the clamped position, not the requested one.
    EXPECT_EQ(t.display->warps.back(), (Point{row.want_x, row.want_y}));
  }
}

TEST(Pointer, HiddenByNullCursorAndTracedOnlyOnChange) {
  TestPlatform t;
  HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
  HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
  ASSERT_TRUE(arrow && wait && arrow != wait);
  // The predefined cursors belong to the null instance; asking another instance for one fails.
  EXPECT_FALSE(LoadCursor(HINSTANCE(5), IDC_ARROW));
  // Drops what was traced so far, so that the list at the end holds just the changes made below.
  t.platform.trace.clear();
  EXPECT_EQ(SetCursor(HCURSOR()), arrow);
  // Repeats the call before it, as does the second SetCursor(wait); neither may add a trace line.
  SetCursor(HCURSOR());
  EXPECT_FALSE(t.display->pointer_visible);
  SetCursor(wait);
  SetCursor(wait);
  EXPECT_TRUE(t.display->pointer_visible);
  // ShowCursor keeps a count: FALSE takes it from 0 to -1 and hides the pointer, TRUE brings it
  // back to 0, the value returned, and the cursor set before shows again.
  ShowCursor(FALSE);
  EXPECT_FALSE(t.display->pointer_visible);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  std::vector<std::string> events;
  // Cuts off the first word of a line and its space, leaving the event's name and fields.
  for (const std::string& line : t.platform.trace.lines()) events.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(events, (std::vector<std::string>{"cursor-hidden", "cursor-shown name=wait", "cursor-hidden",
                                              "cursor-shown name=wait"}));
}

// The backend's request takes the same way as the system menu's Close: WM_SYSCOMMAND is left to
// the default handling here, which goes on to WM_CLOSE and destroys the window.
TEST(BackendInput, CloseOfANativeWindowIsTheCloseCommand) {
  TestPlatform t;
  Recorder rec;
  HWND w = testing::make_popup(0, 0, 50, 50, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  t.input->event(backend::EventKind::CloseWindow, w.value);
  testing::pump();
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(received(rec, {WM_SYSCOMMAND, WM_CLOSE}),
            (std::vector<std::pair<UINT, WPARAM>>{{WM_SYSCOMMAND, SC_CLOSE}, {WM_CLOSE, 0}}));
}

// The screen grows or shrinks under the program (a hack's window resized): the full-screen window
// follows with WM_SIZE, a smaller window stays as it was, and the whole new screen is presented.
TEST(BackendInput, AResizedScreenResizesTheFullScreenWindow) {
  TestPlatform t;
  Recorder rec;
  HWND full = testing::make_popup(0, 0, 640, 480, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  HWND small = testing::make_popup(10, 10, 50, 50);
  testing::pump();
  rec.clear();
  // The display is already 800 by 300 while the event below says 640 by 480. The expected
  // rectangles follow the display, so the size in the event is not what decides.
  t.display->resize({800, 300});
  backend::Event e;
  e.kind = backend::EventKind::ScreenResized;
  e.size = {640, 480};
  t.input->events.push_back(e);
  testing::pump();
  RECT r;
  GetWindowRect(full, &r);
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{0, 0, 800, 300}));
  GetWindowRect(small, &r);
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{10, 10, 60, 60}));
  bool sized = false;
  // Assigned rather than accumulated: the last WM_SIZE the full-screen window got is the one that
  // must carry the new size.
  for (const testing::Received& m : rec.log)
    if (m.window == full && m.message == WM_SIZE) sized = LOWORD(m.lParam) == 800 && HIWORD(m.lParam) == 300;
  EXPECT_TRUE(sized);
  // Stops the test before back() is called on an empty list.
  ASSERT_FALSE(t.display->presents.empty());
  EXPECT_EQ(t.display->presents.back().back(), (Rect{0, 0, 800, 300}));
  bool synced = false;  // the backend hears of the new size too
  for (const backend::TopLevel& top : t.display->synced)
    if (top.id == full.value) synced = top.rect == Rect{0, 0, 800, 300};
  EXPECT_TRUE(synced);
}

// The window keeps its offset from the pointer: the drag from (200, 105) to (250, 145) is 50 right
// and 40 down, so the corner goes from (100, 100) to (150, 140). The move to (230, 125) may merge
// into the one after it, which does not change the end. The release must also give up the capture.
TEST(MouseInput, DraggingTheCaptionMovesTheWindow) {
  TestPlatform t;
  Recorder rec;
  HWND w = testing::make_popup(100, 100, 200, 100, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  testing::pump();
  t.input->move(200, 105);  // the caption bar, right of the system-menu box
  t.input->button(200, 105, true);
  t.input->move(230, 125);
  t.input->move(250, 145);
  t.input->button(250, 145, false);
  testing::pump();
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 140);
  EXPECT_EQ(GetCapture(), HWND());
  bool nc_press = false;
  // For a press outside the client area wParam holds the hit code, not the buttons held.
  for (const testing::Received& m : rec.log)
    nc_press = nc_press || (m.message == WM_NCLBUTTONDOWN && m.wParam == HTCAPTION);
  EXPECT_TRUE(nc_press);
}

// The wheel goes to the focus window (the active one when none has the focus), with the distance
// turned in wParam and the pointer in lParam; a disabled window gets nothing.
TEST(MouseInput, TheWheelGoesToTheFocusWindow) {
  TestPlatform t;
  Recorder rec;
  HWND top = testing::make_popup(0, 0, 300, 200);
  HWND child = CreateWindowEx(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, HMENU(1),
                              HINSTANCE(), nullptr);
  testing::pump();
  // Returns the wheel messages since the last call and clears the log, so each check sees just its
  // own turn of the wheel.
  auto wheels = [&] {
    std::vector<std::pair<uint16_t, int>> out;
    for (const testing::Received& r : rec.log)
      if (r.message == WM_MOUSEWHEEL) out.emplace_back(r.window.value, static_cast<int16_t>(r.wParam));
    rec.clear();
    return out;
  };
  rec.clear();
  // The pointer rests over `top` outside the child's area, so the child can get the later turn
  // through the focus alone.
  t.input->move(100, 50);
  t.input->wheel(-2);
  testing::pump();
  // One notch is 120 units: -2 notches arrive as -240, which is why the helper reads wParam as a
  // signed 16-bit number.
  EXPECT_EQ(wheels(), (std::vector<std::pair<uint16_t, int>>{{top.value, -240}}));
  SetFocus(child);
  t.input->wheel(1);
  testing::pump();
  EXPECT_EQ(wheels(), (std::vector<std::pair<uint16_t, int>>{{child.value, 120}}));
  // The child itself stays enabled, but a disabled top-level window shuts out the windows inside
  // it.
  EnableWindow(top, FALSE);
  t.input->wheel(1);
  testing::pump();
  EXPECT_TRUE(wheels().empty());
}

TEST(Pointer, ANewWindowUnderThePointerChoosesItsShapeAndGetsAMove) {
  TestPlatform t;
  Recorder rec;
  // Set under handle 0 and not under the window's own, since the window does not exist yet and the
  // message to answer comes with its appearance.
  rec.answers[{0, WM_SETCURSOR}] = [](HWND w, WPARAM wp, LPARAM lp) -> LRESULT {
    SetCursor(HCURSOR());  // as the saver does: no pointer over it
    return DefWindowProc(w, WM_SETCURSOR, wp, lp);
  };
  // Zeroed, so hCursor is null: the DefWindowProc call in the answer above has no class cursor
  // with which to undo the hiding.
  WNDCLASS wc{};
  wc.lpfnWndProc = testing::recorder_proc;
  wc.lpszClassName = "NoCursor";  // the class has no cursor of its own
  RegisterClass(&wc);
  HWND w = testing::make_popup(0, 0, 640, 480, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, HWND(), "NoCursor");
  ASSERT_TRUE(w);
  testing::pump();
  EXPECT_FALSE(t.display->pointer_visible);
  // As in Windows, the window that appears under the pointer gets WM_SETCURSOR and then a
  // WM_MOUSEMOVE where the pointer stands (the middle of the screen), which the saver takes as its
  // reference; the next real movement is measured from there.
  EXPECT_EQ(rec.sequence({WM_SETCURSOR, WM_MOUSEMOVE}),
            (std::vector<std::pair<uint16_t, UINT>>{{w.value, WM_SETCURSOR}, {w.value, WM_MOUSEMOVE}}));
  for (const testing::Received& r : rec.log) {
    if (r.message == WM_MOUSEMOVE) {
      // The window starts at (0, 0) without a frame, so client and screen coordinates agree.
      EXPECT_EQ(r.lParam, MAKELPARAM(320, 240));
    }
  }
  rec.clear();
  testing::pump();
  EXPECT_TRUE(rec.sequence({WM_MOUSEMOVE}).empty()) << "one move for one appearance";
  DestroyWindow(w);
}

// The pointer stands still in the middle of the screen (320, 240) while windows change around it:
// whichever window comes under it gets one WM_MOUSEMOVE; a change elsewhere gives none.
TEST(Pointer, TheWindowThatComesUnderThePointerGetsAMove) {
  enum Moved { None, Low, High };
  struct Row {
    const char* name;
    bool high_over_pointer;                  // `high` starts above `low`, over the pointer
    std::function<void(HWND, HWND)> change;  // (low, high)
    Moved moved;
  };
  // The pointer lies in `low`, which covers (200, 100) to (500, 400), and also in `high` when that
  // starts at (300, 200). In SetWindowPos a null second argument means the top of the stacking
  // order. In the last row `high` moves to (310, 210) and still covers the pointer, so the window
  // under it stays the same and no move is due.
  const Row rows[] = {
      {"a window shown elsewhere", false, [](HWND, HWND) { testing::make_popup(0, 0, 50, 50); }, None},
      {"a window moved under the pointer", false,
       [](HWND, HWND high) { MoveWindow(high, 300, 200, 100, 100, FALSE); }, High},
      {"the lower window raised", true,
       [](HWND low, HWND) { SetWindowPos(low, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, Low},
      {"the window on top destroyed", true, [](HWND, HWND high) { DestroyWindow(high); }, Low},
      {"the window on top hidden", true, [](HWND, HWND high) { ShowWindow(high, SW_HIDE); }, Low},
      {"the window on top moved within the pointer's reach", true,
       [](HWND, HWND high) { MoveWindow(high, 310, 210, 100, 100, FALSE); }, None},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestPlatform t;
    Recorder rec;
    // The order of creation matters: the newer window lies on top, so `high` hides `low` from the
    // pointer where they overlap.
    HWND low = testing::make_popup(200, 100, 300, 300);
    HWND high = row.high_over_pointer ? testing::make_popup(300, 200, 100, 100)
                                      : testing::make_popup(10, 10, 100, 100);
    // Uses up the moves that creating the two windows gave, so that just the change itself is
    // measured.
    testing::pump();
    rec.clear();
    row.change(low, high);
    testing::pump();
    std::vector<uint16_t> moved;
    for (const testing::Received& r : rec.log)
      if (r.message == WM_MOUSEMOVE) moved.push_back(r.window.value);
    // Stays empty for None. Comparing whole lists also catches a second move to the right window.
    std::vector<uint16_t> want;
    if (row.moved != None) want.push_back(row.moved == Low ? low.value : high.value);
    EXPECT_EQ(moved, want);
  }
}

}  // namespace
}  // namespace platform::user
