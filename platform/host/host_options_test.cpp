/*
 * Pins down how command-line words become HostOptions and what the options turn into afterwards:
 * profile overrides, Config fields and the picture check. Several tests walk a table of argument
 * lists, parse each row with a fresh error string and compare the outcome. A good row must yield
 * options, and a bad one must yield none together with the exact message. Picture paths are judged
 * in a second step, check_setting_files, because parsing lets a path through whether or not a file
 * is there.
 */
#include "platform/host/host_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace platform::host {
namespace {

// Taking the words by value lets a test write them as a braced list. Without an error string the
// caller learns only whether the parse succeeded.
std::optional<HostOptions> parse(std::vector<std::string> args, std::string* error = nullptr) {
  return parse_host_options(args, error);
}

// Joining adds no quotes, so the borders between words are lost: the two words "/s" and "--trace"
// arrive as the one text "/s --trace". The "--" that ends the options is dropped and never reaches
// the saver.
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
    // ASSERT and not EXPECT, because the next line dereferences the optional; the message shows
    // why the parser refused the row.
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->command_line, row.command_line);
  }
}

// A value may follow as the next word (--size 800x600) or after an equals sign (--clock=5000).
// --headless has to be in the list, since --clock and --script are refused without it.
TEST(HostOptions, OptionsAndTheirValues) {
  std::string error;
  std::optional<HostOptions> o = parse({"--headless", "--size", "800x600", "--clock=5000", "--script",
                                        "s.txt", "--trace", "--drive-c", "/tmp/c", "--pen", "/s"},
                                       &error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(o->size, (Size{800, 600}));
  EXPECT_EQ(o->clock, 5000u);
  EXPECT_EQ(o->script, "s.txt");
  EXPECT_TRUE(o->trace);
  EXPECT_EQ(o->drive_c, "/tmp/c");
  EXPECT_TRUE(o->pen);
  EXPECT_EQ(o->command_line, "/s");

  // The FILE of --module-info may be left out. In the second parse the next word is --trace, which
  // is taken as an option of its own, so module_file stays empty and trace is set.
  o = parse({"--module-info", "ZIVIRUR.DLL"});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->module_info);
  EXPECT_EQ(o->module_file, "ZIVIRUR.DLL");
  o = parse({"--module-info", "--trace"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->module_file, "");
  EXPECT_TRUE(o->trace);
}

// Numeric rows sit just past a limit where they can: 4294967296 and 0x100000000 are both 2^32, one
// more than 32 bits hold, while 65536 and 32768 are one above the largest --speed and --gravity.
// "0x600" as a size is no hex number but width 0 by height 600, and 0 is below the minimum of 1.
// Other rows hold a sound option in the wrong company, such as --clock without --headless. The
// messages are compared whole, so a change of wording in the parser has to be repeated here.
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
      {{"--speed", "65536"}, "--speed wants milliseconds from 0 to 65535, not '65536'"},
      {{"--speed", "-1"}, "--speed wants milliseconds from 0 to 65535, not '-1'"},
      {{"--speed", "fast"}, "--speed wants milliseconds from 0 to 65535, not 'fast'"},
      {{"--gravity", "32768"}, "--gravity wants a number from -32768 to 32767, not '32768'"},
      {{"--gravity", "+3"}, "--gravity wants a number from -32768 to 32767, not '+3'"},
      {{"--tripout=1"}, "--tripout takes no value"},
      {{"--logo", ""}, "--logo needs a file"},
      {{"--fractal"}, "--fractal needs a value"},
      {{"--window-id", "0"}, "--window-id wants an X window id (decimal or 0x-hex), not '0'"},
      {{"-window-id", "0xZZ"}, "--window-id wants an X window id (decimal or 0x-hex), not '0xZZ'"},
      {{"--window-id", "0x100000000"},
       "--window-id wants an X window id (decimal or 0x-hex), not '0x100000000'"},
      {{"--monitor", "left"}, "--monitor wants primary, all or a monitor number (0 to 63), not 'left'"},
      {{"--monitor", "-1"}, "--monitor wants primary, all or a monitor number (0 to 63), not '-1'"},
      {{"--headless", "--monitor", "all"}, "--monitor works only without --headless"},
      {{"--scale", "0"}, "--scale wants a factor from 1 to 8 or auto, not '0'"},
      {{"--scale", "9"}, "--scale wants a factor from 1 to 8 or auto, not '9'"},
      {{"--scale", "1.5"}, "--scale wants a factor from 1 to 8 or auto, not '1.5'"},
      {{"--root", "--window"},
       "--window cannot go with --root or --window-id: a hack draws into a window it is given"},
      {{"-root=yes"}, "-root takes no value"},
  };
  for (const Row& row : rows) {
    // Names the row by its first word when a check fails; the empty test comes first because
    // args[0] does not exist in an empty list.
    SCOPED_TRACE(row.args.empty() ? "" : row.args[0]);
    std::string error;
    // EXPECT is enough here, since nothing is dereferenced, and so one failing row does not hide
    // the rows after it. The string is new for each row, so a message left by an earlier row
    // cannot pass for this one.
    EXPECT_FALSE(parse(row.args, &error));
    EXPECT_EQ(error, row.error);
  }
}

