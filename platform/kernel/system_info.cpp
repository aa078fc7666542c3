// The task's error mode and the system clock.

#include "platform/api.h"
#include "platform/core/platform.h"
#include "platform/kernel/kernel_state.h"

// Sets the error mode and returns the previous one. The platform never shows critical-error boxes,
// so the mode is only kept for whoever asks.
UINT WINAPI SetErrorMode(UINT mode) {
  UINT& kept = platform::current().kernel->core.error_mode;
  UINT previous = kept;
  kept = mode;
  return previous;
}

// Milliseconds since the system started, from the backend's clock (virtual when headless).
DWORD WINAPI GetTickCount(void) {
  return platform::current().backend.input->now();
}
