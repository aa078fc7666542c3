#pragma once
// The headless input script: one command a line, `#` comments and blank lines ignored.
//   wait MS                  move the virtual clock on by MS, delivering timers on the way
//   pause MS                 sleep MS of real time; the virtual clock stands still
//   move X Y                 the pointer to a screen position
//   click [left|right|middle] [X Y]     press and release a button (after moving there)
//   dblclick [left|right|middle] [X Y]  two clicks at once, within the double-click time
//   wheel N                  turn the mouse wheel N notches where the pointer is (positive: up)
//   key NAME                 press and release a key or a combination ("Alt+F4")
//   keydown NAME / keyup NAME           only the press or only the release
//   type TEXT                the rest of the line, each character as the keys that type it
//   snapshot FILE.png        write what the screen shows
// The whole script is checked before anything runs, so that a mistake is reported with its line; it is
// then read a command at a time as it runs.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/backend.h"

namespace platform::backend {

enum class ScriptOp {
  Wait,
  Pause,
  Move,
  Click,
  DoubleClick,
  Wheel,
  KeyPress,
  KeyDown,
  KeyUp,
  Type,
  Snapshot
};

struct ScriptCommand {
  ScriptOp op = ScriptOp::Wait;
  int line = 0;
  uint32_t ms = 0;               // Wait, Pause
  bool has_pos = false;          // Click, DoubleClick: a position was given
  Point pos;                     // Move, Click, DoubleClick
  Button button = Button::Left;  // Click, DoubleClick
  int notches = 0;               // Wheel
  std::vector<uint16_t> keys;    // KeyPress, KeyDown, KeyUp: virtual keys in pressing order
  std::string text;              // Type: the text; Snapshot: the file
};

struct Script {
  std::string name;  // for messages: the file's name
  std::vector<ScriptCommand> commands;
};

// Parses `text`; on a mistake returns none and sets *error to "NAME:LINE: what is wrong".
std::optional<Script> parse_script(std::string_view text, std::string_view name, std::string* error);

// A script read one command at a time as it runs, so that a long script costs no more memory than a
// short one. Every line is checked when it is opened: a mistake is reported before anything runs.
class ScriptReader {
 public:
  // A script file (a pipe's script is kept in memory, at most 16 MiB); none when it cannot be read
  // or has a mistake, with *error saying why.
  static std::unique_ptr<ScriptReader> open(const std::string& path, std::string* error);
  static std::unique_ptr<ScriptReader> of_text(std::string text, std::string name, std::string* error);
  ~ScriptReader();
  ScriptReader(const ScriptReader&) = delete;
  ScriptReader& operator=(const ScriptReader&) = delete;

  // The next command; none at the end, or at a mistake (a file changed since it was checked), which
  // *error then names.
  std::optional<ScriptCommand> next(std::string* error);
  const std::string& name() const { return m_name; }

 private:
  ScriptReader() = default;
  bool check(std::string* error);
  bool read_line(std::string& line);

  std::string m_name;
  FILE* m_file = nullptr;  // or the text:
  std::string m_text;
  size_t m_pos = 0;
  int m_line = 0;  // the number of the last line read
};

}  // namespace platform::backend
