/*
 * Runs a table of command lines through ChooseRunMode, including near misses that must not count
 * as switches.
 */
#include "frame/command_line.h"

#include <gtest/gtest.h>

#include "tests/saver_test_support.h"

namespace {

TEST(CommandLine, WholeTextDecidesTheRunMode) {
  // Stays alive for the whole test because ChooseRunMode compares through the platform's lstrcmpi.
  saver_testing::SaverPlatform sp;
  struct Row {
    const char* text;
    RunMode mode;
  };
  const Row rows[] = {
      {"/s", RunMode::Saver},
      {"/S", RunMode::Saver},
      {"-s", RunMode::Saver},
      {"-S", RunMode::Saver},
      {"s", RunMode::Saver},
      {"S", RunMode::Saver},
      {"/c", RunMode::ConfigureOwned},
      {"/C", RunMode::ConfigureOwned},
      {"-c", RunMode::ConfigureOwned},
      {"c", RunMode::ConfigureOwned},
      {"C", RunMode::ConfigureOwned},
      {"", RunMode::ConfigureUnowned},
      {"/s ", RunMode::ConfigureUnowned},  // no trimming
      {" /s", RunMode::ConfigureUnowned},
      {"/c:1234", RunMode::ConfigureUnowned},
      {"/s /c", RunMode::ConfigureUnowned},  // two switches
      {"/save", RunMode::ConfigureUnowned},  // no prefix match
      {"/p", RunMode::ConfigureUnowned},
  };
  for (const Row& row : rows) {
    // The quotes make a leading or trailing space visible in a failure message.
    SCOPED_TRACE(testing::Message() << '"' << row.text << '"');
    EXPECT_EQ(ChooseRunMode(row.text), row.mode);
  }
  // Null is checked apart from the table because each row's text is streamed into the trace.
  EXPECT_EQ(ChooseRunMode(nullptr), RunMode::ConfigureUnowned);
}

}  // namespace
