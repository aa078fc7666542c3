#pragma once
// The program entry's module-wide values, which the other parts of the saver read, and the run-mode
// procedures the entry calls: the saver window (saver mode) and the configuration dialog.

#include "platform/api.h"

// The running instance of the module; 0 before the entry runs.
extern HINSTANCE ModuleInstance;
// String 1007, "ScreenSaver.Wavelark": the name of HelpMessage and the settings section.
extern char AppName[40];
// The message posted to a dialog when F1 is pressed in it; 0 when its registration failed.
extern UINT HelpMessage;
// The saver window; 0 when there is none (configuration mode).
extern HWND SaverWindow;

// Registers the saver window class and creates the full-screen saver window: 1 when it exists.
int CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance);
// Runs dialog 2003, owned by the active window when `ownedByActiveWindow` is nonzero: 0 when no
// procedure instance could be made, else 1.
int RunConfigureDialog(HINSTANCE instance, BOOL ownedByActiveWindow);
// Registers the window classes the configuration dialog's template names (none): nonzero to go on.
BOOL RegisterConfigClasses(HINSTANCE instance);
