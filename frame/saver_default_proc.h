#pragma once
// The saver window's default message handling: it decides when the saver ends (a key press, a button
// press, a pointer movement of 4 or more pixels from the reference position), asks for the password,
// hides the pointer, refuses deactivation while no check runs, and posts the quit message.

#include "platform/api.h"

LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
