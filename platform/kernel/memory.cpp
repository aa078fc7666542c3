// Global and local memory with Windows 3.1's handle semantics: movable and fixed blocks, lock counts,
// GMEM_ZEROINIT, reallocation that may move the block, and a budget. A block's address is stable
// while it lives unless GlobalReAlloc changes its size; unlike Win16's selectors, a pointer from an
// earlier lock does not follow a block that moved.

#include "platform/kernel/memory.h"

#include <cstring>

#include "platform/api.h"
#include "platform/core/platform.h"
#include "platform/kernel/kernel_state.h"

namespace platform::kernel {
namespace {

MemoryState& memory() {
  return current().kernel->core.memory;
}

// New storage of `bytes`, zeroed when `zero`; empty when the budget or the host refuses.
BlockStorage allocate(size_t bytes, bool zero) {
  BlockStorage s;
  void* p = allocate_host_memory(bytes, zero);
  if (!p) return s;
  s.bytes = std::unique_ptr<uint8_t, HostMemoryFree>(static_cast<uint8_t*>(p), HostMemoryFree{bytes});
  s.size = bytes;
  return s;
}

bool fits_budget(uint64_t extra) {
  const MemoryState& m = memory();
  return m.used <= m.budget && extra <= m.budget - m.used;
}

uint16_t alloc_block(HandleTable<MemoryBlock>& table, UINT flags, uint64_t bytes) {
  if (bytes == 0 || !fits_budget(bytes)) return 0;
  auto block = std::make_unique<MemoryBlock>();
  block->storage = allocate(static_cast<size_t>(bytes), (flags & GMEM_ZEROINIT) != 0);
  if (!block->storage.bytes) return 0;
  block->flags = flags;
  uint16_t h = table.add(std::move(block));
  if (h) memory().used += bytes;
  return h;
}

uint16_t free_block(HandleTable<MemoryBlock>& table, uint16_t h) {
  MemoryBlock* b = table.get(h);
  if (!b || b->locks > 0) return h;  // unknown, or still locked: Windows refuses to free it
  memory().used -= b->storage.size;
  table.remove(h);
  return 0;
}

void* lock_block(HandleTable<MemoryBlock>& table, uint16_t h) {
  MemoryBlock* b = table.get(h);
  if (!b) return nullptr;
  if (b->locks < 0xFF) ++b->locks;  // the count saturates as Windows' one-byte count does
  return b->storage.bytes.get();
}

BOOL unlock_block(HandleTable<MemoryBlock>& table, uint16_t h) {
  MemoryBlock* b = table.get(h);
  if (!b || b->locks == 0) return FALSE;
  --b->locks;
  return b->locks > 0 ? TRUE : FALSE;
}

}  // namespace

void set_memory_budget(uint64_t bytes) {
  memory().budget = bytes;
}
uint64_t memory_budget() {
  return memory().budget;
}
uint64_t memory_in_use() {
  return memory().used;
}
size_t live_global_blocks() {
  return memory().globals.count();
}
size_t live_local_blocks() {
  return memory().locals.count();
}

std::optional<size_t> block_bytes_from(const void* pointer) {
  Platform* p = current_or_null();
  if (!p || !pointer) return std::nullopt;
  const auto* at = static_cast<const uint8_t*>(pointer);
  std::optional<size_t> found;
  auto look = [&](uint16_t, const MemoryBlock& b) {
    const uint8_t* first = b.storage.bytes.get();
    if (!found && first && at >= first && at < first + b.storage.size)
      found = b.storage.size - static_cast<size_t>(at - first);
  };
  p->kernel->core.memory.globals.for_each(look);
  p->kernel->core.memory.locals.for_each(look);
  return found;
}

}  // namespace platform::kernel

using namespace platform::kernel;

// Allocates a global block; 0 for a size of 0 or when memory (the budget) is exhausted.
HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD bytes) {
  return HGLOBAL(alloc_block(memory().globals, flags, bytes));
}

// Resizes a global block, keeping its handle. The block may move (its address changes) when it is
// movable or GMEM_MOVEABLE is given; a fixed block grows only in place, which here means never.
// GMEM_ZEROINIT zeroes the bytes added. GMEM_MODIFY changes the flags only. 0 on failure, the block
// then left as it was.
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
  MemoryBlock* b = memory().globals.get(mem.value);
  if (!b) return HGLOBAL();
  if (flags & GMEM_MODIFY) {
    b->flags =
        (b->flags & ~(GMEM_MOVEABLE | GMEM_DISCARDABLE)) | (flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE));
    return mem;
  }
  if (bytes == 0) return HGLOBAL();  // discarding is not supported: no block here is discardable
  size_t old_size = b->storage.size;
  if (bytes == old_size) return mem;
  bool may_move = (b->flags & GMEM_MOVEABLE) || (flags & GMEM_MOVEABLE);
  if (bytes < old_size) {
    // Shrinking keeps the contents in place; only the accounting changes.
    memory().used -= old_size - bytes;
    b->storage.size = bytes;
    return mem;
  }
  if (!may_move || !fits_budget(bytes - old_size)) return HGLOBAL();
  BlockStorage grown = allocate(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (!grown.bytes) return HGLOBAL();
  std::memcpy(grown.bytes.get(), b->storage.bytes.get(), old_size);
  memory().used += bytes - old_size;
  b->storage = std::move(grown);
  return mem;
}

// Locks a global block and gives its address; the lock count goes up. Null for a stale handle.
void FAR* WINAPI GlobalLock(HGLOBAL mem) {
  return lock_block(memory().globals, mem.value);
}

// Lowers the lock count; nonzero while the block stays locked, 0 when it is unlocked (or unknown).
BOOL WINAPI GlobalUnlock(HGLOBAL mem) {
  return unlock_block(memory().globals, mem.value);
}

// Frees a global block: 0 on success, the handle itself when it is unknown or still locked.
HGLOBAL WINAPI GlobalFree(HGLOBAL mem) {
  return HGLOBAL(free_block(memory().globals, mem.value));
}

// The block's size in bytes; 0 for a stale handle.
DWORD WINAPI GlobalSize(HGLOBAL mem) {
  MemoryBlock* b = memory().globals.get(mem.value);
  return b ? static_cast<DWORD>(b->storage.size) : 0;
}

// The lock count in the low byte and GMEM_DISCARDABLE in the high one; 0 for a stale handle.
UINT WINAPI GlobalFlags(HGLOBAL mem) {
  MemoryBlock* b = memory().globals.get(mem.value);
  if (!b) return 0;
  return static_cast<UINT>((b->locks & 0xFF) | (b->flags & GMEM_DISCARDABLE));
}

// Allocates a local block; 0 for a size of 0 or when memory is exhausted.
HLOCAL WINAPI LocalAlloc(UINT flags, UINT bytes) {
  return HLOCAL(alloc_block(memory().locals, flags, bytes));
}

// Frees a local block: 0 on success, the handle when it is unknown or still locked.
HLOCAL WINAPI LocalFree(HLOCAL mem) {
  return HLOCAL(free_block(memory().locals, mem.value));
}

// Locks a local block and gives its address; null for a stale handle.
void NEAR* WINAPI LocalLock(HLOCAL mem) {
  return lock_block(memory().locals, mem.value);
}

// Lowers the lock count; nonzero while the block stays locked.
BOOL WINAPI LocalUnlock(HLOCAL mem) {
  return unlock_block(memory().locals, mem.value);
}
