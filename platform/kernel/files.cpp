// DOS file handles over host files: _lopen, OpenFile, _lread, _lwrite, _llseek, _lclose. Only regular
// files open; a directory, a device or a FIFO fails as DOS fails on what it cannot open as a file.
// A companion file that the host could not copy into the Windows directory is read from where it is
// installed (host_path_for_reading).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/api.h"
#include "platform/core/platform.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/kernel_state.h"

namespace platform::kernel {

FileState::~FileState() {
  for (auto& [handle, fd] : open) ::close(fd);
}

namespace {

// DOS error codes, as OFSTRUCT::nErrCode carries them.
constexpr UINT kFileNotFound = 2;
constexpr UINT kPathNotFound = 3;
constexpr UINT kTooManyFiles = 4;
constexpr UINT kAccessDenied = 5;

constexpr int16_t kFirstHandle = 5;  // 0-4 are DOS's standard handles
constexpr int16_t kLastHandle = 255;

FileState& files() {
  return current().kernel->core.files;
}

int fd_of(HFILE file) {
  auto it = files().open.find(file);
  return it == files().open.end() ? -1 : it->second;
}

UINT dos_error(int err) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    default:
      return kAccessDenied;
  }
}

struct OpenResult {
  HFILE handle = HFILE_ERROR;
  UINT error = 0;
};

// Opens the host file behind `path` with the DOS access mode in the low bits of `mode`.
OpenResult open_path(LPCSTR path, int mode) {
  if (!path) return {HFILE_ERROR, kFileNotFound};
  int access = mode & 3;
  std::optional<std::string> host = access == OF_READ ? host_path_for_reading(path) : host_path(path);
  if (!host) return {HFILE_ERROR, kPathNotFound};
  int flags = access == OF_WRITE ? O_WRONLY : access == OF_READWRITE ? O_RDWR : O_RDONLY;
  // O_NONBLOCK keeps a FIFO from blocking the open; the check below then refuses it.
  int fd = ::open(host->c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file inside a missing directory is "path not found", as DOS says.
    UINT err = dos_error(errno);
    if (err == kFileNotFound) {
      std::string parent = host->substr(0, host->find_last_of('/') + 1);
      struct stat st;
      if (!parent.empty() && (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) err = kPathNotFound;
    }
    return {HFILE_ERROR, err};
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {HFILE_ERROR, kAccessDenied};
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int16_t handle = kFirstHandle;
  while (handle <= kLastHandle && files().open.count(handle)) ++handle;
  if (handle > kLastHandle) {
    ::close(fd);
    return {HFILE_ERROR, kTooManyFiles};
  }
  files().open[handle] = fd;
  return {handle, 0};
}

bool has_separator_or_drive(std::string_view path) {
  return path.find_first_of("\\/:") != std::string_view::npos;
}

}  // namespace
}  // namespace platform::kernel

using namespace platform::kernel;

// Opens a file for reading, writing or both (READ, WRITE, READ_WRITE; sharing bits are accepted and
// ignored). HFILE_ERROR when it is missing or is not a regular file. A bare name is found in the
// current directory, as DOS found it.
HFILE WINAPI _lopen(LPCSTR path, int mode) {
  return open_path(path, mode).handle;
}

// Opens a file as OpenFile(OF_READ/OF_WRITE/OF_READWRITE) does and fills `ofs`: nErrCode 2 for a
// missing file, 3 for a missing directory, 5 for what cannot be opened as a file. A bare name is
// searched in the current directory, then the Windows directory and its SYSTEM directory, as Windows
// searches. OF_EXIST opens and closes the file and returns the handle it had.
HFILE WINAPI OpenFile(LPCSTR path, LPOFSTRUCT ofs, UINT style) {
  OFSTRUCT scratch;
  if (!ofs) ofs = &scratch;
  std::memset(ofs, 0, sizeof *ofs);
  ofs->cBytes = static_cast<BYTE>(sizeof *ofs);
  ofs->fFixedDisk = 1;
  if (!path) {
    ofs->nErrCode = kFileNotFound;
    return HFILE_ERROR;
  }
  std::string name = path;
  OpenResult r = open_path(name.c_str(), style);
  if (r.handle == HFILE_ERROR && r.error == kFileNotFound && !has_separator_or_drive(name)) {
    for (std::string dir :
         {std::string(kWindowsDirectoryDos), std::string(kWindowsDirectoryDos) + "\\SYSTEM"}) {
      std::string candidate = dir + "\\" + name;
      OpenResult again = open_path(candidate.c_str(), style);
      if (again.handle != HFILE_ERROR) {
        name = candidate;
        r = again;
        break;
      }
    }
  }
  std::strncpy(ofs->szPathName, name.c_str(), OFS_MAXPATHNAME - 1);
  if (r.handle == HFILE_ERROR) {
    ofs->nErrCode = r.error;
    return HFILE_ERROR;
  }
  if (style & OF_EXIST) _lclose(r.handle);
  return r.handle;
}

// Reads up to `bytes` bytes; the count read (short at the end of the file), (UINT)-1 on error.
UINT WINAPI _lread(HFILE file, void FAR* buffer, UINT bytes) {
  int fd = fd_of(file);
  if (fd < 0 || (!buffer && bytes)) return static_cast<UINT>(-1);
  size_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < bytes) {
    ssize_t n = ::read(fd, out + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return static_cast<UINT>(-1);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<UINT>(done);
}

// Writes `bytes` bytes; the count written, (UINT)-1 on error. A count of 0 sets the file's end at the
// current position, as DOS does.
UINT WINAPI _lwrite(HFILE file, const void FAR* buffer, UINT bytes) {
  int fd = fd_of(file);
  if (fd < 0 || (!buffer && bytes)) return static_cast<UINT>(-1);
  if (bytes == 0) {
    off_t here = ::lseek(fd, 0, SEEK_CUR);
    return (here >= 0 && ::ftruncate(fd, here) == 0) ? 0 : static_cast<UINT>(-1);
  }
  size_t done = 0;
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (done < bytes) {
    ssize_t n = ::write(fd, in + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done ? static_cast<UINT>(done) : static_cast<UINT>(-1);
    done += static_cast<size_t>(n);
  }
  return static_cast<UINT>(done);
}

// Moves the file position from the start (0), the current position (1) or the end (2); the new
// position, or -1 for a bad handle, origin or a position before the start.
LONG WINAPI _llseek(HFILE file, LONG offset, int origin) {
  int fd = fd_of(file);
  if (fd < 0) return -1;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin < 0 || origin > 2) return -1;
  off_t pos = ::lseek(fd, offset, kWhence[origin]);
  if (pos < 0 || pos > 0x7FFFFFFF) return -1;
  return static_cast<LONG>(pos);
}

// Closes a file: 0, or HFILE_ERROR for a handle that is not open.
HFILE WINAPI _lclose(HFILE file) {
  auto it = files().open.find(file);
  if (it == files().open.end()) return HFILE_ERROR;
  ::close(it->second);
  files().open.erase(it);
  return 0;
}
