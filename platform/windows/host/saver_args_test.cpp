/*
 * Checks both functions against tables of literal command lines, with no real window involved. The
 * first test compares all three fields of each parsed result, so a rejected handle must leave the
 * text untouched and the window 0. The second lists accepted and refused spellings of the saver
 * switch.
 */
#include "platform/windows/host/saver_args.h"

#include <gtest/gtest.h>

namespace {

using larksav_windows::is_saver_text;
using larksav_windows::parse_saver_args;
using larksav_windows::SaverArgs;
using Kind = SaverArgs::Kind;

TEST(WindowsSaverArgs, WindowsCommandLinesBecomeTheModulesOwn) {
  struct Row {
    const char* text;
    Kind kind;
    const char* module_text;
    uint64_t window;
  };
  // The row of twenty nines fails on length alone, before any arithmetic. "/s /p 12" stays as
  // typed because only the letter right after the leading slash is compared.
  const Row rows[] = {
      {"/s", Kind::AsTyped, "/s", 0},
      {"/S", Kind::AsTyped, "/S", 0},
      {"", Kind::AsTyped, "", 0},
      {"/c", Kind::AsTyped, "/c", 0},
      {"/c:1234", Kind::ConfigureOwnedBy, "/c", 1234},
      {"-C:0x1a2B", Kind::ConfigureOwnedBy, "/c", 0x1a2b},
      {"/p 5678", Kind::Preview, "/s", 5678},
      {"/P:5678", Kind::Preview, "/s", 5678},
      {"-p  42 ", Kind::Preview, "/s", 42},
      // Anything else is the module's to read, as typed: the settings without owner.
      {"/p", Kind::AsTyped, "/p", 0},
      {"/p 0", Kind::AsTyped, "/p 0", 0},
      {"/p x12", Kind::AsTyped, "/p x12", 0},
      {"/p: 12", Kind::AsTyped, "/p: 12", 0},
      {"/c 12", Kind::AsTyped, "/c 12", 0},
      {"/c:", Kind::AsTyped, "/c:", 0},
      {"/s /p 12", Kind::AsTyped, "/s /p 12", 0},
      {"/p 99999999999999999999", Kind::AsTyped, "/p 99999999999999999999", 0},
      {"/a", Kind::AsTyped, "/a", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    SaverArgs args = parse_saver_args(row.text);
    EXPECT_EQ(args.kind, row.kind);
    EXPECT_EQ(args.module_text, row.module_text);
    EXPECT_EQ(args.window, row.window);
  }
}

TEST(WindowsSaverArgs, SaverTextsAreTheModulesSaverSwitches) {
  for (const char* yes : {"/s", "-s", "s", "/S", "-S", "S"}) EXPECT_TRUE(is_saver_text(yes)) << yes;
  // "/s " is refused for its trailing blank, since the length must be exactly one or two; "-p  42
  // " above has its trailing blank dropped.
  for (const char* no : {"", "/s ", " /s", "/c", "ss", "/ss", "x"}) EXPECT_FALSE(is_saver_text(no)) << no;
}

}  // namespace
