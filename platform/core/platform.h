#pragma once
// The platform's own state, in one structure so that two platforms can exist in one process (tests).
// The API functions of platform/api.h act on the current platform of the calling thread.
//
// Each layer keeps its state in its own structure, defined in its folder's `<layer>_state.h`:
//   kernel::State  memory, files and drives, profile files, resources, libraries, procedure instances
//   gdi::State     drawing objects, device contexts, fonts
//   user::State    windows, classes, the message queue, timers, hooks, focus, the compositor, dialogs
//   mm::State      sound playback

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/core/display_choice.h"
#include "platform/core/geometry.h"
#include "platform/core/trace.h"

namespace platform {

namespace kernel {
struct State;
}
namespace gdi {
struct State;
}
namespace user {
struct State;
}
namespace mm {
struct State;
}

// A profile entry that reads as `value` for this run, whatever the file holds (the host's settings
// options); nothing is written. `file` is named as the caller names it (a bare name is in the
// Windows directory); file, section and key match without regard to case.
struct ProfileOverride {
  std::string file;
  std::string section;
  std::string key;
  std::string value;
};

// A profile entry that the file decides only when it reads whole and cleanly; otherwise it reads as
// `start_value`, what the run read at its start (none: it was missing). The host guards a protected
// saver's PWProtected and Password, so that a control.ini harmed while the screen is locked cannot
// open the lock (profile_override.h).
struct ProfileGuard {
  std::string file;
  std::string section;
  std::string key;
  std::optional<std::string> start_value;
  bool decimal = false;  // the file's value counts only as a number in plain decimal digits
};

struct Config {
  std::string drive_c;      // host directory that is C:\ ; the Windows directory is C:\WINDOWS
  std::string program_dir;  // host directory of the program: LoadLibrary looks here first
  // Host directory of the installed companion files (LARK.BMP, ...): read in place of one that the
  // Windows directory lacks because the host could not copy it there (drives.h).
  std::string companion_dir;
  bool pen = false;  // simulate an installed pen-computing extension (SM_PENWINDOWS)
  // A profile write reaches the disk (fsync of the file and its directory) before it counts; fuzzing,
  // which writes thousands of throw-away files a second, turns this off.
  bool durable_profile_writes = true;
  MonitorChoice monitor;                           // which monitors the screen covers (--monitor)
  ScaleChoice scale;                               // how much the backend enlarges the screen (--scale)
  HackTarget hack_target = HackTarget::None;       // an XScreenSaver hack: draw into a foreign window
  uint64_t hack_window_id = 0;                     // the window of HackTarget::WindowId
  std::vector<ProfileOverride> profile_overrides;  // read before the files (profile_override.h)
  std::vector<ProfileGuard> profile_guards;        // entries a damaged file cannot change
  // What shows where no window is: Windows' desktop, or black where the saver covers the screen
  // from its start (a message box before its window exists shows on black, not on a desktop).
  uint32_t desktop_colour = 0x008080;

  bool hack_mode() const { return hack_target != HackTarget::None; }
};

class Platform {
 public:
  // Takes the backend; a backend service left empty gets its null implementation.
  Platform(Config config, backend::Backend backend);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Config config;
  backend::Backend backend;
  Trace trace;

  std::unique_ptr<kernel::State> kernel;
  std::unique_ptr<gdi::State> gdi;
  std::unique_ptr<user::State> user;
  std::unique_ptr<mm::State> mm;

  // Ends the program from outside the module (script end, the machine's Quit event): flushes and
  // exits the process with `code`. The host sets it; the default calls std::exit.
  std::function<void(int code)> terminate;
};

// The current platform of this thread; calling an API function without one is a programmer error.
Platform& current();
Platform* current_or_null();

// Makes `p` current for the scope (and restores the previous one afterwards).
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& p);
  ~ScopedPlatform();
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* m_previous;
};

}  // namespace platform
