#pragma once
// Whether this run of the saver is a screen lock: the saver full screen on a real display (neither a
// hack nor --window) with password protection on. The host tells the backend so
// (Display::set_screen_lock) before the module opens its window; the backend knows nothing of the
// module's settings.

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

}  // namespace platform::host
