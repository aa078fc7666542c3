// PNG files: what is written reads back pixel for pixel; bad paths and files fail with a reason.

#include "platform/gdi/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

std::string temp_path(const char* name) {
  return std::string(LARKSAV_BINARY_DIR) + "/gdi_png_" + name + ".png";
}

TEST(GdiPng, RoundTrip) {
  platform::Surface s(7, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) s.row(y)[x] = 0x10000u * (x * 30) + 0x100u * (y * 80) + 0x5A;
  std::string path = temp_path("round_trip"), error;
  ASSERT_TRUE(platform::gdi::write_png(s, path, &error)) << error;
  platform::Surface back;
  ASSERT_TRUE(platform::gdi::read_png(path, &back, &error)) << error;
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.copy_pixels(), s.copy_pixels());
  std::remove(path.c_str());
}

TEST(GdiPng, FailuresSayWhy) {
  std::string error;
  platform::Surface s(2, 2);
  EXPECT_FALSE(platform::gdi::write_png(s, std::string(LARKSAV_BINARY_DIR) + "/no/such/dir/x.png", &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos);
  platform::Surface empty;
  EXPECT_FALSE(platform::gdi::write_png(empty, temp_path("empty"), &error));
  platform::Surface back;
  EXPECT_FALSE(platform::gdi::read_png(temp_path("missing"), &back, &error));
  std::string junk = temp_path("junk");
  std::ofstream(junk) << "this is not a PNG file at all";
  error.clear();
  EXPECT_FALSE(platform::gdi::read_png(junk, &back, &error));
  EXPECT_FALSE(error.empty());
  std::remove(junk.c_str());
}

}  // namespace
