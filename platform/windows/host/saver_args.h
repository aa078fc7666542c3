#pragma once
// Windows' screen-saver command lines, as Windows starts a saver: "/s" full screen, "/c" or "/c:HWND"
// the settings owned by that window, "/p HWND" or "/p:HWND" a preview inside that window. The host
// turns them into the text the module's entry reads and what the host itself must arrange; any other
// text goes to the module as it stands. Plain C++, so that it is tested on every build.

#include <cstdint>
#include <string>
#include <string_view>

namespace larksav_windows {

struct SaverArgs {
  enum class Kind {
    AsTyped,           // the module reads the text as it stands (/s, /c, an empty line, anything else)
    ConfigureOwnedBy,  // "/c:HWND": the module reads "/c"; the owner is `window`
    Preview,           // "/p HWND", "/p:HWND": the saver drawn inside `window`, no input, no sound
  };
  Kind kind = Kind::AsTyped;
  std::string module_text;  // what the module's entry is handed
  uint64_t window = 0;      // the window Windows named
};

SaverArgs parse_saver_args(std::string_view text);

// The module's own saver-mode texts ("/s", "-s", "s", without regard to case): a start that may find
// another saver running.
bool is_saver_text(std::string_view text);

}  // namespace larksav_windows
