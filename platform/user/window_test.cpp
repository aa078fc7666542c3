// Windows: creation and its failure, destruction order, words and longs, classes, geometry of the
// non-client styles, z-order, text, and DefWindowProc's close handling.

#include "platform/user/user_internal.h"
#include "platform/user/window_manager_test_support.h"

namespace platform::user {
namespace {

using testing::Recorder;
using testing::TestPlatform;

// The `answers` key with window 0 matches any window, because recorder_proc looks up the exact
// handle first and then 0. The test needs that form since the handle is not known until
// CreateWindowEx has returned, and by then WM_CREATE is over.
TEST(CreateWindow, MinusOneFromCreateDestroysAndYieldsNoWindow) {
  TestPlatform t;
  Recorder rec;
  rec.answers[{0, WM_CREATE}] = [](HWND, WPARAM, LPARAM) -> LRESULT { return -1; };
  HWND w = testing::make_popup(0, 0, 10, 10);
  EXPECT_FALSE(w);
  ASSERT_FALSE(rec.log.empty());
  // The failed call returned no handle, so the test takes it from the first message logged during
  // creation.
  HWND tried = rec.log.front().window;
  EXPECT_FALSE(IsWindow(tried));
  // WM_SHOWWINDOW is in the filter but not in the expected list, so the comparison also proves
  // that the window was never shown, although make_popup asks for WS_VISIBLE by default.
  EXPECT_EQ(rec.sequence({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY, WM_SHOWWINDOW}),
            (std::vector<std::pair<uint16_t, UINT>>{{tried.value, WM_NCCREATE},
                                                    {tried.value, WM_CREATE},
                                                    {tried.value, WM_DESTROY},
                                                    {tried.value, WM_NCDESTROY}}));
  for (const std::string& line : t.platform.trace.lines())
    EXPECT_EQ(line.find("window-created"), std::string::npos);
}

// The class is asked for as "recorder" but the trace must show "Recorder", the spelling it was
// registered with.
TEST(CreateWindow, CreateGetsNoPointerAndVisibleWindowIsShownAndTraced) {
  TestPlatform t;
  Recorder rec;
  HWND w = CreateWindowEx(WS_EX_TOPMOST, "recorder", "Hi", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(),
                          HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(w);
  for (const testing::Received& r : rec.log)
    if (r.message == WM_CREATE) {
      EXPECT_EQ(r.lParam, 0);
    }
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
  // The style is WS_POPUP (0x80000000) plus WS_VISIBLE (0x10000000), and the extended style 0x8 is
  // WS_EX_TOPMOST. A substring search finds it, so whatever else the trace puts on the line does
  // not matter.
  const std::string expected =
      "window-created window=" + std::to_string(w.value) +
      " class=\"Recorder\" rect=0,0,640,480 style=0x90000000 exstyle=0x8 title=\"Hi\"";
  bool found = false;
  for (const std::string& line : t.platform.trace.lines())
    found = found || line.find(expected) != std::string::npos;
  EXPECT_TRUE(found) << expected;
  // The backend learns of the full-screen topmost popup once the queue goes idle.
  testing::pump();
  ASSERT_EQ(t.display->synced.size(), 1u);
  EXPECT_EQ(t.display->synced[0].kind, backend::TopLevelKind::Fullscreen);
  EXPECT_TRUE(t.display->synced[0].active);
}

// Three failures: a class nobody registered, a WS_CHILD window with a null parent, and a WS_CHILD
// window whose parent handle belongs to no window.
TEST(CreateWindow, UnknownClassOrParentFails) {
  TestPlatform t;
  Recorder rec;
  EXPECT_FALSE(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr));
  EXPECT_FALSE(CreateWindow("Recorder", "", WS_CHILD, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr));
  EXPECT_FALSE(
      CreateWindow("Recorder", "", WS_CHILD, 0, 0, 1, 1, HWND(0x4321), HMENU(), HINSTANCE(), nullptr));
}

// A class is identified by its name without regard to case, together with its instance. The same
// name is therefore refused twice for instance 7 but accepted for instance 8.
TEST(WindowClass, NamesIgnoreCaseAndBelongToTheirInstance) {
  TestPlatform t;
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "MyClass";
  wc.hInstance = HINSTANCE(7);
  EXPECT_NE(RegisterClass(&wc), 0);
  EXPECT_EQ(RegisterClass(&wc), 0);  // already there
  wc.lpszClassName = "MYCLASS";
  EXPECT_EQ(RegisterClass(&wc), 0);
  wc.hInstance = HINSTANCE(8);
  EXPECT_NE(RegisterClass(&wc), 0);  // another instance's own
  HWND w = CreateWindow("myclass", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(7), nullptr);
  EXPECT_TRUE(w);
  // Instance 9 registered nothing under this name, and the classes of 7 and 8 lack CS_GLOBALCLASS,
  // so neither is found for it.
  EXPECT_FALSE(CreateWindow("myclass", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(9), nullptr));
  EXPECT_FALSE(UnregisterClass("MyClass", HINSTANCE(7)));  // a window of it lives
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("MyClass", HINSTANCE(7)));
  // The dialog manager's classes are the system's: every instance finds them.
  WNDCLASS info{};
  EXPECT_TRUE(GetClassInfo(HINSTANCE(9), "#32770", &info));
  EXPECT_TRUE(GetClassInfo(HINSTANCE(), "button", &info));
}

// The owned popup is gone completely before its owner hears WM_DESTROY. Within the tree WM_DESTROY
// runs from parent to child and WM_NCDESTROY from child to parent, so a parent still exists while
// its children finish.
TEST(DestroyWindow, OwnedFirstThenDestroyParentBeforeChildrenNcDestroyChildrenFirst) {
  TestPlatform t;
  Recorder rec;
  HWND top = testing::make_popup(0, 0, 100, 100);
  HWND child =
      CreateWindow("Recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, HMENU(5), HINSTANCE(), nullptr);
  HWND owned = testing::make_popup(10, 10, 20, 20, WS_POPUP | WS_VISIBLE, 0, top);
  ASSERT_TRUE(top && child && owned);
  rec.clear();
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_EQ(rec.sequence({WM_DESTROY, WM_NCDESTROY}),
            (std::vector<std::pair<uint16_t, UINT>>{{owned.value, WM_DESTROY},
                                                    {owned.value, WM_NCDESTROY},
                                                    {top.value, WM_DESTROY},
                                                    {child.value, WM_DESTROY},
                                                    {child.value, WM_NCDESTROY},
                                                    {top.value, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(top) || IsWindow(child) || IsWindow(owned));
  // All the windows are gone, so neither the activation nor the focus may keep one of the dead
  // handles.
  EXPECT_FALSE(GetActiveWindow());
  EXPECT_FALSE(GetFocus());
  EXPECT_FALSE(DestroyWindow(top));  // stale handles fail
}

// Recorder registers its class with cbWndExtra = 6, which sets the limits for the extra-byte
// checks here.
TEST(WindowWords, ParentOwnerIdInstanceAndExtraBytes) {
  TestPlatform t;
  Recorder rec;
  HWND top = CreateWindow("Recorder", "", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(3), nullptr);
  HWND child = CreateWindow("Recorder", "", WS_CHILD, 0, 0, 10, 10, top, HMENU(107), HINSTANCE(3), nullptr);
  // The parent passed for this WS_POPUP window is a child. A child cannot own a window, so the
  // owner becomes the top-level window above it.
  HWND popup = CreateWindow("Recorder", "", WS_POPUP, 0, 0, 10, 10, child, HMENU(), HINSTANCE(3), nullptr);
  EXPECT_EQ(GetWindowWord(child, GWW_HWNDPARENT), top.value);
  EXPECT_EQ(GetWindowWord(popup, GWW_HWNDPARENT), top.value);  // the owner is the top-level window
  EXPECT_EQ(GetParent(popup), top);
  EXPECT_EQ(GetWindowWord(child, GWW_ID), 107);
  EXPECT_EQ(GetWindowWord(child, GWW_HINSTANCE), 3);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(child, GWL_STYLE)), WS_CHILD);
  EXPECT_FALSE(GetWindowLong(top, GWL_STYLE) & WS_CHILD);
  // Six extra bytes: a long at 2 fits, one at 3 does not.
  EXPECT_EQ(SetWindowLong(top, 2, 0x12345678), 0);
  EXPECT_EQ(GetWindowLong(top, 2), 0x12345678);
  // The long is stored low byte first: bytes 2 to 5 hold 78 56 34 12, so the word at offset 4 is
  // its high half, 0x1234.
  EXPECT_EQ(GetWindowWord(top, 4), 0x1234);
  // A long at 3 would need bytes 3 to 6, and byte 6 is past the end. The 0 here means refusal:
  // bytes 3 to 5 are already nonzero from the write at 2, so a successful call would have returned
  // a nonzero old value.
  EXPECT_EQ(SetWindowLong(top, 3, 1), 0);
  EXPECT_EQ(GetWindowLong(top, 3), 0);
  EXPECT_EQ(GetWindowWord(HWND(0x4444), GWW_ID), 0);
  // The procedure as a long goes back in through CallWindowProc and SetWindowLong.
  LONG proc = GetWindowLong(top, GWL_WNDPROC);
  ASSERT_NE(proc, 0);
  rec.clear();
  CallWindowProc(reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(proc)), top, WM_USER + 3, 0, 0);
  ASSERT_EQ(rec.log.size(), 1u);
  EXPECT_EQ(rec.log[0].message, WM_USER + 3);
}

// In a 200x100 window a border takes 1 pixel per side, leaving 198x98. The caption takes 20 rows
// more, leaving 78. A modal frame takes 5 per side in place of the 1, leaving 190 by 100 - 10 - 20
// = 70.
TEST(WindowGeometry, ClientAreaFollowsTheNonClientStyle) {
  struct Row {
    const char* name;
    DWORD style;
    DWORD ex_style;
    RECT client;  // of a 200x100 window
  };
  const Row rows[] = {
      {"bare popup", WS_POPUP, 0, {0, 0, 200, 100}},
      {"border", WS_POPUP | WS_BORDER, 0, {0, 0, 198, 98}},
      {"caption", WS_POPUP | WS_CAPTION, 0, {0, 0, 198, 78}},
      {"modal frame", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, {0, 0, 190, 70}},
      {"extended modal frame", WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, {0, 0, 190, 70}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestPlatform t;
    Recorder rec;
    HWND w = CreateWindowEx(row.ex_style, "Recorder", "", row.style, 20, 30, 200, 100, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    RECT c;
    GetClientRect(w, &c);
    EXPECT_EQ(c.right, row.client.right);
    EXPECT_EQ(c.bottom, row.client.bottom);
    // The client area lies where window_rect_for_client says it must.
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // This runs the calculation backwards, from client area to outer rectangle. For the caption
    // row the client lies at 21,51 to 219,129 on screen, and adding border and caption must give
    // back 20,30 to 220,130.
    Rect outer = window_rect_for_client({origin.x, origin.y, origin.x + c.right, origin.y + c.bottom},
                                        row.style, row.ex_style);
    EXPECT_EQ(outer, (Rect{20, 30, 220, 130}));
    POINT back = origin;
    ScreenToClient(w, &back);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
  }
}

TEST(WindowGeometry, ChildrenSitInTheirParentsClientArea) {
  TestPlatform t;
  Recorder rec;
  HWND top = testing::make_popup(100, 50, 200, 100, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  HWND child = CreateWindow("Recorder", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 5, 40, 20, top, HMENU(1),
                            HINSTANCE(), nullptr);
  RECT r;
  GetWindowRect(child, &r);
  // The parent's left edge, its border, then the child's own x. Vertically the parent's 20 caption
  // rows are added as well, which puts the child at 111,76.
  EXPECT_EQ(r.left, 100 + 1 + 10);
  EXPECT_EQ(r.top, 50 + 1 + 20 + 5);
  // GetWindowRect gives the whole window, so the child's own border does not reduce the 40.
  EXPECT_EQ(r.right - r.left, 40);
  EXPECT_EQ(WindowFromPoint(POINT{static_cast<int16_t>(r.left + 5), static_cast<int16_t>(r.top + 5)}), child);
  // A disabled child passes the point on to its parent.
  EnableWindow(child, FALSE);
  EXPECT_EQ(WindowFromPoint(POINT{static_cast<int16_t>(r.left + 5), static_cast<int16_t>(r.top + 5)}), top);
  // The position is in the parent's client coordinates, so 0,0 lands just inside the parent's
  // border, at x = 101 on screen.
  MoveWindow(child, 0, 0, 40, 20, TRUE);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 101);
}

// All three windows cover the same square, so WindowFromPoint at its middle tells which one is on
// top.
TEST(ZOrder, TopmostStaysAboveAndOwnedPopupsAboveTheirOwner) {
  TestPlatform t;
  Recorder rec;
  const POINT middle{50, 50};
  HWND saver = testing::make_popup(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  HWND plain = testing::make_popup(0, 0, 100, 100);
  EXPECT_EQ(WindowFromPoint(middle), saver) << "a plain window, even active, stays below a topmost one";
  EXPECT_EQ(GetActiveWindow(), plain);
  HWND dialog = testing::make_popup(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, 0, saver);
  EXPECT_EQ(WindowFromPoint(middle), dialog) << "owned by a topmost window, a popup shows above it";
  SetWindowPos(saver, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(middle), dialog) << "raising the owner raises what it owns with it";
  // HWND_NOTOPMOST clears WS_EX_TOPMOST and then raises the window within the ordinary ones.
  // Without this step the next call could not put `plain` above it. SWP_NOACTIVATE keeps
  // activation from affecting the order.
  SetWindowPos(saver, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(plain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(WindowFromPoint(middle), plain);
  ShowWindow(plain, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(middle), dialog);
}

TEST(WindowText, GoesThroughTheProcedureAndTruncatesToTheBuffer) {
  TestPlatform t;
  Recorder rec;
  HWND w =
      CreateWindow("Recorder", "Wavelark", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
  // Room for four characters and the terminating zero, so "Wavelark" is cut to "Wave" while
  // GetWindowTextLength still reports all 8.
  char buf[5];
  EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "Wave");
  EXPECT_EQ(GetWindowTextLength(w), 8);
  rec.clear();
  SetWindowText(w, "Saver");
  ASSERT_FALSE(rec.log.empty());
  EXPECT_EQ(rec.log[0].message, WM_SETTEXT);
  char all[32];
  EXPECT_EQ(GetWindowText(w, all, sizeof all), 5);
  EXPECT_STREQ(all, "Saver");
  // The buffer still holds "Saver" from the call before, so the empty string below shows that a
  // failed call clears it.
  EXPECT_EQ(GetWindowText(HWND(0x5555), all, sizeof all), 0);
  EXPECT_STREQ(all, "");
}

TEST(DefWindowProc, CloseCommandClosesUnlessGreyed) {
  struct Row {
    const char* name;
    bool grey;
    bool closes;
  };
  for (const Row& row : {Row{"enabled", false, true}, Row{"greyed", true, false}}) {
    SCOPED_TRACE(row.name);
    TestPlatform t;
    Recorder rec;
    HWND w = testing::make_popup(0, 0, 50, 50, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    if (row.grey) {
      HMENU menu = GetSystemMenu(w, FALSE);
      // EnableMenuItem returns the item's previous state, and -1 when the menu has no such item.
      EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED), MF_ENABLED);
      EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), MF_GRAYED | MF_DISABLED);
      EXPECT_EQ(EnableMenuItem(menu, 0x1234, MF_BYCOMMAND | MF_GRAYED), -1);
      const std::string expected = "menu-item window=" + std::to_string(w.value) + " id=0xF060 state=grayed";
      // The line must be the last one in the trace, so the failed call for item 0x1234 may not
      // have written one after it.
      EXPECT_NE(t.platform.trace.lines().back().find(expected), std::string::npos)
          << t.platform.trace.lines().back();
    }
    // Recorder has no answer set for WM_SYSCOMMAND, so the message reaches DefWindowProc, which is
    // what this test is about.
    SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(!IsWindow(w), row.closes);
    if (IsWindow(w)) {
      // Alt+F4 comes the same way and does nothing either.
      t.input->key(VK_MENU, true);
      t.input->key(VK_F4, true);
      testing::pump();
      EXPECT_TRUE(IsWindow(w));
    }
  }
}

TEST(StaleHandles, EveryCallFailsQuietly) {
  TestPlatform t;
  Recorder rec;
  HWND w = testing::make_popup(0, 0, 10, 10);
  DestroyWindow(w);
  // One handle was a window's and is now dead, the other never belonged to any window. Both must
  // behave the same.
  const HWND stale = w, never(0x7777);
  for (HWND h : {stale, never}) {
    SCOPED_TRACE(h.value);
    RECT r{1, 2, 3, 4};
    POINT p{5, 6};
    PAINTSTRUCT ps;
    char text[8] = "x";
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_FALSE(EnableWindow(h, FALSE));
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_FALSE(SetWindowPos(h, HWND_TOP, 0, 0, 1, 1, 0));
    EXPECT_FALSE(GetParent(h));
    EXPECT_EQ(GetWindowLong(h, GWL_STYLE), 0);
    EXPECT_EQ(SetWindowLong(h, GWL_STYLE, 1), 0);
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
    EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0);
    EXPECT_FALSE(SetFocus(h));
    EXPECT_FALSE(SetActiveWindow(h));
    EXPECT_FALSE(GetDC(h));
    EXPECT_EQ(ReleaseDC(h, HDC(5)), 0);
    EXPECT_FALSE(BeginPaint(h, &ps));
    EXPECT_FALSE(GetSystemMenu(h, FALSE));
    EXPECT_EQ(GetWindowText(h, text, sizeof text), 0);
    EXPECT_EQ(DefWindowProc(h, WM_CLOSE, 0, 0), 0);
    // -1 reports the bad window handle, which a message loop can tell from the 0 that stands for
    // WM_QUIT. The message pointer is null, so nothing may be stored through it.
    EXPECT_EQ(GetMessage(nullptr, h, 0, 0), -1);
    GetWindowRect(h, &r);
    // GetWindowRect empties the rectangle before it looks for the window, whereas ClientToScreen
    // returns early and leaves the point as it was.
    EXPECT_EQ(r.right, 0);
    ClientToScreen(h, &p);
    EXPECT_EQ(p.x, 5);
    // These calls return nothing, so the check is only that they come back without a crash.
    MoveWindow(h, 0, 0, 5, 5, TRUE);
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
  }
  EXPECT_EQ(EnableMenuItem(HMENU(0x1234), SC_CLOSE, MF_GRAYED), -1);
  EXPECT_EQ(GetMenuState(HMENU(0x1234), SC_CLOSE, MF_BYCOMMAND), 0xFFFF);
}

TEST(CreateWindow, WindowLargerThanAnyScreenWorksClipped) {
  TestPlatform t;
  Recorder rec;
  // The window spans x from -100 to 8900 and y from -100 to 200, so it passes three edges of the
  // 640x480 screen and ends partway down.
  HWND w = testing::make_popup(-100, -100, 9000, 300);
  ASSERT_TRUE(w);
  RECT c;
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 9000);
  testing::pump();
  EXPECT_EQ(t.display->pixel(639, 150), 0xFFFFFFu);  // erased with the class brush
  HDC dc = GetDC(w);
  RECT all{0, 0, 9000, 300};
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(w, dc);
  // The fill happened outside WM_PAINT, and pumping until the queue is idle brings it to the
  // display.
  testing::pump();
  EXPECT_EQ(t.display->pixel(0, 0), 0x000000u);
  // Row 199 is the window's last on screen (-100 + 300 = 200 is the exclusive bottom), so row 200
  // must not have turned black.
  EXPECT_EQ(t.display->pixel(639, 199), 0x000000u);
  EXPECT_NE(t.display->pixel(639, 200), 0x000000u);
}

TEST(Compositor, BackendLearnsEachTopLevelWindowsKind) {
  struct Row {
    const char* name;
    DWORD style;
    DWORD ex_style;
    Rect rect;
    backend::TopLevelKind kind;
  };
  // Fullscreen takes both the topmost style and a rectangle covering the screen. The second and
  // third rows each lack one of these and count as Popup, and a caption makes a Dialog.
  const Row rows[] = {
      {"full-screen topmost popup",
       WS_POPUP,
       WS_EX_TOPMOST,
       {0, 0, 640, 480},
       backend::TopLevelKind::Fullscreen},
      {"full-screen popup, not topmost", WS_POPUP, 0, {0, 0, 640, 480}, backend::TopLevelKind::Popup},
      {"small topmost popup", WS_POPUP, WS_EX_TOPMOST, {0, 0, 100, 100}, backend::TopLevelKind::Popup},
      {"captioned window", WS_POPUP | WS_CAPTION, 0, {10, 10, 110, 60}, backend::TopLevelKind::Dialog},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestPlatform t;
    Recorder rec;
    // The owner gives the record an owner handle to report, and gives the list a second window
    // that must be inactive once `w` has been shown.
    HWND owner = testing::make_popup(0, 0, 10, 10);
    HWND w =
        CreateWindowEx(row.ex_style, "Recorder", "T", row.style | WS_VISIBLE, row.rect.left, row.rect.top,
                       row.rect.width(), row.rect.height(), owner, HMENU(), HINSTANCE(), nullptr);
    testing::pump();
    ASSERT_EQ(t.display->synced.size(), 2u);
    const backend::TopLevel& top = t.display->synced.back();  // bottom to top
    EXPECT_EQ(top.id, w.value);
    EXPECT_EQ(top.kind, row.kind);
    EXPECT_EQ(top.rect, row.rect);
    EXPECT_EQ(top.owner, owner.value);
    EXPECT_EQ(top.title, "T");
    EXPECT_TRUE(top.visible && top.active);
    EXPECT_FALSE(t.display->synced.front().active);
  }
}

}  // namespace
}  // namespace platform::user
