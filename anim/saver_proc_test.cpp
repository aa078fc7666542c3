/*
 * Drives the saver's window procedure on the test platform and compares what it draws with
 * pictures computed by formula. A test first writes control.ini and its picture files, because
 * CreateSaverWindow reads both during WM_CREATE, and then sends WM_TIMER by hand, so the number of
 * ticks is exact. Pixels are read back through GetPixel, motion through SaverMotionForTest and
 * timer calls through the platform's trace. TearDown destroys a window that is still open before
 * it compares the count of global memory blocks with the one SetUp took.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/anim_internal.h"
#include "config/settings.h"
#include "dib/dib_test_files.h"
#include "dib/image_loading.h"
#include "frame/entry.h"
#include "frame/exports.h"
#include "platform/gdi/surface_dc.h"
#include "platform/kernel/memory.h"
#include "tests/saver_test_support.h"

namespace {

using namespace dib_testing;

// At namespace scope because the error sink receives nothing but the text and so has no way to
// reach the fixture.
std::vector<std::string> g_messages;
void CollectMessage(LPCSTR text) {
  g_messages.push_back(text);
}

// An 8-bit DIB of w x h whose pixel (x, y) (screen rows, top first) has palette index (x + 3y) mod 256;
// entry i is blue i, green 2i, red 3i.
std::string PatternDib(int w, int h) {
  Info info;
  info.width = w;
  info.height = h;
  // DIB rows are padded to a multiple of four bytes: width 50 gives 53 / 4 * 4 = 52.
  int row = (w + 3) / 4 * 4;
  std::string pixels;
  for (int fileRow = 0; fileRow < h; ++fileRow) {
    // The file stores the bottom row first, so for h = 40 file row 0 holds screen row 39.
    int y = h - 1 - fileRow;
    std::string r(static_cast<size_t>(row), '\0');
    for (int x = 0; x < w; ++x) r[static_cast<size_t>(x)] = static_cast<char>((x + 3 * y) & 0xFF);
    pixels += r;
  }
  return FileHeader(0) + InfoHeader(info) + ColorTable(256) + pixels;
}

// The colour that PatternDib's table gives pixel (x, y). For (10, 50) the index is 160: blue 160,
// green 320 & 255 = 64, red 480 & 255 = 224. Neighbouring pixels differ, so a picture drawn one
// pixel off fails the comparison.
COLORREF PatternColor(int x, int y) {
  int i = (x + 3 * y) & 0xFF;
  return RGB((3 * i) & 0xFF, (2 * i) & 0xFF, i);
}

class SaverProc : public ::testing::Test {
 protected:
  void SetUp() override {
    g_messages.clear();
    SetErrorTextSink(CollectMessage);
    // Counted before the test creates its window, so that blocks which exist already are not taken
    // for leaks.
    blocksBefore = platform::kernel::live_global_blocks();
  }
  void TearDown() override {
    // The window must go first: WM_DESTROY is where the sound clips and the other resources are
    // released, and counting earlier would report them as left over.
    if (SaverWindow && IsWindow(SaverWindow)) DestroyWindow(SaverWindow);
    EXPECT_EQ(platform::kernel::live_global_blocks(), blocksBefore) << "destruction released every block";
  }
  void Ini(const std::string& text) {
    saver_testing::WriteFile(sp.windows() / "control.ini", "[ScreenSaver.Wavelark]\r\n" + text);
  }
  void Put(const std::string& name, const std::string& bytes) {
    saver_testing::WriteFile(sp.windows() / name, bytes);
  }
  std::vector<std::string> TraceWith(const std::string& what) {
    std::vector<std::string> found;
    for (const std::string& line : sp.platform().trace.lines()) {
      if (line.find(what) != std::string::npos) found.push_back(line);
    }
    return found;
  }
  saver_testing::SaverPlatform sp;
  size_t blocksBefore = 0;
};

// One message for the picture that does not load; then an unprotected saver refuses its creation,
// and a protected one (a lock) keeps its window, black, with nothing drawn however many ticks run,
// until the password lets it close.
TEST_F(SaverProc, APictureThatDoesNotLoadRefusesTheCreationUnlessProtected) {
  struct Row {
    const char* name;
    std::string ini;
    std::string message;
  };
  // Neither picture file is written in this test, so a logo opened in trip-out mode would add a
  // second message and fail the exact comparison below.
  const Row rows[] = {
      {"plain mode: the logo", "", "Can't open file 'C:\\WINDOWS\\LARK.BMP'"},
      {"trip-out: the fractal, the logo is never opened", "TripOut=1\r\n",
       "Can't open file 'C:\\WINDOWS\\LKFRACT.BMP'"},
      {"TripOut 2 is trip-out as well", "TripOut=2\r\n", "Can't open file 'C:\\WINDOWS\\LKFRACT.BMP'"},
  };
  for (const char* protection : {"", "PWProtected=1\r\n"}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (*protection ? ", protected" : ""));
      g_messages.clear();
      // Resources and Motion are globals that outlive the window; without the reset a row would
      // start with the handles and the motion left by the row before.
      ResetAnimStateForTest();
      Ini(protection + row.ini);
      // The previous instance is 0, as for a first start. The result is 1 for a window that was
      // kept and 0 for a refused creation.
      EXPECT_EQ(CreateSaverWindow(ModuleInstance, HINSTANCE()), *protection ? 1 : 0);
      EXPECT_EQ(g_messages, std::vector<std::string>{row.message});
      if (*protection) {
        UpdateWindow(SaverWindow);
        // Forty ticks still advance the motion, with a shape size of 0 x 0, so the drawing code
        // runs with its bitmaps missing.
        for (int i = 0; i < 40; ++i) SendMessage(SaverWindow, WM_TIMER, 200, 0);
        HDC dc = GetDC(SaverWindow);
        for (int y = 0; y < 768; y += 2)
          for (int x = 0; x < 1024; x += 2) ASSERT_EQ(GetPixel(dc, x, y), RGB(0, 0, 0)) << x << "," << y;
        ReleaseDC(SaverWindow, dc);
        DestroyWindow(SaverWindow);
      }
      EXPECT_FALSE(IsWindow(SaverWindow));
      // Removes the class after each row, so that the next CreateSaverWindow begins without a
      // class of that name.
      UnregisterClass("WindowsScreenSaverClass", ModuleInstance);
    }
  }
}

TEST_F(SaverProc, CreationStartsTheTimerWithTheSpeedUnchanged) {
  Put("LARK.BMP", PatternDib(50, 40));
  Ini("Speed=7\r\n");
  ASSERT_EQ(CreateSaverWindow(ModuleInstance, HINSTANCE()), 1);
  EXPECT_TRUE(g_messages.empty());
  std::vector<std::string> timers = TraceWith("timer-set");
  ASSERT_EQ(timers.size(), 1u);
  // 200 is the id the window procedure gives its timer; 7 is the Speed setting passed on as the
  // period, with no scaling.
  EXPECT_NE(timers[0].find("id=200 period=7"), std::string::npos) << timers[0];
  EXPECT_EQ(SaverMotionForTest().width, 50);
  EXPECT_EQ(SaverMotionForTest().height, 40);
  EXPECT_EQ(SaverMotionForTest().x, 0);
  DestroyWindow(SaverWindow);
  EXPECT_EQ(TraceWith("timer-killed").size(), 1u);
}

TEST_F(SaverProc, SecondInstanceMakesNoWindow) {
  Put("LARK.BMP", PatternDib(50, 40));
  // A nonzero previous instance is the sign of a second start. The logo is present, so the refusal
  // cannot come from a missing picture.
  EXPECT_EQ(CreateSaverWindow(ModuleInstance, HINSTANCE(1)), 0);
  EXPECT_TRUE(TraceWith("window-created").empty());
}

TEST_F(SaverProc, EveryTimerMessageIsATickAndTheLogoLeavesNoTrail) {
  Put("LARK.BMP", PatternDib(50, 40));
  ASSERT_EQ(CreateSaverWindow(ModuleInstance, HINSTANCE()), 1);
  UpdateWindow(SaverWindow);                 // its first paint erases the screen black
  SendMessage(SaverWindow, WM_TIMER, 5, 0);  // not timer 200: a tick all the same
  // One tick from (0, 0): x gains the step of 5, and y gains the velocity, which began at 0 and
  // has just gained the gravity of 3.
  EXPECT_EQ(SaverMotionForTest().x, 5);
  EXPECT_EQ(SaverMotionForTest().y, 3);
  // Enough ticks to include a rebound: with gravity 3 the height after n ticks is 3n(n+1)/2, so
  // tick 22 reaches y = 759, and 759 + 40 passes the bottom at 768. After all 61 ticks x is 305,
  // still short of the right edge.
  for (int i = 0; i < 60; ++i) SendMessage(SaverWindow, WM_TIMER, 200, 0);

  const MotionState& m = SaverMotionForTest();
  HDC dc = GetDC(SaverWindow);
  // Inside the shape: the logo, copied whole; everywhere else: black.
  for (int y = 0; y < 768; y += 3) {
    for (int x = 0; x < 1024; x += 3) {
      bool inShape = x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height;
      COLORREF want = inShape ? PatternColor(x - m.x, y - m.y) : RGB(0, 0, 0);
      ASSERT_EQ(GetPixel(dc, x, y), want) << x << "," << y << (inShape ? " in the logo" : " outside it");
    }
  }
  ReleaseDC(SaverWindow, dc);
}

TEST_F(SaverProc, TripOutShowsTheFixedFractalThroughTheStencil) {
  Put("LKFRACT.BMP", PatternDib(1024, 768));
  Ini("TripOut=1\r\n");
  ASSERT_EQ(CreateSaverWindow(ModuleInstance, HINSTANCE()), 1) << (g_messages.empty() ? "" : g_messages[0]);
  for (int i = 0; i < 25; ++i) SendMessage(SaverWindow, WM_TIMER, 200, 0);

  // A second copy of the stencil, owned by the test and deleted at its end; the saver keeps its
  // own in Resources.shapeBitmap.
  HBITMAP stencil = LoadBitmap(ModuleInstance, "BounceDIB");
  platform::Surface* s = platform::gdi::bitmap_surface(stencil);
  ASSERT_NE(s, nullptr);
  const MotionState& m = SaverMotionForTest();
  ASSERT_EQ(m.width, s->width);
  HDC dc = GetDC(SaverWindow);
  int black = 0, white = 0;
  for (int sy = 0; sy < s->height; sy += 2) {
    for (int sx = 0; sx < s->width; sx += 2) {
      int x = m.x + sx, y = m.y + sy;
      // The floor rule does not correct the position, so part of the shape can lie outside the
      // screen, where GetPixel has nothing to compare.
      if (x < 0 || y < 0 || x >= 1024 || y >= 768) continue;
      uint32_t st = s->at(sx, sy);
      // SRCAND with a black stencil pixel gives 0 whatever the fractal holds there. A white one
      // keeps the fractal's bits, taken at (x, y) and not at (sx, sy), which proves that the
      // fractal does not travel with the shape.
      if (st == 0) {
        ++black;
        ASSERT_EQ(GetPixel(dc, x, y), RGB(0, 0, 0)) << x << "," << y;
      } else if (st == 0xFFFFFF) {
        ++white;
        ASSERT_EQ(GetPixel(dc, x, y), PatternColor(x, y))
            << x << "," << y << ": the fractal at the screen position";
      }
    }
  }
  // Without these two counts the test would pass even if no stencil pixel had been compared.
  EXPECT_GT(black, 0);
  EXPECT_GT(white, 0);
  ReleaseDC(SaverWindow, dc);
  DeleteObject(stencil);
}

TEST_F(SaverProc, BackgroundEraseFillsBlackAndStops) {
  Put("LARK.BMP", PatternDib(50, 40));
  ASSERT_EQ(CreateSaverWindow(ModuleInstance, HINSTANCE()), 1);
  HDC dc = GetDC(SaverWindow);
  // Painted white first, so that black afterwards can come only from the erase.
  RECT r{100, 100, 110, 110};
  FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
  // Called directly to see the procedure's own result: 0, returned without going on to
  // SaverDefaultProc.
  EXPECT_EQ(SCREENSAVERPROC(SaverWindow, WM_ERASEBKGND, dc.value, 0), 0);
  EXPECT_EQ(GetPixel(dc, 105, 105), RGB(0, 0, 0));
  ReleaseDC(SaverWindow, dc);
}

}  // namespace
