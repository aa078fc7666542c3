// LoadBitmap and LoadIcon of the saver module's own resources, as the configuration dialog and the
// trip-out mode load them.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/gdi/gdi_test_support.h"
#include "platform/gdi/surface_dc.h"
#include "platform/kernel/modules.h"

using platform::gdi::testing::ColorDc;
using platform::gdi::testing::TestPlatform;

namespace {

// Loads the built resource module from disk, registers it as the main module and checks the
// bitmaps and icon that come out of it. Bitmaps are inspected through their surfaces, the icon by
// drawing it into two memory pictures. An unopened file gives an empty vector here, which the
// tests assert against before they load the module.
std::vector<uint8_t> saver_module_bytes() {
  std::ifstream in(std::string(LARKSAV_BINARY_DIR) + "/res/larksav.mod", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GdiResources, LoadBitmapOfTheModuleByNameWithoutRegardToCase) {
  std::vector<uint8_t> bytes = saver_module_bytes();
  ASSERT_FALSE(bytes.empty());
  TestPlatform tp;
  HINSTANCE saver = platform::kernel::load_main_module({bytes.data(), bytes.size(), nullptr, 0});
  ASSERT_TRUE(saver);
  struct Row {
    const char* name;
    // A zero width skips both size checks.
    int width, height;  // 0: any size
  } rows[] = {{"Wavelark", 0, 0}, {"WAVELARK", 0, 0}, {"bouncedib", 320, 240}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    HBITMAP bm = LoadBitmap(saver, r.name);
    ASSERT_TRUE(bm);
    BITMAP info{};
    GetObject(bm, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    if (r.width) {
      EXPECT_EQ(info.bmWidth, r.width);
      EXPECT_EQ(info.bmHeight, r.height);
    }
    // Something was converted: the picture is not one flat colour.
    platform::Surface* s = platform::gdi::bitmap_surface(bm);
    bool varied = false;
    // One pixel unlike the first is enough, so a blank or unconverted surface fails.
    for (uint32_t p : s->pixels()) varied |= p != s->pixels()[0];
    EXPECT_TRUE(varied);
    DeleteObject(bm);
  }
  // The stencil is a white figure on black.
  HBITMAP stencil = LoadBitmap(saver, "BounceDIB");
  platform::Surface* s = platform::gdi::bitmap_surface(stencil);
  size_t white = 0, black = 0;
  for (uint32_t p : s->pixels()) {
    white += p == 0xFFFFFF;
    black += p == 0;
  }
  // The two counts add up to the whole picture only if no third colour occurs.
  EXPECT_EQ(white + black, s->pixel_count());
  EXPECT_GT(white, 0u);
  EXPECT_EQ(s->at(0, 0), 0u);
  DeleteObject(stencil);
  EXPECT_FALSE(LoadBitmap(saver, "NoSuchBitmap"));
  // A name that exists in the module must still fail without an instance to look in.
  EXPECT_FALSE(LoadBitmap(HINSTANCE(), "Wavelark"));
}

TEST(GdiResources, LoadIconOfTheModuleDrawsThroughItsMask) {
  std::vector<uint8_t> bytes = saver_module_bytes();
  ASSERT_FALSE(bytes.empty());
  TestPlatform tp;
  HINSTANCE saver = platform::kernel::load_main_module({bytes.data(), bytes.size(), nullptr, 0});
  HICON icon = LoadIcon(saver, MAKEINTRESOURCE(100));
  ASSERT_TRUE(icon);
  // Drawn on two different backgrounds: where the mask lets the desk through, the two differ.
  ColorDc on_black(32, 32, 0x000000), on_white(32, 32, 0xFFFFFF);
  ASSERT_TRUE(DrawIcon(on_black.dc, 0, 0, icon));
  ASSERT_TRUE(DrawIcon(on_white.dc, 0, 0, icon));
  int covered = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) covered += on_black.at(x, y) == on_white.at(x, y);
  // The bound is 1024 / 8 = 128, so at least 129 equal pixels are needed.
  EXPECT_GT(covered, 32 * 32 / 8) << "the image covers part of the icon";
  EXPECT_TRUE(DestroyIcon(icon));
  // The first call ended the handle's life, so destroying it again and drawing with it must both
  // report failure.
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIcon(on_black.dc, 0, 0, icon));
  EXPECT_FALSE(LoadIcon(saver, MAKEINTRESOURCE(999)));
}

}  // namespace
