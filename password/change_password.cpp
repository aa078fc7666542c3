// The change-password dialog: the first password typed twice, or the old one and then the new one
// twice; the new one is written to control.ini at once in its encoded form. Help opens topic 9000.

#include "config/settings.h"
#include "frame/entry.h"
#include "frame/exports.h"
#include "password/password_encoding.h"
#include "password/password_internal.h"
#include "res/resource_ids.h"

namespace {

enum ChangePasswordControl {
  IdOldLabel = IDC_OLD_LABEL,
  IdNewLabel = IDC_NEW_LABEL,
  IdRetypeLabel = IDC_RETYPE_LABEL,
  IdOldEdit = IDC_OLD_EDIT,
  IdNewEdit = IDC_NEW_EDIT,
  IdRetypeEdit = IDC_RETYPE_EDIT,
  IdHelpButton = IDC_CHANGE_HELP,
};
const int kPasswordLimit = 20;
const DWORD kHelpTopic = 9000;

char StoredPassword[21];  // as read at initialisation; empty when no password is set
BOOL HelpStarted;         // the last help request started the help engine; kept for the whole run
HWND OldEdit, NewEdit, RetypeEdit, OkButton, OldLabel, NewLabel, RetypeLabel;

void EnableNewFields(BOOL enable) {
  EnableWindow(NewEdit, enable);
  EnableWindow(NewLabel, enable);
  EnableWindow(RetypeEdit, enable);
  EnableWindow(RetypeLabel, enable);
}

void InitChangePassword(HWND dialog) {
  OldEdit = GetDlgItem(dialog, IdOldEdit);
  NewEdit = GetDlgItem(dialog, IdNewEdit);
  RetypeEdit = GetDlgItem(dialog, IdRetypeEdit);
  OkButton = GetDlgItem(dialog, IDOK);
  OldLabel = GetDlgItem(dialog, IdOldLabel);
  NewLabel = GetDlgItem(dialog, IdNewLabel);
  RetypeLabel = GetDlgItem(dialog, IdRetypeLabel);
  PostMessage(OldEdit, EM_LIMITTEXT, kPasswordLimit, 0);
  PostMessage(NewEdit, EM_LIMITTEXT, kPasswordLimit, 0);
  PostMessage(RetypeEdit, EM_LIMITTEXT, kPasswordLimit, 0);
  GetPrivateProfileString(StrPasswordSection, StrPasswordKey, "", StoredPassword, sizeof StoredPassword,
                          StrIniFile);
  if (StoredPassword[0]) {
    EnableNewFields(FALSE);
    SetFocus(OldEdit);
  } else {
    EnableWindow(OldEdit, FALSE);
    EnableWindow(OldLabel, FALSE);
    SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
    EnableWindow(OkButton, FALSE);
    SetFocus(NewEdit);
  }
}

void QuitHelpIfStarted(HWND dialog) {
  if (HelpStarted) WinHelp(dialog, StrHelpFile, HELP_QUIT, 0);
}

void HelpStep(HWND dialog) {
  HelpStarted = WinHelp(dialog, StrHelpFile, HELP_CONTEXT, kHelpTopic);
  if (!HelpStarted) MessageBox(dialog, StrNoHelpMemory, AppTitle, MB_OK);
}

// Ends the dialog with 1 only once the encoded new password is in control.ini; a failed write is
// reported and the dialog stays open, since the user would otherwise believe a password is set.
BOOL ChangePasswordOk(HWND dialog) {
  char oldText[21];
  char newText[21];
  char retypeText[21];
  GetDlgItemText(dialog, IdOldEdit, oldText, sizeof oldText);
  EncodePassword(oldText);
  GetDlgItemText(dialog, IdNewEdit, newText, sizeof newText);
  GetDlgItemText(dialog, IdRetypeEdit, retypeText, sizeof retypeText);

  if (StoredPassword[0] && lstrcmpi(oldText, StoredPassword) != 0) {
    MessageBox(dialog, StrOldPasswordWrong, StrChangePassword, MB_OK | MB_ICONHAND);
    SetDlgItemText(dialog, IdNewEdit, "");
    SetDlgItemText(dialog, IdRetypeEdit, "");
    SetDlgItemText(dialog, IdOldEdit, "");
    SetFocus(OldEdit);
    return 0;
  }
  if (lstrcmpi(newText, retypeText) != 0) {
    MessageBox(dialog, StrPasswordsDiffer, StrChangePassword, MB_OK | MB_ICONHAND);
    SetDlgItemText(dialog, IdNewEdit, "");
    SetDlgItemText(dialog, IdRetypeEdit, "");
    SetFocus(NewEdit);
    return 0;
  }
  EncodePassword(newText);
  if (!WritePrivateProfileString(StrPasswordSection, StrPasswordKey, newText, StrIniFile)) {
    ReportSaveFailure(dialog, "The new password", StrChangePassword);
    return 0;
  }
  EndDialog(dialog, 1);
  QuitHelpIfStarted(dialog);
  return 1;
}

// The old field opens the new ones while it holds text.
void OldFieldChanged(HWND dialog) {
  char text[21];
  GetDlgItemText(dialog, IdOldEdit, text, sizeof text);
  EnableNewFields(text[0] != 0);
}

// Without a stored password an empty new password cannot be stored: OK stays off and Enter cancels.
void NewFieldChanged(HWND dialog) {
  char text[21];
  GetDlgItemText(dialog, IdNewEdit, text, sizeof text);
  if (StoredPassword[0]) {
    EnableWindow(OkButton, TRUE);
  } else {
    SendMessage(dialog, DM_SETDEFID, text[0] ? IDOK : IDCANCEL, 0);
    EnableWindow(OkButton, text[0] != 0);
  }
}

}  // namespace

BOOL CALLBACK DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (HelpMessage && message == HelpMessage) {
    HelpStep(dialog);
    return 0;
  }
  switch (message) {
    case WM_INITDIALOG:
      InitChangePassword(dialog);
      return 0;  // the focus is set above
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          return ChangePasswordOk(dialog);
        case IDCANCEL:
          EndDialog(dialog, 0);
          QuitHelpIfStarted(dialog);
          return 0;
        case IdOldEdit:
          OldFieldChanged(dialog);
          return 0;
        case IdNewEdit:
          NewFieldChanged(dialog);
          return 0;
        case IdHelpButton:
          HelpStep(dialog);
          return 0;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

void ResetChangePasswordStateForTest() {
  StoredPassword[0] = 0;
  HelpStarted = FALSE;
  OldEdit = NewEdit = RetypeEdit = OkButton = OldLabel = NewLabel = RetypeLabel = HWND();
}
