// The program entry: pen registration, AppName, the F1 hook, and the run mode the command line picks.

#include "frame/entry.h"

#include "config/configure_dialog.h"
#include "frame/command_line.h"
#include "frame/exports.h"
#include "frame/frame_internal.h"
#include "frame/help_hook.h"
#include "frame/help_hook_internal.h"
#include "res/resource_ids.h"

HINSTANCE ModuleInstance;
char AppName[40];
UINT HelpMessage;
HWND SaverWindow;

namespace {

const char kSaverClassName[] = "WindowsScreenSaverClass";
const int kConfigureDialogId = DLG_CONFIGURE;
const int kClassIconId = IDI_SAVER;

// Saver mode: the window, then the message loop until the quit message; its wParam is the exit code.
int RunSaverMode(HINSTANCE instance, HINSTANCE previousInstance) {
  // A window that could not be made and an earlier running instance both end here with exit code
  // 0, before any message is awaited.
  if (!CreateSaverWindow(instance, previousInstance)) return 0;
  MSG msg{};
  while (GetMessage(&msg, HWND(), 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Keeps the low 16 bits with their sign: a wParam of 0xFFFF gives -1.
  return static_cast<int16_t>(msg.wParam);
}

}  // namespace

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow) {
  ModuleInstance = hInstance;

  REGISTERPENAPPPROC registerPenApp = nullptr;
  // This metric is the handle of the pen extension's module, or 0 where there is none, in which
  // case registerPenApp stays null and both calls to it are skipped.
  HINSTANCE penModule = (HINSTANCE)(UINT_PTR)GetSystemMetrics(SM_PENWINDOWS);
  if (penModule) {
    registerPenApp = reinterpret_cast<REGISTERPENAPPPROC>(GetProcAddress(penModule, "RegisterPenApp"));
  }
  if (registerPenApp) registerPenApp(RPA_DEFAULT, TRUE);

  // Must come before InstallHelpHook, which registers HelpMessage under the text in AppName.
  LoadString(hInstance, IDS_APP_NAME, AppName, sizeof AppName);
  InstallHelpHook(hInstance);

  int exitCode = 0;
  switch (ChooseRunMode(lpszCmdLine)) {
    case RunMode::Saver:
      exitCode = RunSaverMode(hInstance, hPrevInstance);
      break;
    case RunMode::ConfigureOwned:
      exitCode = RunConfigureDialog(hInstance, TRUE);
      break;
    case RunMode::ConfigureUnowned:
      exitCode = RunConfigureDialog(hInstance, FALSE);
      break;
  }

  // Undoes the registration above once the chosen mode has ended, through the same pointer.
  if (registerPenApp) registerPenApp(RPA_DEFAULT, FALSE);
  // The hook stays in place until the dialog or message loop is over, as F1 is caught while a
  // dialog runs.
  RemoveHelpHook();
  return exitCode;
}

int CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance) {
  // One saver at a time: a second one leaves the running one alone.
  if (previousInstance) return 0;

  WNDCLASS wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = SCREENSAVERPROC;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(kClassIconId));
  wc.hCursor = HCURSOR();  // no pointer over the saver
  wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = kSaverClassName;
  if (!RegisterClass(&wc)) return 0;

  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  // SaverWindow is assigned only after CreateWindowEx returns, so messages sent during creation,
  // WM_CREATE among them, reach SCREENSAVERPROC while it still holds its earlier value. WS_VISIBLE
  // shows the window at once, so no ShowWindow call is needed.
  SaverWindow = CreateWindowEx(WS_EX_TOPMOST, kSaverClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                               HWND(), HMENU(), instance, nullptr);
  return SaverWindow ? 1 : 0;
}

int RunConfigureDialog(HINSTANCE instance, BOOL ownedByActiveWindow) {
  // The instance must outlive the dialog, which calls through it, so it is freed only after
  // DialogBox returns.
  FARPROC dialogProc = MakeProcInstance(reinterpret_cast<FARPROC>(SCREENSAVERCONFIGUREDIALOG), instance);
  if (!dialogProc) return 0;
  // With no active window GetActiveWindow gives null, and the dialog is then unowned in this mode
  // too.
  HWND owner = ownedByActiveWindow ? GetActiveWindow() : HWND();
  if (RegisterConfigClasses(instance)) {
    // Cleared before the dialog opens, so code that reads it meanwhile finds no saver window.
    SaverWindow = HWND();
    DialogBox(instance, MAKEINTRESOURCE(kConfigureDialogId), owner, reinterpret_cast<DLGPROC>(dialogProc));
    // DialogBox is modal, so by now the dialog's controls are gone and nothing there still draws
    // with the font.
    DeleteConfigureHeaderFont();
  }
  FreeProcInstance(dialogProc);
  // DialogBox's own result is dropped: a dialog that failed to open also gives 1, which WinMain
  // returns as the exit code.
  return 1;
}

// Dialog 2003 names only the standard control classes, so there is nothing to register.
BOOL RegisterConfigClasses(HINSTANCE instance) {
  return 1;
}

// Clearing HelpMessage makes a later RemoveHelpHook return at once, and the help hook's reset only
// forgets its handles. A test that installed the hook therefore has to call RemoveHelpHook before
// this.
void ResetFrameStateForTest() {
  ModuleInstance = HINSTANCE();
  AppName[0] = 0;
  HelpMessage = 0;
  SaverWindow = HWND();
  ResetHelpHookStateForTest();
  ResetSaverDefaultStateForTest();
}
