// The running saver, headless: where the shape is after a number of ticks, that it leaves no trail,
// what trip-out mode shows, the clips on top-edge strikes, and the message of a missing picture.

#include <gtest/gtest.h>

#include "anim/motion.h"
#include "platform/gdi/surface_dc.h"
#include "tests/saver_scenario_support.h"
#include "tests/saver_test_support.h"

namespace {

using saver_scenario::PatternDib;
using saver_scenario::PatternPixel;
using saver_scenario::RunResult;

// Where the model puts a shape of w x h after `ticks` ticks on a 1024 x 768 screen, the generator
// seeded as the saver seeds it (the low 16 bits of the clock at creation).
MotionState Predict(int16_t w, int16_t h, int16_t gravity, WORD seed, int ticks) {
  MotionState m;
  m.width = w;
  m.height = h;
  m.gravity = gravity;
  ScaleForScreen(&m, 1024);
  SeedRandom(seed);
  const RECT client{0, 0, 1024, 768};
  POINT previous;
  for (int i = 0; i < ticks; ++i) AdvanceMotion(&m, &client, &previous);
  return m;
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
  MotionState m = Predict(60, 40, 3, 1234, 60);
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
  MotionState m =
      Predict(static_cast<int16_t>(stencil.width), static_cast<int16_t>(stencil.height), 3, 77, 20);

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
  std::vector<std::string> boxes = r.With("msgbox-shown");
  ASSERT_EQ(boxes.size(), 1u) << r.Text();
  EXPECT_NE(
      boxes[0].find("caption=\"Error\" text=\"Can't open file 'C:\\\\WINDOWS\\\\NOPE.BMP'\" style=0x30"),
      std::string::npos)
      << boxes[0];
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
