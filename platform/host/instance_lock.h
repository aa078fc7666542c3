#pragma once
// Previous-instance detection: a lock file that one running instance holds (flock) and that the
// system lets go of when its process ends, however it ends.

#include <string>

namespace platform::host {

class InstanceLock {
 public:
  // Takes the lock at `path` when nobody holds it. When the file cannot be opened at all the
  // instance runs as if it were alone and *error (when given) says why.
  explicit InstanceLock(const std::string& path, std::string* error = nullptr);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Another process holds the lock: another instance is running.
  bool other_instance() const { return m_other; }

 private:
  int m_fd = -1;
  bool m_other = false;
};

// Where the lock lives. For the real display it is one per user and display, named after `display`
// ($DISPLAY; its screen number dropped, since one saver covers the whole server, and anything but
// letters, digits, '.', '-' and '_' made '_'): $XDG_RUNTIME_DIR/larksav-:0 becomes
// larksav-_0.lock, in the drive directory when $XDG_RUNTIME_DIR is not usable. For the headless
// backend it is the drive directory's larksav.lock: each simulated machine has its own.
std::string instance_lock_path(bool headless, const std::string& drive_c, const char* display);

}  // namespace platform::host
