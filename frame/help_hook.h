#pragma once
// The F1 message-filter hook that serves every dialog box of the task: F1 pressed in a dialog posts
// HelpMessage to the dialog window (the first window up the parent chain that is not a child).

#include "platform/api.h"

// Registers HelpMessage under AppName and, when that succeeds, installs the hook.
void InstallHelpHook(HINSTANCE instance);
// Removes the hook and frees its procedure instance, when it was installed.
void RemoveHelpHook();
