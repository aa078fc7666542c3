// DIB conversion by several threads: bands of lines converted at once give the very pixels one
// thread gives, for every uncompressed bit count, row order, cut-short data and starting line; and
// only big pictures are split.

#include "platform/gdi/dib_convert.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace platform::gdi {
namespace {

TEST(DibConvert, ThreadsGiveTheSamePixelsAsOne) {
  struct Row {
    const char* name;
    uint16_t bits;
    int32_t width, height;
    bool top_down;
    size_t rows_of_data;  // how many rows the data holds (fewer: cut short)
    int32_t first_line, line_count;
  };
  const Row rows[] = {
      {"8-bit bottom-up", 8, 301, 97, false, 97, 0, 97},
      {"8-bit top-down", 8, 64, 50, true, 50, 0, 50},
      {"24-bit bottom-up, odd width", 24, 257, 61, false, 61, 0, 61},
      {"24-bit cut short", 24, 100, 80, false, 33, 0, 80},
      {"4-bit", 4, 99, 40, false, 40, 0, 40},
      {"1-bit", 1, 77, 45, true, 45, 0, 45},
      {"8-bit lines from the middle on", 8, 90, 70, false, 30, 25, 30},
  };
  std::mt19937 random(7);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DibImage img;
    img.width = row.width;
    img.height = row.height;
    img.top_down = row.top_down;
    img.bit_count = row.bits;
    img.stride = ((static_cast<size_t>(row.width) * row.bits + 31) / 32) * 4;
    for (uint32_t& c : img.colors) c = random() & 0xFFFFFF;
    std::vector<uint8_t> data(img.stride * row.rows_of_data);
    for (uint8_t& b : data) b = static_cast<uint8_t>(random());
    img.bits = data.data();
    img.bits_len = data.size();

    Surface one(row.width, row.height, 0x123456);
    const int32_t lines = convert_dib(img, one, row.first_line, row.line_count, 1);
    EXPECT_GT(lines, 0);
    for (unsigned threads : {2u, 3u, 7u, 64u, 1000u}) {
      SCOPED_TRACE(threads);
      Surface many(row.width, row.height, 0x123456);
      EXPECT_EQ(convert_dib(img, many, row.first_line, row.line_count, threads), lines);
      EXPECT_TRUE(many.same_pixels(one));
    }
  }
}

TEST(DibConvert, OnlyBigPicturesAreSplit) {
  EXPECT_EQ(dib_convert_threads(0), 1u);
  EXPECT_EQ(dib_convert_threads(1024 * 768), 1u);
  EXPECT_EQ(dib_convert_threads(kParallelConvertPixels - 1), 1u);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned big = dib_convert_threads(int64_t(8192) * 8192);
  EXPECT_EQ(big, std::min<unsigned>(cores, kMaxConvertThreads));
  EXPECT_LE(dib_convert_threads(kParallelConvertPixels), std::min(cores, 2u));
}

}  // namespace
}  // namespace platform::gdi
