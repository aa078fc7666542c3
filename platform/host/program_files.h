#pragma once
// Where the program's own files are, found from the directory of the running executable, so that an
// installed tree works wherever it is copied and never needs the build tree:
//   installed   PREFIX/bin/larksav, PREFIX/share/larksav/ZIVIRUR.DLL and share/larksav/companion/
//   build tree  bin/larksav beside bin/ZIVIRUR.DLL and bin/companion/

#include <string>

namespace platform::host {

struct ProgramFiles {
  std::string library_dir;    // ZIVIRUR.DLL: the program's own directory, where LoadLibrary looks first
  std::string companion_dir;  // the files copied into the Windows directory (LARK.BMP, ...)
};

// The installed layout when `exe_dir`/../share/larksav holds the sound library, else the build tree's.
ProgramFiles find_program_files(const std::string& exe_dir);

}  // namespace platform::host
