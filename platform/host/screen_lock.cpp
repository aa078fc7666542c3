#include "platform/host/screen_lock.h"

#include <strings.h>

#include "platform/api.h"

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
  return GetPrivateProfileInt("ScreenSaver.Wavelark", "PWProtected", 0, "control.ini") != 0;
}

}  // namespace platform::host
