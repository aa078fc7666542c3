#pragma once
// For tests: forgets the hook's procedure instance and previous hook.

void ResetHelpHookStateForTest();
