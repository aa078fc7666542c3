#pragma once
// How the compiler reaches files: scripts, #include files and the files that resources name. A name is
// looked up relative to the directory of the file that names it, then on each include directory.
// Tests and the fuzzer give files from memory instead of the disk.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace larksav::rc {

class SourceFiles {
 public:
  virtual ~SourceFiles() = default;
  // The path by which `name`, named in `from_file`, is found; "" when it is nowhere.
  virtual std::string resolve(const std::string& name, const std::string& from_file) = 0;
  // Reads a resolved path; fails with a reason when it cannot.
  virtual platform::Result<std::vector<uint8_t>> read(const std::string& path) = 0;
};

// Files on the disk, with the include directories given by -I.
class DiskFiles : public SourceFiles {
 public:
  explicit DiskFiles(std::vector<std::string> include_dirs) : m_include_dirs(std::move(include_dirs)) {}
  std::string resolve(const std::string& name, const std::string& from_file) override;
  platform::Result<std::vector<uint8_t>> read(const std::string& path) override;

 private:
  std::vector<std::string> m_include_dirs;
};

// Files held in memory by name; a name resolves only to itself.
class MemoryFiles : public SourceFiles {
 public:
  void add(const std::string& name, std::string content) {
    m_files[name] = std::vector<uint8_t>(content.begin(), content.end());
  }
  void add(const std::string& name, std::vector<uint8_t> content) { m_files[name] = std::move(content); }
  std::string resolve(const std::string& name, const std::string& from_file) override;
  platform::Result<std::vector<uint8_t>> read(const std::string& path) override;

 private:
  std::map<std::string, std::vector<uint8_t>> m_files;
};

// Largest file the compiler reads: resources of a 16-bit module stay far below it.
inline constexpr uint64_t kMaxSourceFileSize = 64u << 20;

}  // namespace larksav::rc
