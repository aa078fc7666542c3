/*
 * Declares the window, dialog and hook procedures with the signatures the platform expects, so
 * that the frame code can hand over their addresses.
 */
#pragma once
// The module's exported procedures: what the platform calls back, by ordinal and name (res/larksav.def).

#include "platform/api.h"

// The number after each declaration is its export ordinal.
LRESULT CALLBACK SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);          // 1
BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);  // 2
LRESULT CALLBACK ARROWCONTROLPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);         // 3
BOOL CALLBACK DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);           // 4
BOOL CALLBACK DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);              // 5
BOOL CALLBACK DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);          // 6
// A nonzero result tells the platform that the message has been dealt with.
LRESULT CALLBACK HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPMSG message);             // 7
