#pragma once
// The kernel's own state: memory blocks, open files, the drive table, profile-file locks,
// procedure instances, the error mode.

namespace platform::kernel {

struct CoreState {};

}  // namespace platform::kernel
