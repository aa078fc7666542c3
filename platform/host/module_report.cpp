/*
 * Finds a module, reads it whole into memory and prints the text that kernel::describe_module
 * makes of it. The built-in image skips the search and the reading, and both ways meet at one
 * check where an empty text means failure. Messages go to stderr and the description to stdout, so
 * the output can be piped.
 */
#include "platform/host/module_report.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/kernel/module_info.h"

namespace platform::host {
namespace fs = std::filesystem;
namespace {

// 64 MiB; compared with the file's size before the buffer is allocated.
constexpr std::uintmax_t kMaxModuleBytes = 64u << 20;

// Compares names without regard to case, as Windows does, so "zivirur.dll" finds ZIVIRUR.DLL.
// Subdirectories are not entered, and a directory that is empty, missing or unreadable gives no
// result instead of an exception.
std::optional<fs::path> find_in(const std::string& dir, const std::string& name) {
  if (dir.empty()) return std::nullopt;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (strcasecmp(it->path().filename().c_str(), name.c_str()) == 0) return it->path();
  }
  return std::nullopt;
}

}  // namespace

int print_module_info(const ModuleImage& image, const std::string& file, const std::string& program_dir,
                      const std::string& windows_dir) {
  std::string error;
  std::string text;
  if (file.empty()) {
    text = kernel::describe_module({image.bytes, image.size}, &error);
  } else {
    std::error_code ec;
    std::optional<fs::path> path;
    // The path as given wins over the search. A name with a slash is never searched for, since it
    // already says where the file should be.
    if (fs::exists(file, ec)) {
      path = fs::path(file);
    } else if (file.find('/') == std::string::npos) {
      path = find_in(program_dir, file);
      if (!path) path = find_in(windows_dir, file);
    }
    if (!path) {
      std::fprintf(stderr, "larksav: %s: no such file\n", file.c_str());
      return 1;
    }
    std::uintmax_t size = fs::file_size(*path, ec);
    if (ec || !fs::is_regular_file(*path, ec)) {
      std::fprintf(stderr, "larksav: %s: not a module file\n", file.c_str());
      return 1;
    }
    if (size > kMaxModuleBytes) {
      std::fprintf(stderr, "larksav: %s: too large for a module file\n", file.c_str());
      return 1;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(*path, std::ios::binary);
    // Reading fewer bytes than the size promised also fails, for instance when the file has shrunk
    // in between.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
      std::fprintf(stderr, "larksav: %s: cannot read the file\n", file.c_str());
      return 1;
    }
    text = kernel::describe_module(bytes, &error);
  }
  if (text.empty()) {
    std::fprintf(stderr, "larksav: %s: %s\n", file.empty() ? "the built-in module" : file.c_str(),
                 error.empty() ? "not a valid module" : error.c_str());
    return 1;
  }
  std::fputs(text.c_str(), stdout);
  // back() needs a nonempty text, which the check above ensures.
  if (text.back() != '\n') std::fputc('\n', stdout);
  return 0;
}

}  // namespace platform::host
