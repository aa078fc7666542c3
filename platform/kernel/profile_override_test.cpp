/*
 * Runs the Windows profile calls against a temporary platform whose config holds overrides or
 * guards, with real files in its Windows directory. The override tests show that reads take the
 * host's value under any tested spelling of the file while writes go to disk. The guard test puts
 * one control.ini after another in place and reads it as a plain user, expecting the start values
 * unless the file is whole. Defaults are chosen to differ from the expected values, so a missing
 * entry can't pass for a found one.
 */
#include "platform/kernel/profile_override.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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

// Returns "(default)" for a missing entry, which tells it from one that is present but empty.
std::string get_string(const char* section, const char* key, const char* file) {
  char buf[256];
  GetPrivateProfileString(section, key, "(default)", buf, sizeof buf, file);
  return buf;
}

TEST(ProfileOverride, ReadsSeeTheOverrideWhereverTheFileIsNamedFrom) {
  TempPlatform tp;
  write_file(tp.windows() / "control.ini", kControlIni);
  write_file(tp.windows() / "other.ini", kControlIni);
  // The fields are file, section, key and the value to read. The file on disk has Speed=20, so a
  // 90 can only come from here.
  tp.platform().config.profile_overrides = {
      {"control.ini", "ScreenSaver.Wavelark", "Speed", "90"},
      {"control.ini", "ScreenSaver.Wavelark", "LogoFile", "/home/me/mine.bmp"},
      {"control.ini", "ScreenSaver.Wavelark", "TripOut", "1"},  // not in the file at all
  };
  const std::string host_path = (tp.windows() / "control.ini").string();
  // `number` is what GetPrivateProfileInt gives with the default 99, `text` what get_string gives.
  // A missing entry therefore shows as 99 and "(default)", and a text that begins with no digit,
  // such as the logo path, as 0.
  struct Row {
    const char* name;
    const char *file, *section, *key;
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
  // The write must succeed and put 30 in the file although reads go on giving 90; the 30 shows
  // once the overrides are cleared.
  EXPECT_TRUE(WritePrivateProfileString("ScreenSaver.Wavelark", "Speed", "30", "control.ini"));
  EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Wavelark", "Speed", 0, "control.ini"), 90u);
  tp.platform().config.profile_overrides.clear();
  EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Wavelark", "Speed", 0, "control.ini"), 30u);
}

// A protected saver's PWProtected and Password, guarded as the host guards them: started with
// protection on and the password "kiC", only a control.ini that reads whole and cleanly changes them.
// Each row is read as a plain user, for whom a file without read permission is unreadable.
TEST(ProfileGuard, OnlyAWholeCleanFileChangesAGuardedEntry) {
  TempPlatform tp;
  // The plain user has to pass through both directories to reach control.ini. If they were closed,
  // the rows that expect new values would get the start values instead.
  std::filesystem::permissions(tp.drive_c(), std::filesystem::perms(0755));
  std::filesystem::permissions(tp.windows(), std::filesystem::perms(0755));
  // The last field marks a decimal guard. PWProtected has it, so `0abc` falls back to 1, while
  // Password may hold any text, even an empty one.
  tp.platform().config.profile_guards = {
      {"control.ini", "ScreenSaver.Wavelark", "PWProtected", "1", true},
      {"control.ini", "ScreenSaver", "Password", "kiC", false},
  };
  const std::filesystem::path ini = tp.windows() / "control.ini";
  const std::string saver = "[ScreenSaver.Wavelark]\r\n";
  const std::string password = "[ScreenSaver]\r\nPassword=NEW\r\n";
  std::string utf16 = "\xFF\xFE";
  // Makes little-endian UTF-16 after the FF FE mark by following each ASCII character with a zero
  // byte.
  for (char c : saver + "PWProtected=0\r\n") utf16 += std::string{c, '\0'};
  struct Row {
    const char* name;
    std::optional<std::string> file;  // none: no control.ini
    const char* read;                 // PWProtected as a number, then Password
    std::filesystem::perms mode = std::filesystem::perms(0644);
  } rows[] = {
      {"removed", std::nullopt, "1 kiC"},
      {"unreadable", saver + "PWProtected=0\r\n" + password, "1 kiC", std::filesystem::perms(0)},
      {"binary garbage",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0PWProtected=0\r\n",
                   26) +
           password,
       "1 kiC"},
      {"cut short in the value", saver + "PWProtected=", "1 kiC"},
      {"cut short in a section name", "[ScreenSaver]\r\nPassword=NEW\r\n[ScreenSaver.Wavel", "1 kiC"},
      {"cut short in the password", saver + "PWProtected=0\r\n[ScreenSaver]\r\nPassword=NE", "1 kiC"},
      {"a NUL inside the key", saver + std::string("PWPro\0tected=0\r\n", 16) + password, "1 kiC"},
      {"a UTF-16 byte order mark", utf16, "1 kiC"},
      {"the keys missing", saver + "Speed=5\r\n", "1 kiC"},
      {"an empty file", "", "1 kiC"},
      {"PWProtected no plain number", saver + "PWProtected=0abc\r\n" + password, "1 NEW"},
      {"PWProtected empty", saver + "PWProtected=\r\n", "1 kiC"},
      {"PWProtected=0 in so many words", saver + "PWProtected=0\r\n", "0 kiC"},
      {"quoted and blank-padded as any value", saver + "PWProtected = \"0\" \r\n", "0 kiC"},
      {"still on, and a new password", saver + "PWProtected=1\r\n" + password, "1 NEW"},
      {"the password made empty", saver + "PWProtected=1\r\n[ScreenSaver]\r\nPassword=\r\n", "1 "},
      {"LF line endings", "[ScreenSaver.Wavelark]\nPWProtected=0\n", "0 kiC"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts without a file: the row before may have left one with no permissions, and
    // the "removed" row needs none there.
    std::filesystem::remove(ini);
    if (row.file) {
      write_file(ini, *row.file);
      std::filesystem::permissions(ini, row.mode);
    }
    std::string got = testing::as_plain_user([] {
      // The defaults, "" and 0, are the opposite of the start values, so "1 kiC" can come only
      // from the guards and not from a missing entry.
      char buf[32];
      GetPrivateProfileString("ScreenSaver", "Password", "", buf, sizeof buf, "control.ini");
      return std::to_string(GetPrivateProfileInt("ScreenSaver.Wavelark", "PWProtected", 0, "control.ini")) +
             " " + buf;
    });
    EXPECT_EQ(got, row.read);
  }
  // Unguarded entries read the file as it is.
  write_file(ini, saver + "Speed=5\r\nPWProtected=");
  EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Wavelark", "Speed", 50, "control.ini"), 5u);
  EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Wavelark", "PWProtected", 0, "C:\\WINDOWS\\CONTROL.INI"), 1u);
}

}  // namespace
}  // namespace platform::kernel
