// The configuration dialog's procedure: the settings shown and edited, OK writing five of them, the
// logo painted into its frame, and the change-password dialog behind "&Set Password...".

#include "config/configure_dialog.h"

#include "config/config_internal.h"
#include "config/settings.h"
#include "frame/entry.h"
#include "frame/exports.h"
#include "res/resource_ids.h"

namespace {

enum ConfigureControl {
  IdSpeedEdit = IDC_SPEED_EDIT,
  IdTripOutCheck = IDC_TRIP_OUT_CHECK,
  IdGravityEdit = IDC_GRAVITY_EDIT,
  IdSoundCheck = IDC_SOUND_CHECK,
  IdProtectedCheck = IDC_PROTECTED_CHECK,
  IdSetPasswordButton = IDC_SET_PASSWORD,
  IdHeaderText = IDC_HEADER_TEXT,
  IdPictureFrame = IDC_PICTURE_FRAME,
};
const int kChangePasswordDialogId = DLG_CHANGE_PASSWORD;
const int16_t kHeaderFontHeight = -24;  // a character height of 24 pixels

HWND SetPasswordButton;
HWND OkButton;
HFONT HeaderFont;

void InitConfigureDialog(HWND dialog) {
  LoadSaverStrings();
  LoadSettings();
  SetDlgItemInt(dialog, IdSpeedEdit, SaverSettings.Speed, FALSE);
  SetDlgItemInt(dialog, IdGravityEdit, static_cast<WORD>(SaverSettings.Gravity), TRUE);
  SendDlgItemMessage(dialog, IdTripOutCheck, BM_SETCHECK, SaverSettings.TripOut, 0);
  SendDlgItemMessage(dialog, IdSoundCheck, BM_SETCHECK, SaverSettings.Sound, 0);
  SendDlgItemMessage(dialog, IdProtectedCheck, BM_SETCHECK, SaverSettings.PWProtected, 0);
  SetPasswordButton = GetDlgItem(dialog, IdSetPasswordButton);
  EnableWindow(SetPasswordButton, SaverSettings.PWProtected != 0);
  OkButton = GetDlgItem(dialog, IDOK);

  // The header line: the dialog's own font at 24 pixels; on any failure it keeps the dialog font.
  HFONT dialogFont = (HFONT)SendMessage(dialog, WM_GETFONT, 0, 0);
  LOGFONT description;
  if (dialogFont && GetObject(dialogFont, sizeof description, &description)) {
    description.lfHeight = kHeaderFontHeight;
    HeaderFont = CreateFontIndirect(&description);
    if (HeaderFont)
      SendDlgItemMessage(dialog, IdHeaderText, WM_SETFONT, (WPARAM)HeaderFont, MAKELPARAM(1, 0));
  }
}

// Stretches the built-in logo into the white frame, on every painting; the bitmap lives only here.
void PaintLogo(HWND dialog) {
  HBITMAP logo = LoadBitmap(ModuleInstance, "Wavelark");
  if (!logo) return;
  HWND frame = GetDlgItem(dialog, IdPictureFrame);
  RECT client{};
  GetClientRect(frame, &client);
  BITMAP bm{};
  GetObject(logo, sizeof bm, &bm);
  HDC frameDc = GetDC(frame);
  HDC memoryDc = CreateCompatibleDC(frameDc);
  HGDIOBJ previous = SelectObject(memoryDc, logo);
  if (previous) {
    StretchBlt(frameDc, 0, 0, client.right - client.left, client.bottom - client.top, memoryDc, 0, 0,
               bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(memoryDc, previous);
  }
  DeleteDC(memoryDc);
  ReleaseDC(frame, frameDc);
  DeleteObject(logo);
}

// Ends the dialog only once all five settings are in control.ini. A failed write is reported and
// the dialog stays open with what the user chose, for another OK or Cancel: ending it would leave
// the user believing, for one, that the password protection is on.
void ConfigureOk(HWND dialog) {
  SaverSettings.Speed = static_cast<WORD>(GetDlgItemInt(dialog, IdSpeedEdit, nullptr, FALSE));
  SaverSettings.Gravity = static_cast<int16_t>(GetDlgItemInt(dialog, IdGravityEdit, nullptr, TRUE));
  SaverSettings.TripOut = static_cast<WORD>(IsDlgButtonChecked(dialog, IdTripOutCheck));
  SaverSettings.Sound = static_cast<WORD>(IsDlgButtonChecked(dialog, IdSoundCheck));
  SaverSettings.PWProtected = static_cast<WORD>(IsDlgButtonChecked(dialog, IdProtectedCheck));
  BOOL saved = WriteSettingInt(AppName, "TripOut", SaverSettings.TripOut) &&
               WriteSettingInt(AppName, "Gravity", static_cast<WORD>(SaverSettings.Gravity)) &&
               WriteSettingInt(AppName, "Sound", SaverSettings.Sound) &&
               WriteSettingInt(AppName, StrPWProtected, SaverSettings.PWProtected) &&
               WriteSettingInt(AppName, "Speed", SaverSettings.Speed);
  if (!saved) {
    ReportSaveFailure(dialog, "The settings", AppTitle);
    return;
  }
  EndDialog(dialog, 1);
}

// The check box has already changed itself; the flag follows it and "&Set Password..." follows the flag.
void ToggleProtection(HWND dialog) {
  SaverSettings.PWProtected ^= 1;
  CheckDlgButton(dialog, IdProtectedCheck, SaverSettings.PWProtected);
  EnableWindow(SetPasswordButton, SaverSettings.PWProtected);
}

void ChangePassword(HWND dialog) {
  FARPROC proc = MakeProcInstance(reinterpret_cast<FARPROC>(DLGCHANGEPASSWORD), ModuleInstance);
  if (!proc) return;
  DialogBox(ModuleInstance, MAKEINTRESOURCE(kChangePasswordDialogId), dialog,
            reinterpret_cast<DLGPROC>(proc));
  FreeProcInstance(proc);
  SendMessage(dialog, WM_NEXTDLGCTL, (WPARAM)OkButton, MAKELPARAM(1, 0));
}

}  // namespace

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (HelpMessage && message == HelpMessage) {
    MessageBox(dialog, "On-line help not yet implemented", AppTitle, MB_OK);
    return 0;
  }
  switch (message) {
    case WM_PAINT:
      PaintLogo(dialog);
      return 0;  // the dialog's own painting follows
    case WM_INITDIALOG:
      InitConfigureDialog(dialog);
      return 1;  // the focus goes to the first tab stop
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          ConfigureOk(dialog);
          return 1;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return 1;
        case IdProtectedCheck:
          ToggleProtection(dialog);
          return 0;
        case IdSetPasswordButton:
          ChangePassword(dialog);
          return 0;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

void DeleteConfigureHeaderFont() {
  if (HeaderFont) DeleteObject(HeaderFont);
  HeaderFont = HFONT();
}

void ResetConfigureDialogStateForTest() {
  SetPasswordButton = HWND();
  OkButton = HWND();
  HeaderFont = HFONT();
}
