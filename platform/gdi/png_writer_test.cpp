// PNG files: what is written reads back pixel for pixel; bad paths and files fail with a reason.

#include "platform/gdi/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// Exercises the PNG writer and reader on real files in the build directory. One test sends a small
// surface through both and compares size and pixels; the other provokes failures and checks the
// wording of each error. The name passed here keeps the tests' files apart, and files that get
// created are removed at the end.
std::string temp_path(const char* name) {
  return std::string(LARKSAV_BINARY_DIR) + "/gdi_png_" + name + ".png";
}

TEST(GdiPng, RoundTrip) {
  platform::Surface s(7, 3);
  // Red follows x and green follows y, so swapped channels or axes would show: the last pixel (6,
  // 2) is 0xB4A05A. No channel exceeds a byte.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) s.row(y)[x] = 0x10000u * (x * 30) + 0x100u * (y * 80) + 0x5A;
  std::string path = temp_path("round_trip");
  platform::Result<void> written = platform::gdi::write_png(s, path);
  ASSERT_TRUE(written) << written.error();
  platform::Result<platform::Surface> back = platform::gdi::read_png(path);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->width, 7);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(back->copy_pixels(), s.copy_pixels());
  std::remove(path.c_str());
}

TEST(GdiPng, FailuresSayWhy) {
  platform::Surface s(2, 2);
  platform::Result<void> no_dir =
      platform::gdi::write_png(s, std::string(LARKSAV_BINARY_DIR) + "/no/such/dir/x.png");
  ASSERT_FALSE(no_dir);
  EXPECT_NE(no_dir.error().find("cannot create"), std::string::npos);
  platform::Surface empty;
  platform::Result<void> nothing = platform::gdi::write_png(empty, temp_path("empty"));
  ASSERT_FALSE(nothing);
  EXPECT_EQ(nothing.error(), "empty picture");
  platform::Result<platform::Surface> missing = platform::gdi::read_png(temp_path("missing"));
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("cannot open"), std::string::npos);
  std::string junk = temp_path("junk");
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // read_png opens it.
  std::ofstream(junk) << "this is not a PNG file at all";
  platform::Result<platform::Surface> not_png = platform::gdi::read_png(junk);
  ASSERT_FALSE(not_png);
  EXPECT_NE(not_png.error().find("cannot read"), std::string::npos);
  std::remove(junk.c_str());
}

}  // namespace
