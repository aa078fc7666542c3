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
// The whole script is parsed before anything runs, so that a mistake is reported with its line.

#include <cstdint>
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

// Reads and parses the script file at `path` (at most 16 MiB).
std::optional<Script> load_script(const std::string& path, std::string* error);

}  // namespace platform::backend
