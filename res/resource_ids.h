#pragma once
// The numbers of the saver module's resources and of its dialogs' controls, written once: the
// resource script (res/larksav.rc) includes this file, and so does the module's code. Plain #defines
// of decimal numbers, so that the resource compiler reads it as a C++ compiler does.

// The class icon of the saver window (icon group).
#define IDI_SAVER 100

// The string table.
#define IDS_PWPROTECTED 1000         // "PWProtected"
#define IDS_INIFILE 1001             // "control.ini"
#define IDS_PASSWORD_SECTION 1002    // "ScreenSaver"
#define IDS_PASSWORD_KEY 1003        // "Password"
#define IDS_PASSWORDS_DIFFER 1004    // the new and the retyped password differ
#define IDS_CHANGE_PASSWORD 1005     // "Change Password"
#define IDS_OLD_PASSWORD_WRONG 1006  // the old password is not correct
#define IDS_APP_NAME 1007            // "ScreenSaver.Wavelark"
#define IDS_NO_HELP_MEMORY 1008      // help could not start
#define IDS_HELP_FILE 1009           // "control.hlp"

// The dialogs.
#define DLG_CHANGE_PASSWORD 2000   // DLGCHANGEPASSWORD
#define DLG_GET_PASSWORD 2001      // DLGGETPASSWORD
#define DLG_INVALID_PASSWORD 2002  // DLGINVALIDPASSWORD
#define DLG_CONFIGURE 2003         // SCREENSAVERCONFIGUREDIALOG

// Controls shared by the dialogs (OK and Cancel are IDOK and IDCANCEL, known to every script).
#define IDC_STATIC_TEXT -1  // a text nothing refers to
#define IDC_UNNAMED 0       // the configuration dialog's labels

// Dialog 2000, change password.
#define IDC_OLD_LABEL 100
#define IDC_NEW_LABEL 101
#define IDC_RETYPE_LABEL 102
#define IDC_OLD_EDIT 104
#define IDC_NEW_EDIT 105
#define IDC_RETYPE_EDIT 106
#define IDC_CHANGE_HELP 109

// Dialogs 2001 and 2002, the password and the invalid-password notice.
#define IDC_PASSWORD_LABEL 103
#define IDC_PASSWORD_EDIT 107
#define IDC_PASSWORD_ICON 108

// Dialog 2003, the configuration.
#define IDC_SPEED_EDIT 101
#define IDC_TRIP_OUT_CHECK 102
#define IDC_GRAVITY_EDIT 105
#define IDC_SOUND_CHECK 106
#define IDC_PROTECTED_CHECK 108
#define IDC_SET_PASSWORD 109
#define IDC_HEADER_TEXT 1005
#define IDC_PICTURE_FRAME 1006
