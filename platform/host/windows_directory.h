#pragma once
// The drive the saver sees as C:, made ready at start: the Windows directory C:\WINDOWS exists, and
// every companion file the program ships (the pictures, the help file) is there. A file that is
// already there is the user's and is never overwritten; control.ini is never copied.

#include <string>

namespace platform::host {

// The default C: directory: $XDG_DATA_HOME/larksav/c, else $HOME/.local/share/larksav/c; empty when
// neither variable is usable.
std::string default_drive_c();

// Creates `drive_c` and its Windows directory when missing (an existing one is found without regard
// to case, as DOS paths are) and copies in each file of `companion_dir` that the Windows directory
// lacks. A missing companion directory is no error. False with *error on a failure.
bool prepare_windows_directory(const std::string& drive_c, const std::string& companion_dir,
                               std::string* error);

}  // namespace platform::host
