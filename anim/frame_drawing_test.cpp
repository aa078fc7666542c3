/*
 * Checks the trail geometry first as plain arithmetic and then on real pixels. The strip tests
 * pass positions and sizes to TrailRectangles and compare both rectangles with worked values, or
 * scan them pixel by pixel, without a device context. The fixture puts a bitmap in a memory DC in
 * place of the saver window, fills a SaverResources by hand, and reads back with GetPixel what
 * DrawFrame left.
 */
#include "anim/frame_drawing.h"

#include <gtest/gtest.h>

#include "tests/saver_test_support.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

testing::Message Describe(const RECT& r) {
  return testing::Message() << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// Inverted strips count as empty too. A left move longer than the width produces one: from 40 to
// 25 with width 12, R2 has left 40 and right 37, and R1 alone covers the old rectangle.
bool IsEmpty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

TEST(Trail, StripsForEachDirection) {
  struct Row {
    const char* name;
    POINT current;
    RECT r1;
    RECT r2;
    bool r1Empty;
  };
  // Previous position (100, 100), shape 50 x 40.
  const Row rows[] = {
      {"right and down", {105, 110}, {100, 100, 105, 140}, {100, 100, 150, 110}, false},
      {"left and up", {95, 90}, {145, 100, 150, 140}, {100, 130, 145, 140}, false},
      {"left and down", {95, 110}, {145, 100, 150, 140}, {100, 100, 145, 110}, false},
      {"right and up", {105, 90}, {100, 100, 105, 140}, {100, 130, 150, 140}, false},
      {"a fall of more than the height", {100, 160}, {}, {100, 100, 150, 160}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RECT r1, r2;
    TrailRectangles(POINT{100, 100}, row.current, 50, 40, &r1, &r2);
    // Only emptiness is compared here: with no sideways move R1 is (100, 100, 100, 140), not the
    // zero rectangle in the table.
    if (row.r1Empty) {
      EXPECT_TRUE(IsEmpty(r1)) << Describe(r1);
    } else {
      EXPECT_TRUE(SameRect(r1, row.r1)) << Describe(r1);
    }
    EXPECT_TRUE(SameRect(r2, row.r2)) << Describe(r2);
  }
}

TEST(Trail, NoMovementPaintsNothing) {
  RECT r1, r2;
  TrailRectangles(POINT{100, 100}, POINT{100, 100}, 50, 40, &r1, &r2);
  EXPECT_TRUE(IsEmpty(r1)) << Describe(r1);
  EXPECT_TRUE(IsEmpty(r2)) << Describe(r2);
}

TEST(Trail, StripsCoverTheOldRectangleAndNeverTheNewOne) {
  // Every pixel of the previous rectangle is in R1, R2 or the new rectangle, and no pixel of the new
  // rectangle is in R1 or R2, for moves in every direction up to more than the shape's size.
  const int16_t w = 12, h = 9;
  // Starting at 40 keeps both rectangles inside the 80 x 80 scan: x stays within 25 to 67 and y
  // within 28 to 61.
  const POINT p{40, 40};
  auto inside = [](const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  };
  for (int dx = -15; dx <= 15; ++dx) {
    for (int dy = -12; dy <= 12; ++dy) {
      POINT c{static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy)};
      RECT r1, r2;
      TrailRectangles(p, c, w, h, &r1, &r2);
      RECT now{c.x, c.y, static_cast<int16_t>(c.x + w), static_cast<int16_t>(c.y + h)};
      RECT old{p.x, p.y, static_cast<int16_t>(p.x + w), static_cast<int16_t>(p.y + h)};
      for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
          bool erased = inside(r1, x, y) || inside(r2, x, y);
          // The new rectangle is tested first, as a pixel in both belongs to the new picture.
          // Pixels in neither are not judged: a fall of 12 with height 9 makes R2 end at 52, past
          // the old bottom at 49.
          if (inside(now, x, y)) {
            ASSERT_FALSE(erased) << "move " << dx << "," << dy << " erases new pixel " << x << "," << y;
          } else if (inside(old, x, y)) {
            ASSERT_TRUE(erased) << "move " << dx << "," << dy << " leaves old pixel " << x << "," << y;
          }
        }
      }
    }
  }
}

}  // namespace

namespace {

// A 200 x 200 white "window" in a memory DC, and a 50 x 40 shape of one colour.
class DrawFrameOnBitmaps : public ::testing::Test {
 protected:
  void SetUp() override {
    HDC display = GetDC(HWND());
    HDC screen = CreateCompatibleDC(HDC());
    res.windowDc = CreateCompatibleDC(HDC());
    // Made from the display DC, because a fresh memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would have no red.
    windowBitmap = CreateCompatibleBitmap(display, 200, 200);
    ASSERT_TRUE(windowBitmap);
    SelectObject(res.windowDc, windowBitmap);
    RECT all{0, 0, 200, 200};
    FillRect(res.windowDc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    res.shapeBitmap = CreateCompatibleBitmap(display, 50, 40);
    ReleaseDC(HWND(), display);
    SelectObject(screen, res.shapeBitmap);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT shape{0, 0, 50, 40};
    FillRect(screen, &shape, red);
    // A bitmap can be selected into only one DC at a time, and DrawFrame selects shapeBitmap into
    // its own.
    DeleteDC(screen);
    DeleteObject(red);
    motion.width = 50;
    motion.height = 40;
    motion.x = 105;
    motion.y = 110;
  }
  void TearDown() override {
    DeleteDC(res.windowDc);
    DeleteObject(windowBitmap);
    DeleteObject(res.shapeBitmap);
  }
  COLORREF At(int x, int y) { return GetPixel(res.windowDc, x, y); }

  saver_testing::SaverPlatform sp;
  SaverResources res{};
  HBITMAP windowBitmap;
  MotionState motion;
};

// The shape covers x 105 to 154 and y 110 to 149, so the second point is its last pixel. The two
// trail points each lie in one strip only.
TEST_F(DrawFrameOnBitmaps, PlainModeCopiesTheShapeAndErasesTheTrail) {
  DrawFrame(&res, &motion, POINT{100, 100}, FALSE);
  EXPECT_EQ(At(105, 110), RGB(255, 0, 0));
  EXPECT_EQ(At(154, 149), RGB(255, 0, 0));
  EXPECT_EQ(At(102, 120), RGB(0, 0, 0)) << "R1";
  EXPECT_EQ(At(140, 105), RGB(0, 0, 0)) << "R2";
  EXPECT_EQ(At(99, 99), RGB(255, 255, 255)) << "outside both rectangles";
  EXPECT_EQ(At(160, 120), RGB(255, 255, 255));
}

// The zeroed workDc makes the selection fail, which skips the blits but not EraseTrail. The point
// (120, 130) lies in the old and the new rectangle, so no strip reaches it.
TEST_F(DrawFrameOnBitmaps, TripOutWithoutAWorkDcDrawsNothingButStillErases) {
  DrawFrame(&res, &motion, POINT{100, 100}, TRUE);
  EXPECT_FALSE(res.workDcSaved);
  EXPECT_EQ(At(120, 130), RGB(255, 255, 255)) << "no shape drawn";
  EXPECT_EQ(At(102, 120), RGB(0, 0, 0)) << "the trail is erased all the same";
}

}  // namespace
