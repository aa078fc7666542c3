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
#include "platform/core/display_choice.h"

namespace platform::backend {

struct X11Options {
  std::optional<Size> size;  // the screen size; none: the chosen monitor's (divided by the scale)
  bool fullscreen = true;    // false (--window): the saver in an ordinary window of the screen size
  MonitorChoice monitor;     // which monitors the platform's screen spans
  ScaleChoice scale;         // each platform pixel shown as factor x factor native pixels; automatic:
                             // from GDK_SCALE, Xft.dpi or the monitor's physical size
  HackTarget hack_target = HackTarget::None;  // Root: $XSCREENSAVER_WINDOW, else the root window
  uint64_t hack_window_id = 0;                // the window of HackTarget::WindowId
};

// Opens the display named by $DISPLAY. Without one (or without the hack's window), returns null and
// sets *error to a message naming the display ("cannot open display \":5\" ...") or the window.
std::unique_ptr<Backend> make_x11_backend(const X11Options& options, std::string* error);

// The signal (SIGTERM, SIGINT or SIGHUP) that asked the program to end, once the backend's input
// has reported it as a quit; 0 when none came.
int x11_quit_signal();

}  // namespace platform::backend
