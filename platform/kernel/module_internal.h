#pragma once
// What the kernel's module files share inside: the lookup of a module by its instance handle.

#include "platform/api/types.h"
#include "platform/kernel/module_state.h"

namespace platform::kernel {

// The module behind `instance` on the current platform, or null.
LoadedModule* find_module(HINSTANCE instance);

}  // namespace platform::kernel
