#pragma once
// For tests of the settings and the configuration dialog: back to the values at program start.

void ResetSettingsStateForTest();
void ResetConfigureDialogStateForTest();
