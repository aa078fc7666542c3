// MakeProcInstance and FreeProcInstance. In a flat address space an exported procedure needs no thunk
// to reach its data segment, so the instance is the procedure itself; the platform still counts the
// instances so that a test sees every one freed.

#include "platform/kernel/proc_instances.h"

#include "platform/api.h"
#include "platform/core/platform.h"
#include "platform/kernel/kernel_state.h"

namespace platform::kernel {
namespace {
CoreState& core() {
  return current().kernel->core;
}
}  // namespace

void fail_proc_instances(bool fail) {
  core().fail_proc_instances = fail;
}

size_t live_proc_instances() {
  size_t n = 0;
  for (const auto& [proc, count] : core().proc_instances) n += count;
  return n;
}

}  // namespace platform::kernel

// Makes a procedure instance: the procedure itself, counted; null for a null procedure or while
// failure is switched on.
FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE instance) {
  auto& core = platform::current().kernel->core;
  if (!proc || core.fail_proc_instances) return nullptr;
  ++core.proc_instances[proc];
  return proc;
}

// Frees a procedure instance; one that was never made (or already freed) is ignored, as Windows does.
void WINAPI FreeProcInstance(FARPROC proc) {
  auto& instances = platform::current().kernel->core.proc_instances;
  auto it = instances.find(proc);
  if (it == instances.end()) return;
  if (--it->second == 0) instances.erase(it);
}
