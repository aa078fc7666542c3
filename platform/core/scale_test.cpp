/*
 * Tests the enlarging copy and the choice of its factor. The copy tests number every screen pixel
 * by its position and prefill the native side with a marker, so a misplaced, missing or stray
 * write shows up as a wrong value. The factor tests feed made-up display hints to auto_scale and
 * resolve_scale, to pin down the rounding and which hint wins.
 */
#include "platform/core/scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// A screen whose every pixel says where it is: 0xYYXX.
Surface numbered_screen(int32_t w, int32_t h) {
  // Values stay distinct only while x is below 256; the screens here are a few pixels wide.
  Surface s(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s.row(y)[x] = static_cast<uint32_t>(y << 8 | x);
  return s;
}

constexpr uint32_t kUntouched = 0xDEADBEEF;

TEST(Scale, EnlargesEachPixelIntoABlock) {
  Surface screen = numbered_screen(3, 2);
  Surface native(6, 4, kUntouched);
  Rect written = enlarge_nearest(screen, screen.bounds(), 2, native);
  EXPECT_EQ(written, (Rect{0, 0, 6, 4}));
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      SCOPED_TRACE(testing::Message() << "native " << x << "," << y);
      // Integer division leads back from a native pixel to its source: with factor 2, native x 4
      // and 5 both show screen x 2.
      EXPECT_EQ(native.at(x, y), screen.at(x / 2, y / 2));
    }
  }
}

TEST(Scale, WritesOnlyTheAreaAndCutsAtTheNativeEdges) {
  // `written` is the area cut to the screen, enlarged, then cut to the native size: {-5, -5, 2,
  // 10} becomes {0, 0, 2, 3}, and {0, 0, 4, 6} at factor 2.
  struct Row {
    const char* name;
    Rect area;
    int factor;
    Size native;
    int32_t stride;
    Rect written;
  } rows[] = {
      {"one pixel", {1, 1, 2, 2}, 3, {12, 9}, 12, {3, 3, 6, 6}},
      {"factor 1 is a copy", {0, 0, 4, 3}, 1, {4, 3}, 4, {0, 0, 4, 3}},
      {"native narrower than the enlarged screen", {0, 0, 4, 3}, 2, {7, 5}, 7, {0, 0, 7, 5}},
      {"a stride wider than the picture", {2, 0, 4, 1}, 2, {8, 6}, 11, {4, 0, 8, 2}},
      {"area beyond the screen is cut", {-5, -5, 2, 10}, 2, {8, 6}, 8, {0, 0, 4, 6}},
      {"area wholly outside", {5, 5, 9, 9}, 2, {8, 6}, 8, {}},
      {"native smaller than one block", {0, 0, 4, 3}, 4, {2, 2}, 2, {0, 0, 2, 2}},
  };
  Surface screen = numbered_screen(4, 3);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Sized by the stride and not the width, so that writes into the padding can be seen.
    std::vector<uint32_t> memory(static_cast<size_t>(row.stride * row.native.height), kUntouched);
    Surface native = Surface::view(memory.data(), row.native.width, row.native.height, row.stride);
    Rect written = enlarge_nearest(screen, row.area, row.factor, native);
    EXPECT_EQ(written, row.written);
    for (int32_t y = 0; y < row.native.height; ++y) {
      for (int32_t x = 0; x < row.stride; ++x) {  // the padding past the width too
        bool inside = written.contains({x, y});
        // The screen is read only inside the written area; elsewhere x / factor could lie beyond
        // its edge.
        uint32_t expected = inside ? screen.at(x / row.factor, y / row.factor) : kUntouched;
        ASSERT_EQ(memory[static_cast<size_t>(y * row.stride + x)], expected) << "native " << x << "," << y;
      }
    }
  }
}

ResolutionHints xft(double dpi) {
  ResolutionHints h;
  h.xft_dpi = dpi;
  return h;
}
// The hints hold only a view of `scale`, so its text must outlive them; the callers pass literals.
ResolutionHints gdk(std::string_view scale, std::optional<double> dpi = std::nullopt) {
  ResolutionHints h;
  h.gdk_scale = scale;
  h.xft_dpi = dpi;
  return h;
}
ResolutionHints monitor(Size pixels, Size mm, std::optional<double> dpi = std::nullopt) {
  ResolutionHints h;
  h.xft_dpi = dpi;
  h.monitor_pixels = pixels;
  h.monitor_mm = mm;
  return h;
}

TEST(Scale, AutoFactorFollowsTheDisplaysResolution) {
  // The factor is dpi / 96 rounded: 143 gives 1.49 and so 1, 144 gives 1.5 and so 2. The 16 x 9 mm
  // row works out at about 6096 dpi, over the plausible limit, and falls back to 1.
  struct Row {
    const char* name;
    ResolutionHints hints;
    int factor;
  } rows[] = {
      {"nothing known", ResolutionHints{}, 1},
      {"Xft.dpi 96", xft(96), 1},
      {"Xft.dpi 143 is still below 144", xft(143), 1},
      {"Xft.dpi 144", xft(144), 2},
      {"Xft.dpi 192", xft(192), 2},
      {"Xft.dpi 288", xft(288), 3},
      {"Xft.dpi beyond the largest factor", xft(2000), 8},
      {"GDK_SCALE wins over Xft.dpi", gdk("2", 96), 2},
      {"GDK_SCALE above 8 is 8", gdk("12"), 8},
      {"a GDK_SCALE that is no whole number is ignored", gdk("1.5", 192), 2},
      {"GDK_SCALE 0 is ignored", gdk("0"), 1},
      {"empty GDK_SCALE is ignored", gdk(""), 1},
      {"27-inch 4K monitor: 163 dpi", monitor({3840, 2160}, {597, 336}), 2},
      {"24-inch full HD: 92 dpi", monitor({1920, 1080}, {531, 299}), 1},
      {"13-inch 3K laptop: 260 dpi", monitor({3000, 2000}, {293, 195}), 3},
      {"Xft.dpi wins over the physical size", monitor({3840, 2160}, {597, 336}, 96), 1},
      {"a size of 0 mm is unknown", monitor({3840, 2160}, {0, 0}), 1},
      {"the aspect ratio as millimetres is no size", monitor({3840, 2160}, {16, 9}), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(auto_scale(row.hints), row.factor);
  }
}

TEST(Scale, AFixedChoiceIgnoresTheDisplay) {
  ResolutionHints hidpi = gdk("3", 288);
  EXPECT_EQ(resolve_scale({false, 1}, hidpi), 1);
  EXPECT_EQ(resolve_scale({false, 5}, ResolutionHints{}), 5);
  // With automatic set, the choice's own factor of 1 is ignored and the hints give 3.
  EXPECT_EQ(resolve_scale({true, 1}, hidpi), 3);
}

}  // namespace
}  // namespace platform
