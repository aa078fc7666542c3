#pragma once
// A scratch directory for a fuzz target's files: one per process, removed when the process exits.
// A run that ends in a crash exits without cleaning up, so making a new one also removes those of
// earlier runs whose process is gone. Nothing of a fuzz run stays in the temporary directory.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz_support {

inline std::string& scratch_path() {
  static std::string path;
  return path;
}

inline void remove_scratch() {
  std::error_code ec;
  if (!scratch_path().empty()) std::filesystem::remove_all(scratch_path(), ec);
}

// "<temp>/<prefix>-<pid>", made with a WINDOWS directory inside; the same path on every call.
inline const std::string& scratch_directory(std::string_view prefix) {
  if (!scratch_path().empty()) return scratch_path();
  namespace fs = std::filesystem;
  const fs::path temp = fs::temp_directory_path();
  const std::string stem = std::string(prefix) + "-";
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(temp, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(stem, 0) != 0) continue;
    const std::string digits = name.substr(stem.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
  }
  scratch_path() = (temp / (stem + std::to_string(::getpid()))).string();
  fs::create_directories(fs::path(scratch_path()) / "WINDOWS");
  std::atexit(remove_scratch);
  return scratch_path();
}

}  // namespace fuzz_support
