// Icons: the system icons' look at named points, DrawIcon's mask-then-XOR, stale handles.

#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/gdi_test_support.h"
#include "platform/gdi/png_golden.h"
#include "platform/gdi/surface_dc.h"

using platform::gdi::testing::ColorDc;
using platform::gdi::testing::TestPlatform;

namespace {

// Draws the system icons onto small surfaces and probes single pixels, then compares a whole sheet
// with a stored picture. Surfaces start out filled with kDesk, so a pixel still holding that
// colour shows that the icon left it alone. Pixels read as 0x00RRGGBB, which is how the two colour
// predicates split them. The platform object comes first in each test, because GDI calls work on
// the state of the current platform.
constexpr uint32_t kDesk = 0x008080;

// The bounds are strict: 0xFF0000 passes, while 0xC00000 fails because its red must exceed 0xC0.
bool reddish(uint32_t p) {
  return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
}
bool yellowish(uint32_t p) {
  return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) < 0x40;
}

TEST(GdiIcons, SystemIconsLookTheirPart) {
  TestPlatform tp;
  struct Row {
    const char* name;
    LPCSTR id;
    // std::function lets the rows hold lambdas, each of which has its own type, in one array.
    std::function<void(const ColorDc&)> check;
  } rows[] = {
      {"hand: red, white X, dark outline", IDI_HAND,
       [](const ColorDc& d) {
         EXPECT_TRUE(reddish(d.at(16, 6)));
         EXPECT_EQ(d.at(16, 16), 0xFFFFFFu) << "the X crosses the middle";
         EXPECT_EQ(d.at(0, 16), 0u) << "outline at the left edge";
         EXPECT_EQ(d.at(0, 0), kDesk) << "corner shows the desk";
       }},
      {"exclamation: yellow with a black mark", IDI_EXCLAMATION,
       [](const ColorDc& d) {
         EXPECT_TRUE(yellowish(d.at(11, 24)));
         EXPECT_EQ(d.at(16, 12), 0u) << "the bar";
         EXPECT_EQ(d.at(16, 25), 0u) << "the dot";
         // Probed in the same column as the bar and the dot, so a single unbroken stroke would
         // fail here.
         EXPECT_TRUE(yellowish(d.at(16, 22))) << "gap between bar and dot";
         EXPECT_EQ(d.at(1, 2), kDesk);
       }},
      {"question", IDI_QUESTION,
       [](const ColorDc& d) {
         EXPECT_EQ(d.at(16, 25), 0x000080u);
         EXPECT_EQ(d.at(8, 20), 0xFFFFFFu);
         EXPECT_EQ(d.at(0, 0), kDesk);
       }},
      {"asterisk", IDI_ASTERISK,
       [](const ColorDc& d) {
         EXPECT_EQ(d.at(16, 18), 0xFFFFFFu);
         EXPECT_EQ(d.at(8, 16), 0x0040C0u);
       }},
      {"application", IDI_APPLICATION,
       [](const ColorDc& d) {
         EXPECT_EQ(d.at(16, 6), 0x000080u);
         EXPECT_EQ(d.at(16, 24), 0xFFFFFFu);
         EXPECT_EQ(d.at(0, 0), kDesk);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    HICON icon = LoadIcon(HINSTANCE(), r.id);
    ASSERT_TRUE(icon);
    EXPECT_EQ(LoadIcon(HINSTANCE(), r.id), icon) << "shared";
    // A new surface for each icon, so no pixel of the previous one can satisfy a check.
    ColorDc dc(32, 32, kDesk);
    ASSERT_TRUE(DrawIcon(dc.dc, 0, 0, icon));
    r.check(dc);
    EXPECT_TRUE(DestroyIcon(icon));
    // Only the result counts here; the pixels were checked before DestroyIcon.
    EXPECT_TRUE(DrawIcon(dc.dc, 0, 0, icon)) << "system icons outlive DestroyIcon";
  }
  EXPECT_FALSE(LoadIcon(HINSTANCE(), MAKEINTRESOURCE(32600)));
  // The temporary ColorDc lives until DrawIcon has returned, so the bad icon handle is what makes
  // the call fail.
  EXPECT_FALSE(DrawIcon(ColorDc(1, 1).dc, 0, 0, HICON(0x4321)));
}

TEST(GdiIcons, DrawIconClipsAtTheEdges) {
  TestPlatform tp;
  HICON icon = LoadIcon(HINSTANCE(), IDI_HAND);
  ColorDc dc(20, 20, kDesk);
  EXPECT_TRUE(DrawIcon(dc.dc, -16, -16, icon));
  // With the origin at -16, -16, surface pixel (0, 10) shows icon pixel (16, 26).
  EXPECT_TRUE(reddish(dc.at(0, 10 - 16 + 16))) << "the lower-right quarter is drawn";
  // The icon's 32 pixels end at surface column and row 15, so (19, 19) stays untouched.
  EXPECT_EQ(dc.at(19, 19), kDesk);
  // An icon wholly outside the surface still counts as success.
  EXPECT_TRUE(DrawIcon(dc.dc, 500, -500, icon));
}

// The five system icons side by side on the desk colour, against the golden a reviewer approved.
TEST(GdiIcons, SystemIconsMatchTheirGolden) {
  TestPlatform tp;
  platform::Surface sheet(5 * 40, 40, kDesk);
  HDC dc = platform::gdi::create_surface_dc(&sheet, {0, 0}, sheet.bounds());
  LPCSTR ids[] = {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK};
  // Each icon sits in a 40-pixel cell with a 4-pixel margin: the fifth covers columns 164 to 195
  // of 200. The order of ids fixes the cells and so must agree with the golden.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(DrawIcon(dc, 4 + 40 * i, 4, LoadIcon(HINSTANCE(), ids[i])));
  platform::gdi::release_surface_dc(dc);
  platform::Result<void> match = platform::gdi::matches_golden(
      sheet, std::string(LARKSAV_SOURCE_DIR) + "/platform/gdi/testdata/system_icons.png",
      std::string(LARKSAV_BINARY_DIR) + "/system_icons.diff.png");
  EXPECT_TRUE(match) << (match ? "" : match.error())
                     << " (diff picture: system_icons.diff.png in the build directory)";
}

}  // namespace
