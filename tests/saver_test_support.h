#pragma once
// What the saver module's unit tests share: a platform with the null backend whose drive C: is a
// fresh temporary directory with its Windows directory, the module loaded from its built-in image
// (ModuleInstance and AppName set as the entry sets them), and every module-wide value of the saver
// back at its start value before and after each test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "anim/anim_internal.h"
#include "config/config_internal.h"
#include "dib/dib_internal.h"
#include "frame/entry.h"
#include "frame/frame_internal.h"
#include "password/password_internal.h"
#include "platform/core/platform.h"
#include "platform/kernel/module_image.h"
#include "platform/kernel/modules.h"

extern const platform::ModuleImage larksav_module_image;

namespace saver_testing {

inline void ResetAllSaverState() {
  ResetFrameStateForTest();
  ResetAnimStateForTest();
  ResetImageLoadingStateForTest();
  ResetSettingsStateForTest();
  ResetConfigureDialogStateForTest();
  ResetUnlockStateForTest();
  ResetChangePasswordStateForTest();
}

class SaverPlatform {
 public:
  explicit SaverPlatform(platform::Config tweaks = {}, platform::backend::Backend backend = {})
      : m_root(MakeRoot()), m_platform(WithDrive(tweaks, m_root), std::move(backend)), m_scope(m_platform) {
    std::filesystem::create_directories(m_root / "WINDOWS");
    ResetAllSaverState();
    ModuleInstance = platform::kernel::load_main_module(larksav_module_image);
    LoadString(ModuleInstance, 1007, AppName, sizeof AppName);
  }
  ~SaverPlatform() {
    ResetAllSaverState();
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  SaverPlatform(const SaverPlatform&) = delete;
  SaverPlatform& operator=(const SaverPlatform&) = delete;

  const std::filesystem::path& drive_c() const { return m_root; }
  std::filesystem::path windows() const { return m_root / "WINDOWS"; }
  platform::Platform& platform() { return m_platform; }

 private:
  static std::filesystem::path MakeRoot() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "larksav-saver-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    return tmpl;
  }
  static platform::Config WithDrive(platform::Config c, const std::filesystem::path& root) {
    c.drive_c = root.string();
    return c;
  }
  std::filesystem::path m_root;
  platform::Platform m_platform;
  platform::ScopedPlatform m_scope;
};

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace saver_testing
