#pragma once
// Internal controls of the kernel's global and local memory, for tests and other layers: the budget
// that makes allocations fail on purpose and the counts of blocks alive.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::kernel {

// Sets the number of bytes all live global and local blocks may hold together; an allocation or a
// growth beyond it fails with 0, as Windows does when memory runs out. The default is 1 GiB.
void set_memory_budget(uint64_t bytes);
uint64_t memory_budget();
// Bytes held by live blocks.
uint64_t memory_in_use();

size_t live_global_blocks();
size_t live_local_blocks();

// The bytes from `pointer` to the end of the live global or local block it points into; nothing
// when it points into none. Lets a call that is handed a bare pointer (CreateDIBitmap's bits)
// bound what it reads by the block its caller allocated.
std::optional<size_t> block_bytes_from(const void* pointer);

}  // namespace platform::kernel
