/*
 * Checks wsprintf by its output text, its returned length and its bound of 1024 bytes. Each
 * conversion is formatted into a shared buffer and compared as a string, while the bound is
 * checked with filler bytes that must survive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/api.h"

namespace {

TEST(Wsprintf, ConversionsAsSixteenBitWindows) {
  char buf[1100];
  struct Row {
    std::string got, want;
  };
  // Returns a copy, since the next call overwrites buf; the rows can therefore all be built before
  // any is compared.
  auto f = [&](auto... args) {
    wsprintf(buf, args...);
    return std::string(buf);
  };
  // Without 'l' only the low 16 bits count: 0x12345 becomes 0x2345, which is 9029.
  const Row rows[] = {
      {f("%u", 65533), "65533"},
      {f("%u", -3), "65533"},  // a 16-bit argument
      {f("%d", 65533), "-3"},
      {f("%i", 32767), "32767"},
      {f("%d", 0x12345), "9029"},  // only the low 16 bits are pushed
      {f("%ld", -70000), "-70000"},
      {f("%lu", 4000000000u), "4000000000"},
      {f("%li", static_cast<int32_t>(0x80000000u)), "-2147483648"},
      {f("%x %X %lx", 0xBEEF, 0xbeef, 0x12345678), "beef BEEF 12345678"},
      {f("%#x", 255), "0xff"},
      {f("%5d|%-5d|%05d", 42, 42, 42), "   42|42   |00042"},
      {f("%05d", -42), "-0042"},
      {f("%.3d", 7), "007"},
      {f("%c%c", 'o', 'k'), "ok"},
      {f("[%s] [%ls]", "a", "b"), "[a] [b]"},
      {f("%s", static_cast<const char*>(nullptr)), "(null)"},
      {f("%.2s|%4s|%-4s|", "abcdef", "ab", "ab"), "ab|  ab|ab  |"},
      {f("100%%"), "100%"},
      {f("%q"), "q"},
      {f("end%"), "end"},
      {f("%u%%", 0), "0%"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].got, rows[i].want);
  }
}

// The length leaves out the terminating zero.
TEST(Wsprintf, ReturnsLength) {
  char buf[40];
  EXPECT_EQ(wsprintf(buf, "%u", 65535), 5);
  EXPECT_EQ(wsprintf(buf, ""), 0);
}

TEST(Wsprintf, NeverWritesMoreThan1024Bytes) {
  std::vector<char> buf(4096, '#');
  std::string big(3000, 'x');
  struct Row {
    const char* name;
    int length;
  };
  // The calls run while the array is built and share one buffer, so only their lengths are kept.
  // In the last row 1020 literal characters leave room for just "abc", giving 1023.
  const Row rows[] = {
      {"long string", wsprintf(buf.data(), "%s", big.c_str())},
      {"wide field", wsprintf(buf.data(), "%2000d", 5)},
      {"long literal then string", wsprintf(buf.data(), (std::string(1020, 'y') + "%s").c_str(), "abcdef")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.length, 1023);
  }
  wsprintf(buf.data(), "%s", big.c_str());
  EXPECT_EQ(buf[1023], 0);
  // The filler is never renewed, so this also catches an overrun by the earlier calls.
  for (size_t i = 1024; i < buf.size(); ++i) ASSERT_EQ(buf[i], '#') << i;
}

}  // namespace
