#pragma once
// What the host asks of the real display, beyond the saver's own command line: which monitors the
// platform's screen covers, how much the backend enlarges it, and whether the saver draws into a
// window it does not own (a hack of XScreenSaver's, which owns the input and the lock). Plain values,
// chosen by the options and acted on by the backend that shows the screen.

#include <cstdint>

namespace platform {

// --monitor primary|all|N
struct MonitorChoice {
  enum class Kind {
    Primary,  // the screen is the primary monitor; the others are black
    All,      // one screen spanning the bounding box of every monitor
    Index,    // the screen is monitor `index` (0-based, as `xrandr --listmonitors` counts)
  };
  Kind kind = Kind::Primary;
  int index = 0;
  friend bool operator==(const MonitorChoice&, const MonitorChoice&) = default;
};

// --scale N|auto: the platform's screen is the native size divided by the factor, and what is
// presented is enlarged that many times, pixel for pixel.
struct ScaleChoice {
  static constexpr int kMaxFactor = 8;
  bool automatic = true;  // the backend picks the factor from the display's resolution (auto_scale)
  int factor = 1;         // 1 to kMaxFactor when not automatic
  friend bool operator==(const ScaleChoice&, const ScaleChoice&) = default;
};

// --root / --window-id: where a hack draws.
enum class HackTarget {
  None,      // the program owns its windows (the saver's own full screen, the settings dialog)
  Root,      // the window named by $XSCREENSAVER_WINDOW when it is set, else the root window
  WindowId,  // the window given by its id
};

}  // namespace platform
