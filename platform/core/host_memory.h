#pragma once
// Memory from the host for pixels and memory blocks. Small requests come from the heap; large ones
// (4 MB and more) straight from the kernel, aligned to 2 MB and marked for transparent huge pages:
// a big picture's load is dominated by first-touch page faults of new memory, and a 2 MB page
// faults once where 4 KB pages fault 512 times. Large memory is always zeroed and not touched here,
// so that a zeroed request costs nothing until it is written.

#include <cstddef>

namespace platform {

inline constexpr size_t kLargeHostMemory = size_t(4) << 20;

// `bytes` of memory (at least one), zeroed when `zero` (large memory always is); null when the host
// has none.
void* allocate_host_memory(size_t bytes, bool zero);
// Gives back what allocate_host_memory(bytes, ...) gave.
void free_host_memory(void* p, size_t bytes) noexcept;

// A deleter for unique_ptr that remembers the size it was allocated with.
struct HostMemoryFree {
  size_t bytes = 0;
  void operator()(void* p) const noexcept { free_host_memory(p, bytes); }
};

}  // namespace platform
