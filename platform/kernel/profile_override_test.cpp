/*
 * Checks that overrides set in the platform's configuration win on reads through the Windows calls
 * and leave the file as it was. Each test writes real files into a temporary Windows directory,
 * then fills the override list and reads. The list is consulted anew at each read, so filling or
 * clearing it takes effect at once.
 */
#include "platform/kernel/profile_override.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/api.h"
#include "platform/kernel/core_test_support.h"

namespace platform::kernel {
namespace {

using testing::read_file;
using testing::TempPlatform;
using testing::write_file;

const std::string kControlIni =
    "[ScreenSaver.Wavelark]\r\n"
    "Speed=20\r\n"
    "Gravity=7\r\n"
    "LogoFile=C:\\PICS\\A.BMP\r\n";

// The default is a text that the file does not hold, so a key found nowhere can be told from one
// that was read.
std::string get_string(const char* section, const char* key, const char* file) {
  char buf[256];
  GetPrivateProfileString(section, key, "(default)", buf, sizeof buf, file);
  return buf;
}

TEST(ProfileOverride, ReadsSeeTheOverrideWhereverTheFileIsNamedFrom) {
  TempPlatform tp;
  write_file(tp.windows() / "control.ini", kControlIni);
  // The same entries under another name: only the file name can keep the override away, so Speed
  // must read 20 here and not 90.
  write_file(tp.windows() / "other.ini", kControlIni);
  tp.platform().config.profile_overrides = {
      {"control.ini", "ScreenSaver.Wavelark", "Speed", "90"},
      {"control.ini", "ScreenSaver.Wavelark", "LogoFile", "/home/me/mine.bmp"},
      {"control.ini", "ScreenSaver.Wavelark", "TripOut", "1"},  // not in the file at all
  };
  const std::string host_path = (tp.windows() / "control.ini").string();
  struct Row {
    const char* name;
    const char *file, *section, *key;
    // What GetPrivateProfileInt gives with a default of 99. A text that starts with no digit gives
    // 0, as the LogoFile row does, while 99 shows that nothing was found.
    UINT number;
    std::string text;
  } rows[] = {
      {"the overridden key", "control.ini", "ScreenSaver.Wavelark", "Speed", 90, "90"},
      {"names without regard to case and blanks", "CONTROL.INI", " screensaver.wavelark ", "SPEED", 90, "90"},
      {"the same file by its DOS path", "C:\\windows\\Control.ini", "ScreenSaver.Wavelark", "Speed", 90,
       "90"},
      {"the same file by its host path", host_path.c_str(), "ScreenSaver.Wavelark", "Speed", 90, "90"},
      {"a key the file lacks", "control.ini", "ScreenSaver.Wavelark", "TripOut", 1, "1"},
      {"a text key", "control.ini", "ScreenSaver.Wavelark", "LogoFile", 0, "/home/me/mine.bmp"},
      {"another key reads the file", "control.ini", "ScreenSaver.Wavelark", "Gravity", 7, "7"},
      {"another section reads the file", "control.ini", "ScreenSaver", "Speed", 99, "(default)"},
      {"another file reads the file", "other.ini", "ScreenSaver.Wavelark", "Speed", 20, "20"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GetPrivateProfileInt(row.section, row.key, 99, row.file), row.number);
    EXPECT_EQ(get_string(row.section, row.key, row.file), row.text);
  }
  EXPECT_EQ(read_file(tp.windows() / "control.ini"), kControlIni);  // nothing written
}

TEST(ProfileOverride, WritesGoToTheFileAndTheOverrideStillReads) {
  TempPlatform tp;
  write_file(tp.windows() / "control.ini", kControlIni);
  tp.platform().config.profile_overrides = {{"control.ini", "ScreenSaver.Wavelark", "Speed", "90"}};
  EXPECT_TRUE(WritePrivateProfileString("ScreenSaver.Wavelark", "Speed", "30", "control.ini"));
  EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Wavelark", "Speed", 0, "control.ini"), 90u);
  // With the list empty the 30 written above shows, which proves that the write reached the file
  // while the override hid it.
  tp.platform().config.profile_overrides.clear();
  EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Wavelark", "Speed", 0, "control.ini"), 30u);
}

}  // namespace
}  // namespace platform::kernel
