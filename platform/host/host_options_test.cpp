#include "platform/host/host_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::host {
namespace {

std::optional<HostOptions> parse(std::vector<std::string> args, std::string* error = nullptr) {
  return parse_host_options(args, error);
}

TEST(HostOptions, CommandLineIsTheRestJoinedBySingleBlanks) {
  struct Row {
    std::vector<std::string> args;
    std::string command_line;
  } rows[] = {
      {{}, ""},
      {{"/s"}, "/s"},
      {{"--headless", "/s"}, "/s"},
      {{"/s", "--trace"}, "/s --trace"},  // options end at the first other word
      {{"--", "--trace"}, "--trace"},     // and after --
      {{"--", "/c", "x"}, "/c x"},
      {{"/s", ""}, "/s "},  // an empty word keeps its blank: "/s " is not "/s"
      {{"-s"}, "-s"},       // a single dash is the saver's
      {{"a  b"}, "a  b"},   // blanks inside one word stay as typed
  };
  for (const Row& row : rows) {
    std::string error;
    std::optional<HostOptions> o = parse(row.args, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->command_line, row.command_line);
  }
}

TEST(HostOptions, OptionsAndTheirValues) {
  std::string error;
  std::optional<HostOptions> o = parse({"--headless", "--size", "800x600", "--clock=5000", "--script",
                                        "s.txt", "--trace", "--drive-c", "/tmp/c", "--pen", "/s"},
                                       &error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->size, (Size{800, 600}));
  EXPECT_EQ(o->clock, 5000u);
  EXPECT_EQ(o->script, "s.txt");
  EXPECT_TRUE(o->trace);
  EXPECT_EQ(o->drive_c, "/tmp/c");
  EXPECT_TRUE(o->pen);
  EXPECT_EQ(o->command_line, "/s");

  o = parse({"--module-info", "ZIVIRUR.DLL"});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->module_info);
  EXPECT_EQ(o->module_file, "ZIVIRUR.DLL");
  o = parse({"--module-info", "--trace"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->module_file, "");
  EXPECT_TRUE(o->trace);
}

TEST(HostOptions, BadOptionsAreRefusedWithAReason) {
  struct Row {
    std::vector<std::string> args;
    std::string error;
  } rows[] = {
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"--size"}, "--size needs a value"},
      {{"--size", "800"}, "--size wants WIDTHxHEIGHT in pixels (1 to 16384), not '800'"},
      {{"--size", "0x600"}, "--size wants WIDTHxHEIGHT in pixels (1 to 16384), not '0x600'"},
      {{"--size", "-8x600"}, "--size wants WIDTHxHEIGHT in pixels (1 to 16384), not '-8x600'"},
      {{"--size", "99999x600"}, "--size wants WIDTHxHEIGHT in pixels (1 to 16384), not '99999x600'"},
      {{"--headless", "--clock", "4294967296"},
       "--clock wants milliseconds (0 to 4294967295), not '4294967296'"},
      {{"--headless", "--clock", "1e3"}, "--clock wants milliseconds (0 to 4294967295), not '1e3'"},
      {{"--script", "s.txt"}, "--script works only with --headless"},
      {{"--clock", "5"}, "--clock works only with --headless"},
      {{"--headless", "--window"}, "--window works only without --headless"},
      {{"--trace=yes"}, "--trace takes no value"},
      {{"--module-info", "A.DLL", "B.DLL"}, "--module-info takes one FILE, not 'B.DLL'"},
      {{"--drive-c", ""}, "--drive-c needs a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args.empty() ? "" : row.args[0]);
    std::string error;
    EXPECT_FALSE(parse(row.args, &error));
    EXPECT_EQ(error, row.error);
  }
}

}  // namespace
}  // namespace platform::host
