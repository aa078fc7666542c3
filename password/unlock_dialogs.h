#pragma once
// The unlock check: before the saver may close, a protected saver runs the password dialog (2001,
// DLGGETPASSWORD); a wrong password brings the invalid-password notice (2002, DLGINVALIDPASSWORD).

#include "platform/api.h"

// 1 when the saver may close (protection off, or the right password typed), 0 when it may not.
BOOL CheckSaverPassword(HWND window);
