#pragma once
// What the kernel core's tests share: a platform with the null backend whose drive C: is a fresh
// temporary directory (removed afterwards), and small file helpers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/platform.h"

namespace platform::kernel::testing {

class TempPlatform {
 public:
  TempPlatform() : m_root(make_root()), m_platform(config(m_root), backend::Backend{}), m_scope(m_platform) {
    std::filesystem::create_directories(m_root / "WINDOWS");
  }
  ~TempPlatform() {
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  const std::filesystem::path& drive_c() const { return m_root; }
  std::filesystem::path windows() const { return m_root / "WINDOWS"; }
  Platform& platform() { return m_platform; }

 private:
  static std::filesystem::path make_root() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "larksav-kernel-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    return tmpl;
  }
  static Config config(const std::filesystem::path& root) {
    Config c;
    c.drive_c = root.string();
    return c;
  }
  std::filesystem::path m_root;
  Platform m_platform;
  ScopedPlatform m_scope;
};

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace platform::kernel::testing
