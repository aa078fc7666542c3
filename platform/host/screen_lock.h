#pragma once
// Whether this run of the saver is a screen lock: the saver full screen on a real display (neither a
// hack nor --window) with password protection on. The host tells the backend so
// (Display::set_screen_lock) before the module opens its window; the backend knows nothing of the
// module's settings.

#include <vector>

#include "platform/core/platform.h"
#include "platform/host/host_options.h"

namespace platform::host {

// The run is the saver itself: the saver's command line (/s, -s or s, without regard to case) and
// not a hack. Only such a run holds the instance lock and looks whether another one holds it.
bool saver_run(const HostOptions& options);

// The run may be a lock: the saver's command line (/s, -s or s, without regard to case), full
// screen, on a real display, not a hack (the program that runs a hack owns the lock).
bool may_lock_screen(const HostOptions& options);

// Password protection is on: [ScreenSaver.Wavelark] PWProtected of control.ini is nonzero, read
// through the current platform's profile functions (the run's overrides included) as the saver
// reads it.
bool saver_password_protected();

// The guards of a protected saver (Config::profile_guards), holding PWProtected and the Password as
// the current platform reads them now: while the saver runs, only a control.ini that reads whole and
// cleanly changes them (PWProtected=0 in so many words lowers the protection, a new Password is
// taken); a file removed, unreadable, harmed or without the key leaves them as they were at start.
std::vector<ProfileGuard> protection_guards();

}  // namespace platform::host
