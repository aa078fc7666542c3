/*
 * Checks the script parser and the reader that hands out commands as a script runs. parse_script
 * gets whole texts, good and bad, and both the commands and the exact messages are compared.
 * ScriptReader goes through real files in the build directory: open has to reject a mistake even
 * on the last line, and after a good open next is called until it returns none, where an empty
 * error string tells a true end from a failure.
 */
#include "platform/backend/headless/script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace platform::backend {
namespace {

TEST(Script, ParsesEveryCommand) {
  std::string error;
  std::optional<Script> s = parse_script(
      "# a comment\n"
      "\n"
      "wait 100\n"
      "  move 10 -5\n"
      "click right 3 4\n"
      "dblclick\n"
      "key Alt+F4\r\n"
      "type Hi there \n"
      "snapshot out dir/a.png\n"
      "pause 5\n"
      "wheel -3\n",
      "s.txt", &error);
  ASSERT_TRUE(s) << error;
  // Eleven lines, less the comment and the blank one.
  ASSERT_EQ(s->commands.size(), 9u);
  EXPECT_EQ(s->commands[0].op, ScriptOp::Wait);
  EXPECT_EQ(s->commands[0].ms, 100u);
  EXPECT_EQ(s->commands[0].line, 3);
  EXPECT_EQ(s->commands[1].pos, (Point{10, -5}));
  EXPECT_EQ(s->commands[2].button, Button::Right);
  EXPECT_TRUE(s->commands[2].has_pos);
  EXPECT_EQ(s->commands[3].op, ScriptOp::DoubleClick);
  EXPECT_FALSE(s->commands[3].has_pos);
  // Alt and F4: the carriage return before the line feed must not end up in the key's name.
  EXPECT_EQ(s->commands[4].keys.size(), 2u);
  EXPECT_EQ(s->commands[5].text, "Hi there ");  // the rest of the line as written
  EXPECT_EQ(s->commands[6].text, "out dir/a.png");
  EXPECT_EQ(s->commands[7].op, ScriptOp::Pause);
  EXPECT_EQ(s->commands[8].op, ScriptOp::Wheel);
  EXPECT_EQ(s->commands[8].notches, -3);
}

TEST(Script, MistakesNameTheirLine) {
  // Messages are compared whole, so a change of wording, quoting or line count shows up here.
  // 99999999999 is refused because the 32-bit ms field holds at most 4294967295.
  struct Row {
    const char* script;
    const char* error;
  } rows[] = {
      {"jump 3", "s:1: unknown command 'jump'"},
      {"wait\n", "s:1: usage: wait MS"},
      {"\nwait -1", "s:2: not a time in milliseconds: '-1'"},
      {"wait 10ms", "s:1: not a time in milliseconds: '10ms'"},
      {"wait 99999999999", "s:1: not a time in milliseconds: '99999999999'"},
      {"move 1", "s:1: usage: move X Y"},
      {"move a b", "s:1: not a position: 'a b'"},
      {"wheel", "s:1: usage: wheel N"},
      {"wheel 0", "s:1: not a number of notches: '0'"},
      {"wheel up", "s:1: not a number of notches: 'up'"},
      {"click up", "s:1: usage: click [left|right|middle] [X Y]"},
      {"click left 1 2 3", "s:1: usage: click [left|right|middle] [X Y]"},
      {"key Hyper", "s:1: unknown key: 'Hyper'"},
      {"key a b", "s:1: usage: key NAME"},
      {"type", "s:1: usage: type TEXT"},
      {"type caf\xe9", "s:1: no key of a US keyboard types '\\xe9'"},
      {"snapshot", "s:1: usage: snapshot FILE.png"},
      {"wait 1\nwait 2\nkeyup", "s:3: usage: keyup NAME"},
      {"\x1b[2J\x01", "s:1: unknown command '\\x1b[2J\\x01'"},  // shown, not sent to the terminal
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    std::string error;
    EXPECT_FALSE(parse_script(row.script, "s", &error).has_value());
    EXPECT_EQ(error, row.error);
  }
}

// A script file is checked whole when it is opened, then read a command at a time as it runs.
TEST(Script, AFileIsCheckedWholeThenReadAsItRuns) {
  // The process id keeps test processes running side by side from overwriting each other's file.
  const std::string path = LARKSAV_BINARY_DIR "/script-test-" + std::to_string(::getpid()) + ".txt";
  std::string error;
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("# many rounds\r\n", f);
    for (int i = 0; i < 2000; ++i) std::fputs("key a\r\nwait 20\n", f);
    std::fputs("type x", f);  // no line feed at the end
    std::fclose(f);
    std::unique_ptr<ScriptReader> r = ScriptReader::open(path, &error);
    ASSERT_TRUE(r) << error;
    int n = 0, last_line = 0;
    std::optional<ScriptCommand> cmd;
    while ((cmd = r->next(&error))) {
      ++n;
      last_line = cmd->line;
      if (n == 4001) {
        EXPECT_EQ(cmd->text, "x");
      }
    }
    EXPECT_EQ(n, 4001);
    EXPECT_EQ(last_line, 4002);
    EXPECT_TRUE(error.empty()) << error;
  }
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    for (int i = 0; i < 500; ++i) std::fputs("wait 1\n", f);
    std::fputs("jump\n", f);
    std::fclose(f);
    EXPECT_FALSE(ScriptReader::open(path, &error)) << "the mistake on the last line stops it before it runs";
    // The path as given to open serves as the script's name in the message.
    EXPECT_EQ(error, path + ":501: unknown command 'jump'");
  }
  std::remove(path.c_str());
}

TEST(Script, MissingFileIsAClearError) {
  std::string error;
  EXPECT_FALSE(ScriptReader::open(LARKSAV_BINARY_DIR "/no-such-script.txt", &error));
  EXPECT_NE(error.find("cannot open the script"), std::string::npos) << error;
  // On Linux fopen can open a directory for reading and only the read fails, so a successful fopen
  // alone does not prove there is a script.
  EXPECT_FALSE(ScriptReader::open(LARKSAV_BINARY_DIR, &error));  // a directory
}

}  // namespace
}  // namespace platform::backend
