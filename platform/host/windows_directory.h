#pragma once
// The drive the saver sees as C:, made ready at start: the Windows directory C:\WINDOWS exists, and
// every companion file the program ships (the pictures, the help file) is there. A file that is
// already there is the user's and is never overwritten; control.ini is never copied.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform::host {

// The default C: directory: $XDG_DATA_HOME/larksav/c, else $HOME/.local/share/larksav/c; empty when
// neither variable is usable.
std::string default_drive_c();

// How a copy writes its bytes: ::write, or in a test one that fails as a full disk does.
using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);

// Creates `drive_c` and its Windows directory when missing (an existing one is found without regard
// to case, as DOS paths are) and copies in each file of `companion_dir` that the Windows directory
// lacks. A missing companion directory is no error, nor is a file that cannot be copied (the disk
// full, the directory read-only): the platform reads it from `companion_dir` (Config::companion_dir),
// and *warnings gets a line naming the file and the cause. False with *error when the drive or the
// Windows directory cannot be made.
bool prepare_windows_directory(const std::string& drive_c, const std::string& companion_dir,
                               std::string* error, std::vector<std::string>* warnings = nullptr,
                               WriteFunction write = nullptr);

}  // namespace platform::host
