/*
 * Holds an flock through a descriptor kept open for the object's lifetime, and picks the lock
 * file's path so that runs which should notice each other open the same file.
 */
#include "platform/host/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::host {

InstanceLock::InstanceLock(const std::string& path, std::string* error) {
  // O_CLOEXEC matters because the lock belongs to the open file description: a program started by
  // exec that inherited it would keep the lock after this process ends.
  m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_fd < 0) {
    if (error) *error = "cannot open the instance lock " + path + ": " + std::strerror(errno);
    return;
  }
  int rc;
  do {
    rc = flock(m_fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Both uses of errno come before close, which may overwrite it.
    m_other = errno == EWOULDBLOCK;
    if (!m_other && error) *error = "cannot lock " + path + ": " + std::strerror(errno);
    close(m_fd);
    m_fd = -1;
  }
}

InstanceLock::~InstanceLock() {
  if (m_fd >= 0) close(m_fd);
}

namespace {

// `display` as part of a file name: host:D.S without its screen number S, made safe as above.
std::string display_file_name(const char* display) {
  std::string name = display ? display : "";
  size_t colon = name.rfind(':');
  if (colon != std::string::npos) {
    // Searching from the last colon spares the dots of a host name: "a.b:0.1" becomes "a.b:0".
    size_t dot = name.find('.', colon);
    if (dot != std::string::npos) name.erase(dot);
  }
  for (char& c : name) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                c == '-' || c == '_';
    if (!safe) c = '_';
  }
  return name;
}

}  // namespace

std::string instance_lock_path(bool headless, const std::string& drive_c, const char* display) {
  if (headless) return drive_c + "/larksav.lock";
  std::string name = "/larksav-" + display_file_name(display) + ".lock";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + name;
  return drive_c + name;
}

}  // namespace platform::host
