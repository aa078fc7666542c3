#pragma once
// The kernel's modules: the program's own module and the libraries loaded, with their resources.

namespace platform::kernel {

struct ModuleState {};

}  // namespace platform::kernel
