/*
 * Checks the exported string functions through tables of byte strings, written as hex escapes so
 * that the source file's encoding cannot alter the 1252 codes.
 */
#include "platform/kernel/ansi.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/api.h"

namespace platform::kernel {
namespace {

TEST(AnsiUpper, MapsCodePage1252Letters) {
  struct Row {
    const char* name;
    std::string in, out;
  };
  const Row rows[] = {
      {"ascii", "abc xyz 09_", "ABC XYZ 09_"},
      {"accented", "\xE0\xE9\xF6\xFE", "\xC0\xC9\xD6\xDE"},  // à é ö þ
      {"division sign stays", "\xF7", "\xF7"},
      {"sharp s has no capital", "\xDF", "\xDF"},
      {"s, oe, z with caron and y with diaeresis", "\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},
      {"capitals and symbols stay", "ABC\x80\xA9\xC0\xD7", "ABC\x80\xA9\xC0\xD7"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // AnsiUpper writes into its argument, so each row works on a copy and the returned pointer
    // must be that same buffer.
    std::string s = r.in;
    EXPECT_EQ(AnsiUpper(s.data()), s.data());
    EXPECT_EQ(s, r.out);
  }
}

TEST(AnsiUpper, SingleCharacterInLowWord) {
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t('q')))), uintptr_t('Q'));
  // Null has a zero high word too, so it is taken as character 0 and never dereferenced.
  EXPECT_EQ(AnsiUpper(nullptr), nullptr);
}

TEST(Lstrcmpi, ComparesWithoutRegardToCase) {
  struct Row {
    const char *a, *b;
    int sign;
  };
  const Row rows[] = {
      {"/s", "/S", 0},     {"abc", "ABC", 0}, {"\xE9t\xE9", "\xC9T\xC9", 0},  // été / ÉTÉ
      {"\xFF", "\x9F", 0},                                                    // ÿ / Ÿ
      {"\xF7", "\xD7", 1},                                                    // ÷ is not a lower-case ×
      {"/s ", "/s", 1},    {"", "a", -1},     {"abd", "ABC", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    EXPECT_EQ(lstrcmpi(r.a, r.b), r.sign);
    // Swapping the arguments must flip the sign: "/s " against "/s" agrees for two characters,
    // then the longer one is greater, giving 1 one way and -1 the other.
    EXPECT_EQ(lstrcmpi(r.b, r.a), -r.sign);
  }
  EXPECT_EQ(lstrcmpi(nullptr, ""), 0);
  // Case counts here: 'a' is 97 and 'A' is 65, so the result is positive.
  EXPECT_EQ(lstrcmp("a", "A"), 1);
  EXPECT_EQ(lstrcmp("A", "A"), 0);
}

TEST(Lstr, LengthAndCopy) {
  EXPECT_EQ(lstrlen("Wavelark"), 8);
  EXPECT_EQ(lstrlen(nullptr), 0);
  char buf[16];
  EXPECT_EQ(lstrcpy(buf, "kiC"), buf);
  EXPECT_STREQ(buf, "kiC");
  EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);
}

}  // namespace
}  // namespace platform::kernel
