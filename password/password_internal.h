#pragma once
// For tests of the password dialogs: back to the values at program start.

void ResetUnlockStateForTest();
void ResetChangePasswordStateForTest();
