#pragma once
// The saver's settings and strings: the seven settings read from control.ini, the string resources
// that name the settings file, the password's place and the texts of the password dialogs, each in
// a buffer of fixed size, and the application title.

#include "platform/api.h"

struct SaverSettingsRecord {
  WORD Speed;        // timer period in milliseconds
  int16_t Gravity;   // the motion model adapts its own copy to the screen
  WORD TripOut;      // nonzero: the fractal shows through the moving stencil
  WORD Sound;        // nonzero: a clip plays when the shape strikes the top
  WORD PWProtected;  // shown and edited by the configuration dialog; the unlock check reads the file
  char LogoFile[255];
  char FractalFile[255];
};
extern SaverSettingsRecord SaverSettings;

// Loaded strings (string resources 1000 to 1006, 1008, 1009), cut to their buffers.
extern char StrPWProtected[22];        // 1000 "PWProtected": key of the protection flag
extern char StrIniFile[13];            // 1001 "control.ini"
extern char StrPasswordSection[22];    // 1002 "ScreenSaver"
extern char StrPasswordKey[16];        // 1003 "Password"
extern char StrPasswordsDiffer[255];   // 1004 new and retyped password differ
extern char StrChangePassword[30];     // 1005 "Change Password": caption of its messages
extern char StrOldPasswordWrong[255];  // 1006 the old password is wrong
extern char StrNoHelpMemory[255];      // 1008 the help engine did not start
extern char StrHelpFile[13];           // 1009 "control.hlp"

// "Wavelark Screen Saver v1.0": caption of the password dialogs and of the dialogs' message boxes.
extern const char AppTitle[40];

// Loads strings 1000-1006, 1009 and 1008, in this order, from the module.
void LoadSaverStrings();
// Reads SaverSettings from the AppName section of control.ini; missing entries give the defaults.
void LoadSettings();
// Writes `value` as the unsigned decimal text of its 16 bits; FALSE when the write failed, which the
// caller reports (a failed write taken for a done one would leave the user believing a setting on).
BOOL WriteSettingInt(LPCSTR section, LPCSTR key, WORD value);
// Shows the stop-icon box, owned by `owner`, that says `what` ("The settings") could not be saved
// to control.ini.
void ReportSaveFailure(HWND owner, LPCSTR what, LPCSTR caption);
