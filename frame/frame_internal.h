#pragma once
// For tests of the frame: puts the module-wide values of the entry and of the saver window's default
// behaviour back to their start values, so that one test process can run several scenarios.

void ResetFrameStateForTest();
void ResetSaverDefaultStateForTest();
