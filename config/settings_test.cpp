/*
 * Checks the loaded strings and the round trip of settings through a real control.ini on the test
 * platform. Each test starts with the strings loaded, then either writes the file by hand and
 * reads it with LoadSettings, or writes through WriteSettingInt and looks at what arrived. The
 * cases cover missing entries, the 16-bit number format, a write that fails and a path longer than
 * its buffer.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/entry.h"
#include "platform/kernel/profile.h"
#include "tests/saver_test_support.h"

namespace {

using saver_testing::ReadFile;
using saver_testing::WriteFile;

class Settings : public ::testing::Test {
 protected:
  // LoadSettings and WriteSettingInt take the file name from StrIniFile, so the strings come
  // first. The platform member is constructed before SetUp runs and is there for the load.
  void SetUp() override { LoadSaverStrings(); }
  std::filesystem::path ControlIni() { return *platform::kernel::profile::resolve("control.ini"); }
  saver_testing::SaverPlatform sp;
};

TEST_F(Settings, StringsAreLoadedIntoTheirBuffers) {
  EXPECT_STREQ(AppName, "ScreenSaver.Wavelark");
  EXPECT_STREQ(StrPWProtected, "PWProtected");
  EXPECT_STREQ(StrIniFile, "control.ini");
  EXPECT_STREQ(StrPasswordSection, "ScreenSaver");
  EXPECT_STREQ(StrPasswordKey, "Password");
  EXPECT_STREQ(StrPasswordsDiffer,
               "The values for New Password and Retype New Password do not match.\n\nTry again.");
  EXPECT_STREQ(StrChangePassword, "Change Password");
  EXPECT_STREQ(
      StrOldPasswordWrong,
      "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again.");
  EXPECT_STREQ(
      StrNoHelpMemory,
      "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, "
      "and then try again.");
  EXPECT_STREQ(StrHelpFile, "control.hlp");
  EXPECT_STREQ(AppTitle, "Wavelark Screen Saver v1.0");
}

TEST_F(Settings, DefaultsWithoutAFile) {
  // A leftover file could supply values and hide a wrong default, so its absence is a
  // precondition.
  ASSERT_FALSE(std::filesystem::exists(ControlIni()));
  LoadSettings();
  EXPECT_EQ(SaverSettings.Speed, 50);
  EXPECT_EQ(SaverSettings.Gravity, 3);
  EXPECT_EQ(SaverSettings.TripOut, 0);
  EXPECT_EQ(SaverSettings.Sound, 1);
  EXPECT_EQ(SaverSettings.PWProtected, 0);
  EXPECT_STREQ(SaverSettings.LogoFile, "C:\\WINDOWS\\LARK.BMP");
  EXPECT_STREQ(SaverSettings.FractalFile, "C:\\WINDOWS\\LKFRACT.BMP");
}

// Defaults apply key by key: a section that exists but lacks a key still gives that key's default.
TEST_F(Settings, OneKeyLeavesTheOthersAtTheirDefaults) {
  WriteFile(ControlIni(), "[ScreenSaver.Wavelark]\r\nSound=0\r\n");
  LoadSettings();
  EXPECT_EQ(SaverSettings.Sound, 0);
  EXPECT_EQ(SaverSettings.Speed, 50);
  EXPECT_EQ(SaverSettings.Gravity, 3);
  EXPECT_STREQ(SaverSettings.LogoFile, "C:\\WINDOWS\\LARK.BMP");
}

TEST_F(Settings, IntegersAreWrittenAsUnsigned16BitText) {
  struct Row {
    WORD value;
    const char* text;
  };
  // The cast of -3 gives 65536 - 3 = 65533, the text expected for it.
  const Row rows[] = {{0, "0"}, {static_cast<WORD>(-3), "65533"}, {65535, "65535"}, {50, "50"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_TRUE(WriteSettingInt(AppName, "Gravity", row.value));
    char text[16];
    // The text is read back as a string, because an integer read would not show how the number was
    // written.
    GetPrivateProfileString(AppName, "Gravity", "", text, sizeof text, "control.ini");
    EXPECT_STREQ(text, row.text);
  }
  EXPECT_NE(ReadFile(ControlIni()).find("[ScreenSaver.Wavelark]"), std::string::npos)
      << "the write made the file";
}

TEST_F(Settings, AFailedWriteIsReportedToTheCaller) {
  WriteFile(ControlIni(), "[ScreenSaver.Wavelark]\r\nSpeed=20\r\n");
  // Mode 0444 takes away write permission, so the write must return FALSE and leave the old bytes
  // as they were.
  std::filesystem::permissions(ControlIni(), std::filesystem::perms(0444));
  EXPECT_FALSE(WriteSettingInt(AppName, "Speed", 30));
  EXPECT_EQ(ReadFile(ControlIni()), "[ScreenSaver.Wavelark]\r\nSpeed=20\r\n");
}

TEST_F(Settings, NegativeGravitySurvivesTheFile) {
  // The same cast as the dialog's OK makes; the file holds 65533 and LoadSettings narrows it to
  // -3.
  WriteSettingInt(AppName, "Gravity", static_cast<WORD>(-3));
  LoadSettings();
  EXPECT_EQ(SaverSettings.Gravity, -3);
}

TEST_F(Settings, LongPathIsCutTo254Characters) {
  // The path has 3 + 300 = 303 characters. LogoFile has 255 bytes, one of them for the terminator,
  // so the first 254 characters remain.
  std::string path = "C:\\" + std::string(300, 'P');
  WriteFile(ControlIni(), "[ScreenSaver.Wavelark]\r\nLogoFile=" + path + "\r\n");
  LoadSettings();
  EXPECT_EQ(std::string(SaverSettings.LogoFile), path.substr(0, 254));
}

}  // namespace
