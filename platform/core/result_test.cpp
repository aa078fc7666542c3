/*
 * Checks both forms of Result through two small functions that fail on demand, Parse with a value
 * and Check without one, and then that a move-only value can be stored and taken out again.
 */
#include "platform/core/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace platform {
namespace {

Result<int> Parse(const std::string& text) {
  // The empty text needs its own test: the search finds no bad character in it, and std::stoi
  // would throw.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return Error{"not a number: \"" + text + "\""};
  return std::stoi(text);
}

Result<void> Check(bool good) {
  if (!good) return Error{"refused"};
  return ok();
}

TEST(Result, CarriesAValueOrAMessage) {
  Result<int> good = Parse("42");
  ASSERT_TRUE(good.ok());
  EXPECT_TRUE(static_cast<bool>(good));
  EXPECT_EQ(*good, 42);
  EXPECT_EQ(good.value_or(7), 42);

  Result<int> bad = Parse("4x");
  ASSERT_FALSE(bad.ok());
  EXPECT_FALSE(static_cast<bool>(bad));
  EXPECT_EQ(bad.error(), "not a number: \"4x\"");
  EXPECT_EQ(bad.value_or(7), 7);
}

TEST(Result, VoidCarriesOnlySuccessOrAMessage) {
  EXPECT_TRUE(Check(true).ok());
  Result<void> bad = Check(false);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "refused");
}

TEST(Result, HoldsMoveOnlyValuesAndGivesThemUp) {
  Result<std::unique_ptr<std::string>> held = std::make_unique<std::string>("moved");
  ASSERT_TRUE(held);
  EXPECT_EQ(held->get()->size(), 5u);
  // Moving `held` selects the rvalue operator*, without which the unique_ptr could not leave the
  // Result.
  std::unique_ptr<std::string> taken = *std::move(held);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, "moved");
}

}  // namespace
}  // namespace platform
