// libFuzzer target: arbitrary bytes as a profile file, read every way the saver and the tools read,
// then edited and written back through the platform's own functions.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/api.h"
#include "platform/core/platform.h"
#include "platform/kernel/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);

  // The parser and editor on their own: every name found reads back, edits keep the rest.
  platform::kernel::ProfileText text(bytes);
  for (const std::string& section : text.sections())
    for (const std::string& key : text.keys(section)) (void)text.value(section, key);
  (void)text.damage();
  text.set("ScreenSaver.Wavelark", "Speed", "50");
  if (text.value("screensaver.wavelark", "speed") != std::optional<std::string>("50")) __builtin_trap();
  // Any value without a line break reads back as written, quote marks and blanks included.
  const std::string value =
      bytes.substr(0, std::min<size_t>(bytes.find_first_of(std::string("\r\n\0", 3)), 40));
  text.set("ScreenSaver.Wavelark", "Speed", value);
  if (text.value("ScreenSaver.Wavelark", "Speed") != std::optional<std::string>(value)) __builtin_trap();
  text.erase_key("ScreenSaver.Wavelark", "Speed");
  text.erase_section("Desktop");

  // The same bytes through the Windows functions, on disk. One platform serves every run; its
  // writes skip the disk syncs that would bind the run to the disk's speed.
  static const std::string drive = fuzz_support::scratch_directory("larksav-profile-fuzz");
  static platform::Platform* p = [] {
    platform::Config cfg;
    cfg.drive_c = drive;
    cfg.durable_profile_writes = false;
    return new platform::Platform(cfg, platform::backend::Backend{});
  }();
  platform::ScopedPlatform scope(*p);
  p->trace.clear();
  {
    std::ofstream out(std::filesystem::path(drive) / "WINDOWS" / "control.ini",
                      std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  char buffer[300];
  GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, "control.ini");
  GetPrivateProfileString("ScreenSaver.Wavelark", nullptr, "", buffer, sizeof buffer, "control.ini");
  GetPrivateProfileString("ScreenSaver.Wavelark", "LogoFile", "C:\\WINDOWS\\LARK.BMP", buffer, 255,
                          "control.ini");
  GetPrivateProfileInt("ScreenSaver.Wavelark", "Gravity", 3, "control.ini");
  // A write may be refused (a UTF-16 file); one that is done reads back.
  if (WritePrivateProfileString("ScreenSaver.Wavelark", "Speed", "65535", "control.ini") &&
      GetPrivateProfileInt("ScreenSaver.Wavelark", "Speed", 0, "control.ini") != 65535)
    __builtin_trap();
  WritePrivateProfileString("ScreenSaver", "Password", nullptr, "control.ini");
  return 0;
}
