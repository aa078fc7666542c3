#pragma once
// The x11 backend's display and input: the real screen, keyboard and pointer through Xlib, presenting
// with MIT-SHM (plain XPutImage where the server cannot share memory, as on a remote display). The
// sound device stays SDL2's (sdl_audio.h); make_x11_backend pairs the two.
//
// Three native forms of the platform's screen:
//   saver    the full-screen platform window is one override-redirect window covering every monitor,
//            keyboard and pointer grabbed, the pointer hidden; other platform windows are composed
//            into it (the password dialog among them);
//   desktop  each visible top-level platform window is a window of its own, exactly its rectangle,
//            without window-manager decoration;
//   hack     the saver draws into a window it does not own (`--window-id`, `--root`): no input, no
//            grabs, the window's size is the screen, and the program ends when the window goes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend.h"

namespace platform::backend {

// Which monitors the platform's screen spans in saver and desktop mode.
enum class MonitorChoice {
  Primary,  // the primary monitor; the saver paints the others black
  All,      // one screen spanning the bounding box of every monitor
  Index,    // the monitor numbered `monitor_index` (0 is the first RandR lists)
};

struct X11Options {
  std::optional<Size> size;  // the screen size; none: the chosen monitor's
  bool fullscreen = true;    // false (--window): the saver in an ordinary window of the screen size
  MonitorChoice monitor = MonitorChoice::Primary;
  int monitor_index = 0;
  int scale = 1;                         // each platform pixel shown as scale x scale native pixels
  std::optional<unsigned long> foreign;  // hack mode: draw into this existing window
};

// Opens the display named by $DISPLAY. Without one, returns null and sets *error to a message naming
// the display ("cannot open display \":5\" ...").
std::unique_ptr<Backend> make_x11_backend(const X11Options& options, std::string* error);

}  // namespace platform::backend
