#include "platform/core/host_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

constexpr size_t kHugePage = size_t(2) << 20;

size_t round_up(size_t n, size_t to) {
  return (n + to - 1) / to * to;
}

}  // namespace

void* allocate_host_memory(size_t bytes, bool zero) {
  if (bytes == 0) bytes = 1;
  if (bytes < kLargeHostMemory) return zero ? std::calloc(bytes, 1) : std::malloc(bytes);
  if (bytes > SIZE_MAX - 2 * kHugePage) return nullptr;
  const size_t length = round_up(bytes, kHugePage);
  // One huge page more than needed, so that a 2 MB aligned run of `length` lies inside; the rest goes back.
  void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto first = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t start = round_up(first, kHugePage);
  const uintptr_t end = start + length, raw_end = first + length + kHugePage;
  if (start > first) ::munmap(raw, start - first);
  if (raw_end > end) ::munmap(reinterpret_cast<void*>(end), raw_end - end);
  ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);  // advice: fine if refused
  return reinterpret_cast<void*>(start);
}

void free_host_memory(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (bytes == 0) bytes = 1;
  if (bytes < kLargeHostMemory) {
    std::free(p);
    return;
  }
  ::munmap(p, round_up(bytes, kHugePage));
}

}  // namespace platform
