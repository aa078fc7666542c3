// The running saver, headless: where the shape is after a number of ticks, that it leaves no trail,
// what trip-out mode shows, the clips on top-edge strikes, and the message of a missing picture.

#include <gtest/gtest.h>

#include "platform/gdi/surface_dc.h"
#include "tests/saver_scenario_support.h"
#include "tests/saver_test_support.h"

namespace {

using saver_scenario::PatternDib;
using saver_scenario::PatternPixel;
using saver_scenario::RunResult;

struct Expected {
  int x = 0;
  int y = 0;
  int velocity = 0;
};

// Where a shape of w x h stands after `ticks` ticks on a 1024 x 768 screen, worked out here from the
// saver's rules, not with its own motion code: from 0,0 a sideways step of 5 that turns right of the
// right edge and (after the first tick) at the left edge; gravity added to the speed and the speed to
// y; below the bottom while falling, an upward speed of r % 50 + 30, r the next number of the
// generator (state * 214013 + 2531011, bits 16 to 30) seeded as the saver seeds it (the low 16 bits
// of the clock at creation). No scaling at a width of 1024. A top strike would also draw a number
// for the clip, which this does not model: the runs below never reach the top.
Expected ExpectedAfter(int w, int h, int gravity, uint32_t seed, int ticks) {
  Expected e;
  int direction = 1;
  uint32_t random = seed;
  for (int tick = 0; tick < ticks; ++tick) {
    e.x += 5 * direction;
    e.velocity += gravity;
    e.y += e.velocity;
    if (e.y + h > 768 && e.velocity > 0) {
      random = random * 214013u + 2531011u;
      e.velocity = -(static_cast<int>((random >> 16) & 0x7FFF) % 50 + 30);
    }
    if (e.x + w > 1024) {
      direction = -1;
    } else if (e.x <= 0 && tick > 0) {
      direction = 1;
    }
    if (e.y <= 0 && tick > 0) ADD_FAILURE() << "tick " << tick << " strikes the top: choose another run";
  }
  return e;
}

TEST(SaverAnimationExpectation, MatchesAWorkedExample) {
  // Seed 1: the first number is 41, so the first rebound is at -(41 % 50 + 30) = -71. Falling from
  // 0 with gravity 3 a shape 40 high passes the bottom at tick 22 (y = 3 * 22 * 23 / 2 = 759).
  Expected e = ExpectedAfter(60, 40, 3, 1, 22);
  EXPECT_EQ(e.x, 110);
  EXPECT_EQ(e.y, 759);
  EXPECT_EQ(e.velocity, -71);
}

class SaverAnimation : public saver_scenario::Scenario {};

TEST_F(SaverAnimation, LogoStandsWhereTheModelPutsItAndLeavesNoTrail) {
  Put("LOGO.BMP", PatternDib(60, 40));
  Ini("LogoFile=C:\\WINDOWS\\LOGO.BMP\r\n");
  // 60 ticks of 50 ms (the 60th at 3000, well before the snapshot): the shape has fallen, rebounded from the
  // bottom at least once and risen.
  RunResult r =
      Run("wait 3010\nsnapshot " + Snapshot("logo.png") + "\n", "/s", "--size 1024x768 --clock 1234");
  ASSERT_EQ(r.code, 124) << r.Text() << r.errors;
  Expected m = ExpectedAfter(60, 40, 3, 1234, 60);
  ASSERT_LT(m.velocity, 0) << "the prediction should include a rebound";

  platform::Surface s = ReadPng(Snapshot("logo.png"));
  ASSERT_EQ(s.width, 1024);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      bool inLogo = x >= m.x && x < m.x + 60 && y >= m.y && y < m.y + 40;
      uint32_t want = inLogo ? PatternPixel(x - m.x, y - m.y) : 0;
      ASSERT_EQ(s.at(x, y), want) << "at " << x << "," << y << "; the model has the logo at " << m.x << ","
                                  << m.y;
    }
  }
}

