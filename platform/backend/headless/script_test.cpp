#include "platform/backend/headless/script.h"

#include <gtest/gtest.h>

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
  ASSERT_EQ(s->commands.size(), 9u);
  EXPECT_EQ(s->commands[0].op, ScriptOp::Wait);
  EXPECT_EQ(s->commands[0].ms, 100u);
  EXPECT_EQ(s->commands[0].line, 3);
  EXPECT_EQ(s->commands[1].pos, (Point{10, -5}));
  EXPECT_EQ(s->commands[2].button, Button::Right);
  EXPECT_TRUE(s->commands[2].has_pos);
  EXPECT_EQ(s->commands[3].op, ScriptOp::DoubleClick);
  EXPECT_FALSE(s->commands[3].has_pos);
  EXPECT_EQ(s->commands[4].keys.size(), 2u);
  EXPECT_EQ(s->commands[5].text, "Hi there ");  // the rest of the line as written
  EXPECT_EQ(s->commands[6].text, "out dir/a.png");
  EXPECT_EQ(s->commands[7].op, ScriptOp::Pause);
  EXPECT_EQ(s->commands[8].op, ScriptOp::Wheel);
  EXPECT_EQ(s->commands[8].notches, -3);
}

TEST(Script, MistakesNameTheirLine) {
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

TEST(Script, MissingFileIsAClearError) {
  std::string error;
  EXPECT_FALSE(load_script(LARKSAV_BINARY_DIR "/no-such-script.txt", &error).has_value());
  EXPECT_NE(error.find("cannot open the script"), std::string::npos) << error;
  EXPECT_FALSE(load_script(LARKSAV_BINARY_DIR, &error).has_value());  // a directory
}

}  // namespace
}  // namespace platform::backend