// Options for the run become entries of control.ini in the form the saver reads: a switch turns
// into 1 or 0 (--tripout gives TripOut=1, --no-sound gives Sound=0), and numbers and paths are
// passed on as text. The backslashes of the DOS path must come through unchanged.
TEST(HostOptions, SettingsForTheRunReadAsTheSettingsDialogWouldWriteThem) {
  std::string error;
  std::optional<HostOptions> o = parse({"--speed", "20", "--gravity=-3", "--tripout", "--no-sound", "--logo",
                                        "C:\\PICS\\A.BMP", "--fractal", "/pics/f.bmp", "/s"},
                                       &error);
  ASSERT_TRUE(o) << error;
  std::vector<ProfileOverride> overrides = profile_overrides(*o);
  std::vector<std::string> seen;
  for (const ProfileOverride& p : overrides) {
    EXPECT_EQ(p.file, "control.ini");
    EXPECT_EQ(p.section, "ScreenSaver.Wavelark");
    seen.push_back(p.key + "=" + p.value);
  }
  // Comparing whole vectors checks the order and the number of the entries too, so an extra
  // override would fail the test as surely as a missing one.
  EXPECT_EQ(seen, (std::vector<std::string>{"Speed=20", "Gravity=-3", "TripOut=1", "Sound=0",
                                            "LogoFile=C:\\PICS\\A.BMP", "FractalFile=/pics/f.bmp"}));

  // The last of --tripout and --no-tripout counts; nothing given overrides nothing.
  o = parse({"--no-tripout", "--sound", "--tripout", "--no-tripout"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->settings.trip_out, false);
  EXPECT_EQ(o->settings.sound, true);
  o = parse({"/s"});
  ASSERT_TRUE(o);
  // With no overrides the values in control.ini itself stay in force for the run.
  EXPECT_TRUE(profile_overrides(*o).empty());
}

// A hack draws into the root window or into a window given by its id. When no command line is
// given it gets "/s", while a given one such as "-s" is kept. The id may be decimal or hex:
// 4194311 and 0x400007 are the same number. An id beats --root wherever it stands, as the row with
// --root on both sides of it shows. "-root" is matched as a whole word, so "-rootx" ends the
// options and goes to the saver.
TEST(HostOptions, AHackRunsTheSaverWithoutAPassword) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    HackTarget target;
    uint64_t window_id;
    std::string command_line;
  } rows[] = {
      {"--root", {"--root"}, HackTarget::Root, 0, "/s"},
      {"XScreenSaver's -root", {"-root"}, HackTarget::Root, 0, "/s"},
      {"--window-id in decimal", {"--window-id", "4194311"}, HackTarget::WindowId, 4194311, "/s"},
      {"-window-id in hex", {"-window-id", "0x400007"}, HackTarget::WindowId, 0x400007, "/s"},
      {"--window-id=", {"--window-id=0X1F"}, HackTarget::WindowId, 0x1F, "/s"},
      {"the window id wins over --root",
       {"-root", "-window-id", "12", "--root"},
       HackTarget::WindowId,
       12,
       "/s"},
      {"a command line given stays", {"--root", "-s"}, HackTarget::Root, 0, "-s"},
      {"options go on after -root", {"-root", "--speed", "9"}, HackTarget::Root, 0, "/s"},
      {"no hack", {"/s"}, HackTarget::None, 0, "/s"},
      {"other single-dash words are the saver's", {"-rootx"}, HackTarget::None, 0, "-rootx"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    std::optional<HostOptions> o = parse(row.args, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->hack_target, row.target);
    EXPECT_EQ(o->hack_window_id, row.window_id);
    EXPECT_EQ(o->command_line, row.command_line);
    // The same target and id must survive the copy into Config, which is what the platform is
    // built from.
    Config config;
    apply_to_config(*o, config);
    EXPECT_EQ(config.hack_target, row.target);
    EXPECT_EQ(config.hack_window_id, row.window_id);
    // The whole list is searched because a row may carry other overrides too, as the one with
    // --speed 9 does; once a match is found the flag stays set.
    bool password_off = false;
    for (const ProfileOverride& p : config.profile_overrides) {
      password_off |= p.section == "ScreenSaver.Wavelark" && p.key == "PWProtected" && p.value == "0";
    }
    // Checked both ways: a hack must switch PWProtected off, and a run that is no hack must leave
    // the user's own setting alone.
    EXPECT_EQ(password_off, row.target != HackTarget::None);
  }
}