TEST_F(SaverAnimation, TripOutShowsTheFractalThroughTheStencil) {
  Put("FRACT.BMP", PatternDib(1024, 768));
  Ini("TripOut=1\r\nFractalFile=C:\\WINDOWS\\FRACT.BMP\r\n");
  RunResult r = Run("wait 1010\nsnapshot " + Snapshot("trip.png") + "\n", "/s", "--size 1024x768 --clock 77");
  ASSERT_EQ(r.code, 124) << r.Text() << r.errors;
  platform::Surface s = ReadPng(Snapshot("trip.png"));

  saver_testing::SaverPlatform sp;  // the built-in stencil, as the module holds it
  HBITMAP stencilBitmap = LoadBitmap(ModuleInstance, "BounceDIB");
  platform::Surface stencil = *platform::gdi::bitmap_surface(stencilBitmap);
  DeleteObject(stencilBitmap);
  Expected m = ExpectedAfter(stencil.width, stencil.height, 3, 77, 20);

  int white = 0;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      int sx = x - m.x, sy = y - m.y;
      bool inShape = sx >= 0 && sx < stencil.width && sy >= 0 && sy < stencil.height;
      uint32_t st = inShape ? stencil.at(sx, sy) : 0;
      if (inShape && st != 0 && st != 0xFFFFFF) continue;  // the stencil's few stray pixels
      uint32_t want = st == 0xFFFFFF ? PatternPixel(x, y) : 0;
      if (st == 0xFFFFFF) ++white;
      ASSERT_EQ(s.at(x, y), want) << "at " << x << "," << y << (inShape ? " in the stencil" : " outside it");
    }
  }
  EXPECT_GT(white, 1000);
}

TEST_F(SaverAnimation, GravityZeroStartsANewClipOnEveryTick) {
  Ini("Gravity=0\r\n");
  RunResult r = Run("wait 1010\n", "/s", "--size 1024x768");
  ASSERT_EQ(r.code, 124) << r.errors;
  std::vector<std::string> clips = r.With("sound-start");
  // 20 ticks; the first cannot strike the top.
  ASSERT_EQ(clips.size(), 19u) << r.Text();
  for (size_t i = 1; i < clips.size(); ++i) {
    std::string a = clips[i - 1].substr(clips[i - 1].find("name="));
    std::string b = clips[i].substr(clips[i].find("name="));
    EXPECT_NE(a, b) << "two strikes in a row picked the same clip";
  }
}

TEST_F(SaverAnimation, SoundOffPlaysNothing) {
  Ini("Gravity=0\r\nSound=0\r\n");
  RunResult r = Run("wait 500\n", "/s");
  EXPECT_TRUE(r.With("sound-start").empty()) << r.Text();
}

TEST_F(SaverAnimation, MissingPictureShowsOneMessageAndTheSaverDoesNotStart) {
  Ini("LogoFile=C:\\WINDOWS\\NOPE.BMP\r\nFractalFile=C:\\WINDOWS\\ALSO_NOPE.BMP\r\n");
  RunResult r = Run("wait 100\nkey Enter\nwait 100\n", "/s");
  EXPECT_EQ(r.code, 0);
  saver_scenario::ExpectCantOpenBox(r, "C:\\WINDOWS\\NOPE.BMP");
  EXPECT_TRUE(r.With("class=\"WindowsScreenSaverClass\"").empty()) << "no saver window";
}

TEST_F(SaverAnimation, BrokenPictureIsNotALegitimateDib) {
  Put("LARK.BMP", "BM this is not a picture at all, but it is long enough to be read as one....");
  RunResult r = Run("wait 100\nkey Enter\nwait 100\n", "/s");
  std::vector<std::string> boxes = r.With("msgbox-shown");
  ASSERT_EQ(boxes.size(), 1u) << r.Text();
  EXPECT_NE(boxes[0].find("text=\"C:\\\\WINDOWS\\\\LARK.BMP is not a Legitimate DIB File!\""),
            std::string::npos)
      << boxes[0];
  EXPECT_EQ(r.code, 0);
}

}  // namespace
