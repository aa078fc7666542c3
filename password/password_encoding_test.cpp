/*
 * Checks the stored form of passwords at two levels: MixByte alone against the borders of its
 * accepted ranges, and EncodePassword as a whole on fixed and on random texts. The whole-text
 * tests go through Encoded and first create a SaverPlatform, which lives through the calls to
 * AnsiUpper, lstrlen and lstrcmpi; the MixByte test reaches none of these and needs none.
 */
#include "password/password_encoding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/saver_test_support.h"

namespace {

std::string Encoded(std::string text) {
  // Encoding works in place, so it runs on the by-value copy and the caller's text stays as typed.
  EncodePassword(text.data());
  return text;
}

TEST(PasswordEncoding, StoredForms) {
  saver_testing::SaverPlatform sp;
  struct Row {
    const char* typed;
    const char* stored;
  };
  const Row rows[] = {
      {"abc", "kiC"},  // the worked example
      {"ABC", "kiC"},
      {"aBc", "kiC"},
      {"", ""},
      // One character gets only the forward pass: 'A' ^ 1 = '@', then ^ 0x2A = 'j'.
      {"a", "j"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(Encoded(row.typed), row.stored);
  }
}

TEST(PasswordEncoding, MixByteAcceptsOnlyTheAllowedRanges) {
  struct Row {
    BYTE result;
    bool accepted;
  };
  const Row rows[] = {
      {0x00, false}, {0x20, false}, {0x21, true},  {0x3C, true},  {0x3D, false}, {0x5A, true},
      {0x5B, false}, {0x5C, true},  {0x5D, false}, {0x7E, true},  {0x7F, false}, {0x90, false},
      {0x91, true},  {0x92, true},  {0x93, false}, {0x9F, false}, {0xA0, true},  {0xFF, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "0x" << std::hex << int(row.result));
    BYTE b = 0x00;  // b XOR k is then k itself
    EXPECT_EQ(MixByte(&b, static_cast<WORD>(0x1200 | row.result)) != 0, row.accepted)
        << "only the low 8 bits mix";
    EXPECT_EQ(b, row.accepted ? row.result : 0x00);
  }
}

TEST(PasswordEncoding, KeepsTheLengthAndNeverWritesAZeroByte) {
  saver_testing::SaverPlatform sp;
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    std::string typed(1 + rng() % 20, ' ');
    // Zero is left out because it would end the text early for lstrlen.
    for (char& c : typed) c = static_cast<char>(1 + rng() % 255);
    std::string stored = Encoded(typed);
    ASSERT_EQ(stored.size(), typed.size());
    ASSERT_EQ(stored.find('\0'), std::string::npos);
  }
}

TEST(PasswordEncoding, MatchesIgnoringCaseOfTheStoredForm) {
  saver_testing::SaverPlatform sp;
  EXPECT_EQ(lstrcmpi(Encoded("abc").c_str(), "KIc"), 0);
  // Changing only the last letter alters two stored bytes: "abd" becomes "knD".
  EXPECT_NE(lstrcmpi(Encoded("abd").c_str(), "kiC"), 0);
}

}  // namespace
