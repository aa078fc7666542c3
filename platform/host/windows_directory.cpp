/*
 * Builds the host directory that stands for drive C: in a fixed order: the drive, its Windows
 * directory, then one pass over the companion files. Each regular file there except control.ini is
 * looked up without regard to case, and only a name with no match is copied. Nothing is remembered
 * between calls, so a repeated run finds the earlier copies on disk and skips them. A failed copy
 * ends the pass and leaves the files copied before it in place.
 */
#include "platform/host/windows_directory.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace platform::host {
namespace fs = std::filesystem;
namespace {

// The entry of `dir` named `name` without regard to case, or none.
std::optional<fs::path> find_no_case(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (strcasecmp(it->path().filename().c_str(), name.c_str()) == 0) return it->path();
  }
  return std::nullopt;
}

// Copies `from` to `to` through a temporary beside it and a hard link, which fails when `to` has
// appeared meanwhile: a half-copied or overwritten file can never result.
bool copy_without_overwriting(const fs::path& from, const fs::path& to, std::string* error) {
  fs::path temp = to;
  // The temporary must be in the target's directory because a hard link cannot cross file systems;
  // the process id keeps two processes starting together from sharing one.
  temp += ".larksav-" + std::to_string(getpid()) + ".tmp";
  std::error_code ec;
  if (!fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec)) {
    if (error) *error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  int rc = link(temp.c_str(), to.c_str());
  // Saved at once, since the removal below may change errno.
  int link_errno = errno;
  fs::remove(temp, ec);
  // EEXIST counts as success: another process supplied the file first, and its version stays.
  if (rc != 0 && link_errno != EEXIST) {
    if (error) *error = "cannot create " + to.string() + ": " + std::generic_category().message(link_errno);
    return false;
  }
  return true;
}

}  // namespace

std::string default_drive_c() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return (fs::path(data) / "larksav" / "c").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return (fs::path(home) / ".local" / "share" / "larksav" / "c").string();
  return "";
}

bool prepare_windows_directory(const std::string& drive_c, const std::string& companion_dir,
                               std::string* error) {
  std::error_code ec;
  fs::create_directories(drive_c, ec);
  if (ec || !fs::is_directory(drive_c)) {
    if (error) *error = "cannot create the drive directory " + drive_c + (ec ? ": " + ec.message() : "");
    return false;
  }
  fs::path windows = find_no_case(drive_c, "WINDOWS").value_or(fs::path(drive_c) / "WINDOWS");
  fs::create_directory(windows, ec);
  // Decides by the result, not by `ec`: an existing directory passes, a plain file of that name
  // does not.
  if (!fs::is_directory(windows)) {
    if (error) *error = "cannot create the Windows directory " + windows.string();
    return false;
  }
  if (!fs::is_directory(companion_dir, ec)) return true;
  for (fs::directory_iterator it(companion_dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string name = it->path().filename().string();
    if (strcasecmp(name.c_str(), "control.ini") == 0) continue;
    if (find_no_case(windows, name)) continue;
    if (!copy_without_overwriting(it->path(), windows / name, error)) return false;
  }
  return true;
}

}  // namespace platform::host
