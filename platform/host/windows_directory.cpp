#include "platform/host/windows_directory.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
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

std::string errno_text(int err) {
  return std::generic_category().message(err);
}

// Copies the bytes of `from` into the new file `to`; the cause (errno's text) when it cannot. Done by
// hand so that the cause is the system's own: a full disk says so (std::filesystem::copy_file calls
// it an input/output error).
std::optional<std::string> copy_bytes(const fs::path& from, const fs::path& to, WriteFunction write) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return "cannot read " + from.string() + ": " + errno_text(errno);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    int err = errno;
    ::close(in);
    return errno_text(err);
  }
  std::optional<std::string> failure;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure = "cannot read " + from.string() + ": " + errno_text(errno);
      break;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n && !failure;) {
      ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) failure = errno_text(w < 0 ? errno : ENOSPC);  // no progress: the disk is full
      if (w > 0) done += w;
    }
    if (failure) break;
  }
  ::close(in);
  if (::close(out) != 0 && !failure) failure = errno_text(errno);  // NFS may say ENOSPC only here
  return failure;
}

// Copies `from` to `to` through a temporary beside it and a hard link, which fails when `to` has
// appeared meanwhile: a half-copied or overwritten file can never result. The cause when it fails.
std::optional<std::string> copy_without_overwriting(const fs::path& from, const fs::path& to,
                                                    WriteFunction write) {
  fs::path temp = to;
  temp += ".larksav-" + std::to_string(getpid()) + ".tmp";
  std::error_code ec;
  fs::remove(temp, ec);  // left by a run killed in the middle of its copy, with our number
  std::optional<std::string> failure = copy_bytes(from, temp, write);
  if (!failure && ::link(temp.c_str(), to.c_str()) != 0 && errno != EEXIST) failure = errno_text(errno);
  fs::remove(temp, ec);
  return failure;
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
                               std::string* error, std::vector<std::string>* warnings, WriteFunction write) {
  if (!write) write = ::write;
  std::error_code ec;
  fs::create_directories(drive_c, ec);
  if (ec || !fs::is_directory(drive_c)) {
    if (error) *error = "cannot create the drive directory " + drive_c + (ec ? ": " + ec.message() : "");
    return false;
  }
  fs::path windows = find_no_case(drive_c, "WINDOWS").value_or(fs::path(drive_c) / "WINDOWS");
  fs::create_directory(windows, ec);
  if (!fs::is_directory(windows)) {
    if (error)
      *error = "cannot create the Windows directory " + windows.string() + (ec ? ": " + ec.message() : "");
    return false;
  }
  if (!fs::is_directory(companion_dir, ec)) return true;
  for (fs::directory_iterator it(companion_dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string name = it->path().filename().string();
    if (strcasecmp(name.c_str(), "control.ini") == 0) continue;
    if (find_no_case(windows, name)) continue;
    std::optional<std::string> failure = copy_without_overwriting(it->path(), windows / name, write);
    if (failure && warnings)
      warnings->push_back("cannot copy " + it->path().string() + " to " + (windows / name).string() + ": " +
                          *failure + "; the saver reads it from where it is installed");
  }
  return true;
}

}  // namespace platform::host
