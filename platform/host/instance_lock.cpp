/*
 * Asks for an exclusive flock without waiting: being refused shows that another instance runs, and
 * a lock obtained lasts until the descriptor is closed.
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
  // O_CLOEXEC keeps a program executed from this process from inheriting the descriptor and
  // holding the lock on.
  m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_fd < 0) {
    if (error) *error = "cannot open the instance lock " + path + ": " + std::strerror(errno);
    return;
  }
  int rc;
  // A signal may interrupt the call; that is no answer, so it is asked again.
  do {
    rc = flock(m_fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // errno is used before close, which may overwrite it.
    m_other = errno == EWOULDBLOCK;
    if (!m_other && error) *error = "cannot lock " + path + ": " + std::strerror(errno);
    close(m_fd);
    m_fd = -1;
  }
}

InstanceLock::~InstanceLock() {
  if (m_fd >= 0) close(m_fd);
}

std::string instance_lock_path(bool headless, const std::string& drive_c) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!headless && runtime && runtime[0] == '/') return std::string(runtime) + "/larksav.lock";
  return drive_c + "/larksav.lock";
}

}  // namespace platform::host
