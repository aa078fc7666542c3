// Painting and composition: the class brush's erase, WM_PAINT's order, clipping of children, the
// caption's two looks, and presenting only what changed.

#include "platform/user/window_manager_test_support.h"

namespace platform::user {
namespace {

using testing::Recorder;
using testing::TestPlatform;

// Checks what ends up on a fake screen after real window calls. A test sets up a TestPlatform and
// a Recorder, creates windows whose procedure logs messages and can be given scripted answers,
// then pumps so that pending paints run and the result is composed. It then reads screen pixels,
// the logged message order, or the lists of boxes presented. The pump is the dividing line: checks
// placed before it see drawing that has not been composed yet, and lists cleared before it hold
// only what the next step causes.
constexpr uint32_t kGreen = 0x008000;  // as the screen holds it: 0x00RRGGBB

// A brush belongs to a window class, not to a window, so each call registers a class of its own.
// The static counter goes on across tests (Brushed1, Brushed2 and so on), which keeps a later call
// from colliding with an earlier class and getting the wrong brush. With a parent the HMENU
// argument is the child's id, 1; without one it is a null menu.
HWND make_with_brush(HBRUSH brush, DWORD style, int x, int y, int w, int h, HWND parent = HWND()) {
  static int serial = 0;
  std::string name = "Brushed" + std::to_string(++serial);
  WNDCLASS wc{};
  wc.lpfnWndProc = testing::recorder_proc;
  wc.hbrBackground = brush;
  wc.lpszClassName = name.c_str();
  RegisterClass(&wc);
  return CreateWindow(name.c_str(), "", style, x, y, w, h, parent, HMENU(parent ? 1 : 0), HINSTANCE(),
                      nullptr);
}

TEST(Paint, VisibleWindowIsErasedWithTheClassBrush) {
  TestPlatform t;
  Recorder rec;
  HBRUSH green = CreateSolidBrush(RGB(0, 0x80, 0));
  HWND w = make_with_brush(green, WS_POPUP | WS_VISIBLE, 10, 10, 30, 20);
  testing::pump();
  EXPECT_EQ(t.display->pixel(10, 10), kGreen);
  // Right and bottom edges are exclusive: 10 + 30 and 10 + 20 make (39, 29) the last pixel inside
  // and (40, 30) the first one outside.
  EXPECT_EQ(t.display->pixel(39, 29), kGreen);
  EXPECT_NE(t.display->pixel(40, 30), kGreen);
  std::vector<UINT> order;
  for (const testing::Received& r : rec.log)
    if (r.window == w && (r.message == WM_PAINT || r.message == WM_ERASEBKGND)) order.push_back(r.message);
  // The erase comes second because BeginPaint sends it while WM_PAINT is being handled.
  EXPECT_EQ(order, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  // Painted once: the window is valid afterwards.
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, HWND(), WM_PAINT, WM_PAINT, PM_NOREMOVE));
  // The window goes before the brush its class still refers to.
  DestroyWindow(w);
  DeleteObject(green);
}

// fErase tells the painter that the background is still to be erased. It is TRUE only in the row
// where there is no class brush and the procedure does not answer WM_ERASEBKGND with a nonzero
// value.
TEST(Paint, EraseLeftToTheProcedureReportsFErase) {
  struct Row {
    const char* name;
    bool brush;
    bool procedure_erases;
    BOOL f_erase;
  };
  const Row rows[] = {{"class brush", true, false, FALSE},
                      {"no class brush", false, false, TRUE},
                      {"procedure erases itself", false, true, FALSE}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestPlatform t;
    Recorder rec;
    HWND w = make_with_brush(row.brush ? HBRUSH(GetStockObject(WHITE_BRUSH)) : HBRUSH(),
                             WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
    // The answer is keyed by window handle, so it can be set only after creation; it still comes
    // in time because the first paint waits for the pump.
    if (row.procedure_erases)
      rec.answers[{w.value, WM_ERASEBKGND}] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 1; };
    PAINTSTRUCT ps;
    // Neither TRUE nor FALSE, so a paint handler that never ran fails every row.
    BOOL f_erase = -1;
    rec.answers[{w.value, WM_PAINT}] = [&](HWND h, WPARAM, LPARAM) -> LRESULT {
      BeginPaint(h, &ps);
      f_erase = ps.fErase;
      EndPaint(h, &ps);
      return 0;
    };
    testing::pump();
    EXPECT_EQ(f_erase, row.f_erase);
    EXPECT_EQ(ps.rcPaint.right, 20);
  }
}

TEST(Paint, ParentsPaintBeforeChildrenAndChildrenStayInsideTheirParent) {
  TestPlatform t;
  Recorder rec;
  HWND top = make_with_brush(HBRUSH(GetStockObject(WHITE_BRUSH)), WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  // The child reaches to 130 in both directions but its parent ends at 100, so only its top left
  // 20 by 20 pixels can show.
  HWND child =
      make_with_brush(HBRUSH(GetStockObject(BLACK_BRUSH)), WS_CHILD | WS_VISIBLE, 80, 80, 50, 50, top);
  testing::pump();
  std::vector<uint16_t> painted;
  for (const testing::Received& r : rec.log)
    if (r.message == WM_PAINT) painted.push_back(r.window.value);
  EXPECT_EQ(painted, (std::vector<uint16_t>{top.value, child.value}));
  EXPECT_EQ(t.display->pixel(85, 85), 0x000000u);
  EXPECT_EQ(t.display->pixel(79, 79), 0xFFFFFFu);
  // The child's DC ends at the parent's edge.
  HDC dc = GetDC(child);
  // The whole client area of the child, in its own coordinates; whatever stays unpainted beyond
  // the parent is the work of the DC's clipping.
  RECT all{0, 0, 50, 50};
  HBRUSH green = CreateSolidBrush(RGB(0, 0x80, 0));
  FillRect(dc, &all, green);
  ReleaseDC(child, dc);
  DeleteObject(green);
  testing::pump();
  EXPECT_EQ(t.display->pixel(99, 99), kGreen);
  EXPECT_NE(t.display->pixel(100, 100), kGreen);
  // Inside the child's own rectangle but to the right of the parent, so this checks the right edge
  // alone, where (100, 100) lies past both edges.
  EXPECT_NE(t.display->pixel(110, 85), kGreen);
}

TEST(Paint, CaptionShowsWhetherTheWindowIsActive) {
  TestPlatform t;
  Recorder rec;
  HWND a = make_with_brush(HBRUSH(GetStockObject(WHITE_BRUSH)),
                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 200, 100);
  SetWindowText(a, "Title");
  testing::pump();
  const int x = 150, y = 5;  // in the caption bar, right of the text
  EXPECT_EQ(t.display->pixel(x, y), 0x000080u);
  EXPECT_EQ(t.display->pixel(0, 50), 0x000000u);  // the border
  // Placed at x = 300, clear of the first window's 200 pixels, so the caption pixel read below is
  // never covered; creating it visible moves the activation to it.
  HWND b = make_with_brush(HBRUSH(GetStockObject(WHITE_BRUSH)), WS_POPUP | WS_VISIBLE, 300, 0, 20, 20);
  ASSERT_EQ(GetActiveWindow(), b);
  testing::pump();
  EXPECT_EQ(t.display->pixel(x, y), 0xFFFFFFu);
  // A window that keeps its caption active by answering WM_NCACTIVATE(FALSE) itself stays navy.
  SetActiveWindow(a);
  // Set only after the window is active again. The deactivation is answered with TRUE without
  // reaching DefWindowProc, which would have redrawn the caption in its inactive look; activation
  // still takes the default path.
  rec.answers[{a.value, WM_NCACTIVATE}] = [](HWND w, WPARAM wp, LPARAM lp) -> LRESULT {
    return wp ? DefWindowProc(w, WM_NCACTIVATE, wp, lp) : TRUE;
  };
  SetActiveWindow(b);
  testing::pump();
  EXPECT_EQ(t.display->pixel(x, y), 0x000080u);
}

TEST(Compositor, PresentsOnlyWhatWasDrawn) {
  TestPlatform t;
  Recorder rec;
  HWND saver = make_with_brush(HBRUSH(GetStockObject(BLACK_BRUSH)), WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
  testing::pump();
  ASSERT_FALSE(t.display->presents.empty());
  // Creating the window presented its first picture; clearing that leaves only what later pumps
  // present.
  t.display->presents.clear();
  testing::pump();
  EXPECT_TRUE(t.display->presents.empty()) << "nothing changed, nothing presented";

  HDC dc = GetDC(saver);
  RECT shape{100, 50, 130, 70};
  FillRect(dc, &shape, HBRUSH(GetStockObject(WHITE_BRUSH)));
  RECT trail{96, 50, 100, 70};
  FillRect(dc, &trail, HBRUSH(GetStockObject(GRAY_BRUSH)));
  ReleaseDC(saver, dc);
  testing::pump();
  // Two fills but one present, since composing waits for the pump. The pieces meet at x = 100 and
  // have equal height, so their box of 34 by 20 holds exactly the 600 + 80 pixels drawn.
  ASSERT_EQ(t.display->presents.size(), 1u);
  EXPECT_EQ(t.display->presents[0], (std::vector<Rect>{{96, 50, 130, 70}}))
      << "the shape and its trail, one box";
  EXPECT_EQ(t.display->pixel(100, 50), 0xFFFFFFu);
  EXPECT_EQ(t.display->pixel(99, 60), 0x808080u);
  EXPECT_EQ(t.display->pixel(130, 50), 0x000000u);
}

// A tick's drawing (the shape, then the two strips it left) is presented as one box where the pieces
// touch and the box is hardly bigger than they are; pieces apart, or whose box would be mostly
// undrawn, stay apart.
TEST(Compositor, JoinsTouchingAreasIntoOneBoxOnlyWhenItIsHardlyBigger) {
  struct Row {
    const char* name;
    // Client coordinates, which equal screen coordinates here because the borderless window sits
    // at (0, 0).
    std::vector<RECT> drawn;
    // Compared as a vector, so the order of the boxes counts as well as their edges.
    std::vector<Rect> presented;
  };
  // In the first row the pieces cover 2650 pixels (2000 + 200 + 500, less 50 where the strips
  // overlap) of a 55 by 50 box, 2750, so they join. In the corner row they cover 200 of 400, so
  // they stay apart.
  const Row rows[] = {
      {"moved right and down: shape, side strip, top strip",
       {{105, 110, 155, 150}, {100, 100, 105, 140}, {100, 100, 150, 110}},
       {{100, 100, 155, 150}}},
      {"moved left and up",
       {{95, 90, 145, 130}, {145, 100, 150, 140}, {100, 130, 145, 140}},
       {{95, 90, 150, 140}}},
      {"apart", {{10, 10, 20, 20}, {200, 200, 210, 210}}, {{10, 10, 20, 20}, {200, 200, 210, 210}}},
      {"touching at a corner only: the box would be half undrawn",
       {{10, 10, 20, 20}, {20, 20, 30, 30}},
       {{10, 10, 20, 20}, {20, 20, 30, 30}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestPlatform t;
    Recorder rec;
    HWND saver = make_with_brush(HBRUSH(GetStockObject(BLACK_BRUSH)), WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
    testing::pump();
    t.display->presents.clear();
    HDC dc = GetDC(saver);
    for (const RECT& r : row.drawn) FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(saver, dc);
    testing::pump();
    ASSERT_EQ(t.display->presents.size(), 1u);
    EXPECT_EQ(t.display->presents[0], row.presented);
  }
}

TEST(Compositor, HidingAWindowShowsWhatIsBelow) {
  TestPlatform t;
  Recorder rec;
  make_with_brush(HBRUSH(GetStockObject(BLACK_BRUSH)), WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
  HWND over = make_with_brush(HBRUSH(GetStockObject(WHITE_BRUSH)), WS_POPUP | WS_VISIBLE, 100, 100, 50, 50);
  testing::pump();
  EXPECT_EQ(t.display->pixel(120, 120), 0xFFFFFFu);
  t.display->presents.clear();
  ShowWindow(over, SW_HIDE);
  testing::pump();
  EXPECT_EQ(t.display->pixel(120, 120), 0x000000u);
  ASSERT_EQ(t.display->presents.size(), 1u);
  // Just the area the hidden window had covered, not the full screen behind it.
  EXPECT_EQ(t.display->presents[0], (std::vector<Rect>{{100, 100, 150, 150}}));
}

TEST(Compositor, TheFullScreenWindowDrawsStraightIntoTheDisplaysBuffer) {
  TestPlatform t;
  Surface buffer(640, 480, 0x123456);
  // Set before the windows exist, so the full-screen one has the buffer from its first paint.
  t.display->buffer = &buffer;
  Recorder rec;
  HWND saver = make_with_brush(HBRUSH(GetStockObject(BLACK_BRUSH)), WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
  HWND dialog = make_with_brush(HBRUSH(GetStockObject(WHITE_BRUSH)), WS_POPUP | WS_VISIBLE, 200, 100, 50, 40);
  testing::pump();
  EXPECT_EQ(buffer.at(10, 10), 0x000000u);
  EXPECT_EQ(buffer.at(210, 110), 0xFFFFFFu) << "the dialog composed over it";

  HDC dc = GetDC(saver);
  // Used for both windows, in client coordinates. In the dialog at (200, 100) it is cut to 50
  // pixels wide and covers screen rows 100 to 104.
  RECT r{0, 0, 300, 5};
  FillRect(dc, &r, HBRUSH(GetStockObject(GRAY_BRUSH)));
  ReleaseDC(saver, dc);
  EXPECT_EQ(buffer.at(10, 2), 0x808080u) << "drawn in place, before any compose";
  dc = GetDC(dialog);
  FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(dialog, dc);
  EXPECT_EQ(buffer.at(210, 102), 0xFFFFFFu) << "the dialog's own surface, not yet composed";
  t.display->presents.clear();
  testing::pump();
  EXPECT_EQ(buffer.at(210, 102), 0x000000u);
  ASSERT_EQ(t.display->presents.size(), 1u);
  // The dialog's strip ends at 100 + 5; presenting the whole dialog would reach 140.
  for (const Rect& d : t.display->presents[0]) EXPECT_LE(d.bottom, 105) << "only what was drawn";
  // The buffer is a local declared after the platform and so is destroyed before it; the windows
  // are taken down while it still exists.
  DestroyWindow(dialog);
  DestroyWindow(saver);
}

TEST(Compositor, WhatAWindowUncoversTheFullScreenWindowRepaints) {
  struct Row {
    const char* name;
    std::function<void(HWND)> act;
    RECT repainted;  // the full-screen window's rcPaint
  };
  const Row rows[] = {
      {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }, {100, 100, 150, 140}},
      {"destroyed", [](HWND w) { DestroyWindow(w); }, {100, 100, 150, 140}},
      {"moved", [](HWND w) { MoveWindow(w, 300, 100, 50, 40, TRUE); }, {100, 100, 150, 140}},
      {"lowered",
       [](HWND w) { SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
       {100, 100, 150, 140}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestPlatform t;
    Recorder rec;
    HWND saver = make_with_brush(HBRUSH(GetStockObject(BLACK_BRUSH)), WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
    HWND over = make_with_brush(HBRUSH(GetStockObject(WHITE_BRUSH)), WS_POPUP | WS_VISIBLE, 100, 100, 50, 40);
    testing::pump();
    ASSERT_EQ(t.display->pixel(120, 120), 0xFFFFFFu);
    // Installed after the first pump, because the initial paint covers the full screen and would
    // not match the row's rectangle.
    rec.answers[{saver.value, WM_PAINT}] = [&](HWND w, WPARAM, LPARAM) -> LRESULT {
      PAINTSTRUCT ps;
      BeginPaint(w, &ps);
      EXPECT_EQ(ps.rcPaint.left, row.repainted.left);
      EXPECT_EQ(ps.rcPaint.top, row.repainted.top);
      EXPECT_EQ(ps.rcPaint.right, row.repainted.right);
      EXPECT_EQ(ps.rcPaint.bottom, row.repainted.bottom);
      EndPaint(w, &ps);
      return 0;
    };
    // Drops the set-up messages so that the sequence below holds only what the action caused.
    rec.clear();
    row.act(over);
    testing::pump();
    EXPECT_EQ(t.display->pixel(120, 120), 0x000000u);
    // One paint and one erase, both for the full-screen window: the window that was moved or
    // lowered is not asked to paint again.
    EXPECT_EQ(
        rec.sequence({WM_PAINT, WM_ERASEBKGND}),
        (std::vector<std::pair<uint16_t, UINT>>{{saver.value, WM_PAINT}, {saver.value, WM_ERASEBKGND}}));
  }
}

TEST(Compositor, AFullScreenWindowThatShrinksKeepsAPictureOfItsOwn) {
  TestPlatform t;
  Recorder rec;
  HWND w = make_with_brush(HBRUSH(GetStockObject(WHITE_BRUSH)), WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
  testing::pump();
  MoveWindow(w, 10, 10, 100, 80, TRUE);
  testing::pump();
  EXPECT_EQ(t.display->pixel(50, 50), 0xFFFFFFu);
  EXPECT_EQ(t.display->pixel(300, 300), 0x008080u) << "the desktop shows where it was";
  // It draws on its own surface now: the screen changes only when it is composed.
  MoveWindow(w, 0, 0, 640, 480, TRUE);
  testing::pump();
  // This point lay outside the small window, so its white must come from painting at the new size.
  EXPECT_EQ(t.display->pixel(300, 300), 0xFFFFFFu);
}

TEST(Paint, ValidateRectRemovesWhatItCovers) {
  struct Row {
    const char* name;
    RECT validate;
    bool still_invalid;
    RECT paint;  // what BeginPaint then reports
  };
  // What is left is reported as a bounding box. Validating the top ten rows moves its top to 10; a
  // hole in the middle leaves all four edges invalid, so the box stays whole. The right band runs
  // to 60, past the client's width of 50, and only the part inside matters.
  const Row rows[] = {
      {"all of it", {0, 0, 50, 40}, false, {}},
      {"the top band", {0, 0, 50, 10}, true, {0, 10, 50, 40}},
      {"the right band", {30, 0, 60, 40}, true, {0, 0, 30, 40}},
      {"a hole in the middle", {10, 10, 20, 20}, true, {0, 0, 50, 40}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestPlatform t;
    Recorder rec;
    HWND w = testing::make_popup(0, 0, 50, 40);
    testing::pump();
    // The pump has already painted the window, so this makes the entire client area invalid again
    // as a known start.
    InvalidateRect(w, nullptr, FALSE);
    ValidateRect(w, &row.validate);
    MSG m;
    EXPECT_EQ(PeekMessage(&m, HWND(), WM_PAINT, WM_PAINT, PM_NOREMOVE) != FALSE, row.still_invalid);
    // With nothing invalid there is no paint rectangle to compare, which is why the first row
    // leaves it empty.
    if (!row.still_invalid) continue;
    PAINTSTRUCT ps;
    BeginPaint(w, &ps);
    EndPaint(w, &ps);
    EXPECT_EQ(ps.rcPaint.left, row.paint.left);
    EXPECT_EQ(ps.rcPaint.top, row.paint.top);
    EXPECT_EQ(ps.rcPaint.right, row.paint.right);
    EXPECT_EQ(ps.rcPaint.bottom, row.paint.bottom);
  }
}

}  // namespace
}  // namespace platform::user