// In the expected scale the flag stands for auto and the number is the fixed factor, which stays 1
// under auto. Without --scale the default depends on the backend: {true, 1} on a display, {false,
// 1} with --headless. An explicit "--scale auto" is still honoured when headless.
TEST(HostOptions, MonitorAndScale) {
  struct Row {
    std::vector<std::string> args;
    MonitorChoice monitor;
    ScaleChoice scale;
  } rows[] = {
      {{}, {MonitorChoice::Kind::Primary, 0}, {true, 1}},               // auto on a display
      {{"--headless"}, {MonitorChoice::Kind::Primary, 0}, {false, 1}},  // 1 headless
      {{"--headless", "--scale", "3"}, {MonitorChoice::Kind::Primary, 0}, {false, 3}},
      {{"--headless", "--scale", "auto"}, {MonitorChoice::Kind::Primary, 0}, {true, 1}},
      {{"--monitor", "all", "--scale=8"}, {MonitorChoice::Kind::All, 0}, {false, 8}},
      {{"--monitor", "primary", "--scale", "1"}, {MonitorChoice::Kind::Primary, 0}, {false, 1}},
      {{"--monitor=2"}, {MonitorChoice::Kind::Index, 2}, {true, 1}},
  };
  for (const Row& row : rows) {
    // These rows have no name, so the printed argument list identifies a failing one.
    SCOPED_TRACE(::testing::PrintToString(row.args));
    std::string error;
    std::optional<HostOptions> o = parse(row.args, &error);
    ASSERT_TRUE(o) << error;
    Config config;
    apply_to_config(*o, config);
    EXPECT_EQ(config.monitor, row.monitor);
    EXPECT_EQ(config.scale, row.scale);
  }
}

// Splits the picture paths into two kinds. A host path is looked up on the disk and must name a
// readable regular file, while a DOS path is not looked up but has its length limited.
TEST(HostOptions, PicturePathsAreMadeAbsoluteAndMustBeFiles) {
  std::string dir = ::testing::TempDir();
  std::string error;
  std::optional<HostOptions> o = parse({"--logo", dir + "/./missing.bmp"});
  // Parsing succeeds although the file is missing; the refusal comes from check_setting_files.
  ASSERT_TRUE(o);
  EXPECT_FALSE(check_setting_files(*o, &error));
  // rfind with start position 0 can match only at the beginning, so this asks whether the message
  // starts with "--logo /", which shows that the reported path is absolute.
  EXPECT_EQ(error.rfind("--logo /", 0), 0u) << error;
  EXPECT_NE(error.find("missing.bmp: no readable file there"), std::string::npos) << error;

  // A directory exists and can be read, yet it is no picture file and has to be refused as well.
  o = parse({"--fractal", dir});
  ASSERT_TRUE(o);
  EXPECT_FALSE(check_setting_files(*o, &error));

  // The DOS path passes without a lookup, so the complaint must be about --fractal. A name of 300
  // characters is longer than common file systems allow, and the failed lookup must still end in
  // the ordinary message.
  o = parse({"--logo", "C:\\NOT\\CHECKED.BMP", "--fractal", "/" + std::string(300, 'x')});
  ASSERT_TRUE(o);
  EXPECT_FALSE(check_setting_files(*o, &error));
  EXPECT_EQ(error, "--fractal /" + std::string(300, 'x') + ": no readable file there");

  // A DOS path is the saver's to find, but it must fit the saver's buffer.
  o = parse({"--logo", "C:\\" + std::string(252, 'X')});
  ASSERT_TRUE(o);
  EXPECT_FALSE(check_setting_files(*o, &error));
  EXPECT_EQ(error, "--logo: the path is longer than the saver's 254 characters");
  // The prefix "C:\" has 3 characters, so 251 more make 254, the longest path that passes. The 252
  // used above made 255, one too many.
  o = parse({"--logo", "C:\\" + std::string(251, 'X')});
  ASSERT_TRUE(o);
  EXPECT_TRUE(check_setting_files(*o, &error)) << error;
}

// Each entry must begin a line of the help text, indented by two blanks, with its value name
// spelled as listed here.
TEST(HostOptions, HelpListsEveryOption) {
  std::string usage = host_usage();
  for (const char* option :
       {"--headless", "--size WxH", "--speed N", "--gravity N", "--tripout", "--no-tripout", "--sound",
        "--no-sound", "--logo FILE", "--fractal FILE", "--root, -root", "--window-id, -window-id ID",
        "--monitor WHICH", "--scale N|auto", "--module-info [FILE]", "--version"}) {
    size_t at = usage.find(std::string("\n  ") + option);
    // Must stop here on a miss, because the index below is worked out from the position found.
    ASSERT_NE(at, std::string::npos) << option;
    // The 3 counts the newline and the two blanks. The character after the entry must be a blank
    // or a newline, so that "--speed N" is not satisfied by a longer word such as "--speed
    // NUMBER". If the text ended right there, indexing would give a null character and the check
    // would fail.
    char after = usage[at + 3 + std::strlen(option)];
    EXPECT_TRUE(after == ' ' || after == '\n') << option;
  }
}

}  // namespace
}  // namespace platform::host
