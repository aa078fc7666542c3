// The window classes of the dialog manager: the standard controls, the dialog class and the help
// window's class, registered once when USER starts.

#include "platform/user/dialog_internal.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

constexpr int kDialogExtra = 30;  // DLGWINDOWEXTRA: DWL_MSGRESULT and the rest of Windows' dialog words

struct ClassRow {
  const char* name;
  WNDPROC proc;
  UINT style;
  int window_extra;
  bool white_background;
  LPCSTR cursor;
};

// One row per class the dialog manager provides.
const ClassRow kClasses[] = {
    {"BUTTON", button_proc, CS_DBLCLKS, 0, false, IDC_ARROW},
    {"EDIT", edit_proc, CS_DBLCLKS, 0, false, IDC_IBEAM},
    {"STATIC", static_proc, 0, 0, false, IDC_ARROW},
    {kDialogClass, DefDlgProc, CS_SAVEBITS, kDialogExtra, true, IDC_ARROW},  // white: the 3.1 scheme
    {kHelpClass, help_window_proc, CS_HREDRAW | CS_VREDRAW, 0, true, IDC_ARROW},
};

}  // namespace

void register_dialog_classes() {
  for (const ClassRow& row : kClasses) {
    WNDCLASS wc{};
    wc.style = row.style;
    wc.lpfnWndProc = row.proc;
    wc.cbWndExtra = row.window_extra;
    wc.hCursor = LoadCursor(HINSTANCE(), row.cursor);
    if (row.white_background) wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = row.name;
    RegisterClass(&wc);
  }
  dialog_state().classes_registered = true;
}

}  // namespace platform::user
