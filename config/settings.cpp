/*
 * Fills the global string buffers from the module's string resources and carries the settings
 * between SaverSettings and the ini file. LoadSaverStrings has to run first, because StrIniFile
 * and StrPWProtected, which it fills, are arguments of the reads and writes. Integers go out one
 * key at a time through WriteSettingInt, while the two bitmap paths are only read here. A caller
 * whose write returned FALSE passes its own wording to ReportSaveFailure.
 */
#include "config/settings.h"

#include "config/config_internal.h"
#include "frame/entry.h"
#include "res/resource_ids.h"

SaverSettingsRecord SaverSettings;

char StrPWProtected[22];
char StrIniFile[13];
char StrPasswordSection[22];
char StrPasswordKey[16];
char StrPasswordsDiffer[255];
char StrChangePassword[30];
char StrOldPasswordWrong[255];
char StrNoHelpMemory[255];
char StrHelpFile[13];

const char AppTitle[40] = "Wavelark Screen Saver v1.0";

namespace {

// The size counts the terminator, so LoadString cuts a text to size - 1 characters: 12 for
// StrIniFile.
struct LoadedString {
  UINT id;
  char* buffer;
  int size;
};

// In the order they are loaded.
const LoadedString kLoadedStrings[] = {
    {IDS_PWPROTECTED, StrPWProtected, sizeof StrPWProtected},
    {IDS_INIFILE, StrIniFile, sizeof StrIniFile},
    {IDS_PASSWORD_SECTION, StrPasswordSection, sizeof StrPasswordSection},
    {IDS_PASSWORD_KEY, StrPasswordKey, sizeof StrPasswordKey},
    {IDS_PASSWORDS_DIFFER, StrPasswordsDiffer, sizeof StrPasswordsDiffer},
    {IDS_CHANGE_PASSWORD, StrChangePassword, sizeof StrChangePassword},
    {IDS_OLD_PASSWORD_WRONG, StrOldPasswordWrong, sizeof StrOldPasswordWrong},
    {IDS_HELP_FILE, StrHelpFile, sizeof StrHelpFile},
    {IDS_NO_HELP_MEMORY, StrNoHelpMemory, sizeof StrNoHelpMemory},
};

const char kDefaultLogoFile[] = "C:\\WINDOWS\\LARK.BMP";
const char kDefaultFractalFile[] = "C:\\WINDOWS\\LKFRACT.BMP";

}  // namespace

void LoadSaverStrings() {
  for (const LoadedString& s : kLoadedStrings) LoadString(ModuleInstance, s.id, s.buffer, s.size);
}

void LoadSettings() {
  SaverSettings.Speed = static_cast<WORD>(GetPrivateProfileInt(AppName, "Speed", 50, StrIniFile));
  // A negative gravity is stored as unsigned text; 65533 read back becomes -3 through this cast.
  SaverSettings.Gravity = static_cast<int16_t>(GetPrivateProfileInt(AppName, "Gravity", 3, StrIniFile));
  SaverSettings.TripOut = static_cast<WORD>(GetPrivateProfileInt(AppName, "TripOut", 0, StrIniFile));
  SaverSettings.Sound = static_cast<WORD>(GetPrivateProfileInt(AppName, "Sound", 1, StrIniFile));
  SaverSettings.PWProtected = static_cast<WORD>(GetPrivateProfileInt(AppName, StrPWProtected, 0, StrIniFile));
  GetPrivateProfileString(AppName, "LogoFile", kDefaultLogoFile, SaverSettings.LogoFile,
                          sizeof SaverSettings.LogoFile, StrIniFile);
  GetPrivateProfileString(AppName, "FractalFile", kDefaultFractalFile, SaverSettings.FractalFile,
                          sizeof SaverSettings.FractalFile, StrIniFile);
}

BOOL WriteSettingInt(LPCSTR section, LPCSTR key, WORD value) {
  // The longest text is "65535", five digits and the terminator.
  char text[40];
  wsprintf(text, "%u", value);
  return WritePrivateProfileString(section, key, text, StrIniFile);
}

void ReportSaveFailure(HWND owner, LPCSTR what, LPCSTR caption) {
  // wsprintf is given no buffer size. The fixed words take 24 characters, the file name at most 12
  // and the terminator one, which leaves 91 for `what`.
  char text[128];
  wsprintf(text, "%s could not be saved to %s.", what, static_cast<LPCSTR>(StrIniFile));
  MessageBox(owner, text, caption, MB_OK | MB_ICONHAND);
}

void ResetSettingsStateForTest() {
  SaverSettings = SaverSettingsRecord{};
  // A zero first byte makes the string empty; the settings file has no name again until
  // LoadSaverStrings runs.
  for (const LoadedString& s : kLoadedStrings) s.buffer[0] = 0;
}
