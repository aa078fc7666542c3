/*
 * Decides from the parsed options and control.ini whether a run is the saver, may lock the screen
 * and is password protected, and captures the starting values of the protection settings.
 */
#include "platform/host/screen_lock.h"

#include <strings.h>

#include "platform/api.h"
#include "platform/kernel/profile_override.h"

namespace platform::host {

bool saver_run(const HostOptions& options) {
  if (options.hack_target != HackTarget::None) return false;
  const std::string& c = options.command_line;
  return strcasecmp(c.c_str(), "/s") == 0 || strcasecmp(c.c_str(), "-s") == 0 ||
         strcasecmp(c.c_str(), "s") == 0;
}

bool may_lock_screen(const HostOptions& options) {
  return !options.headless && !options.window && saver_run(options);
}

bool saver_password_protected() {
  // A missing key reads as 0, so protection is off unless set.
  return GetPrivateProfileInt("ScreenSaver.Wavelark", "PWProtected", 0, "control.ini") != 0;
}

std::vector<ProfileGuard> protection_guards() {
  namespace profile = platform::kernel::profile;
  ProfileGuard flag{"control.ini", "ScreenSaver.Wavelark", "PWProtected", std::nullopt, true};
  ProfileGuard password{"control.ini", "ScreenSaver", "Password", std::nullopt, false};
  // Looping over pointers fills the two locals themselves, so the copies returned carry their
  // start values.
  for (ProfileGuard* g : {&flag, &password})
    g->start_value = profile::read_effective_value(g->file, g->section, g->key);
  return {flag, password};
}

}  // namespace platform::host
