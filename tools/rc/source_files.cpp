/*
 * Finds the files that scripts name and loads them whole, either from disk or from an in-memory
 * map. A caller passes the path that resolve returns on to read; resolve reports a miss as an
 * empty string, read as an Error.
 */
#include "tools/rc/source_files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace larksav::rc {
namespace fs = std::filesystem;

std::string DiskFiles::resolve(const std::string& name, const std::string& from_file) {
  // Scripts written for DOS name files with backslashes.
  std::string wanted = name;
  for (char& c : wanted)
    if (c == '\\') c = '/';
  std::error_code ec;
  fs::path p(wanted);
  std::vector<fs::path> candidates;
  if (p.is_absolute()) {
    candidates.push_back(p);
  } else {
    candidates.push_back(fs::path(from_file).parent_path() / p);
    for (const std::string& dir : m_include_dirs) candidates.push_back(fs::path(dir) / p);
  }
  // The first regular file wins, so the naming file's own directory beats the include directories.
  // For "..\b.ico" named in "a/main.rc", the candidate "a/../b.ico" comes back as "b.ico".
  for (const fs::path& c : candidates)
    if (fs::is_regular_file(c, ec)) return c.lexically_normal().string();
  return {};
}

platform::Result<std::vector<uint8_t>> DiskFiles::read(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) return platform::Error{"cannot read " + path + ": " + ec.message()};
  // Checked before the vector is allocated; a file of exactly 64 MiB still passes.
  if (size > kMaxSourceFileSize) return platform::Error{path + " is too large"};
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(size_t(size), 0);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
    return platform::Error{"cannot read " + path};
  return bytes;
}

std::string MemoryFiles::resolve(const std::string& name, const std::string&) {
  return m_files.count(name) ? name : std::string();
}

platform::Result<std::vector<uint8_t>> MemoryFiles::read(const std::string& path) {
  auto it = m_files.find(path);
  if (it == m_files.end()) return platform::Error{"cannot read " + path};
  return it->second;
}

}  // namespace larksav::rc
