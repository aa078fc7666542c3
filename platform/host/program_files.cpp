/*
 * Looks for the library in share/larksav beside the executable's directory and falls back to that
 * directory itself.
 */
#include "platform/host/program_files.h"

#include <filesystem>
#include <system_error>

namespace platform::host {

ProgramFiles find_program_files(const std::string& exe_dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Expects no trailing slash: the parent of "/usr/bin" is "/usr", but that of "/usr/bin/" is
  // "/usr/bin".
  fs::path share = (fs::path(exe_dir).parent_path() / "share" / "larksav").lexically_normal();
  if (fs::is_regular_file(share / "ZIVIRUR.DLL", ec)) {
    return {share.string(), (share / "companion").string()};
  }
  return {exe_dir, (fs::path(exe_dir) / "companion").string()};
}

}  // namespace platform::host
