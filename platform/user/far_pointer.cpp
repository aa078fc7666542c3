/*
 * Swaps a pointer for a 32-bit token whose low 16 bits are its place, counted from 1, on a stack
 * in the shared state. Nested sends each push their own entry, and leaving scope pops the last, so
 * LentPointer objects must end in reverse order.
 */
#include "platform/user/far_pointer.h"

#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {
constexpr uint32_t kTokenMask = 0xFFFF0000u;
constexpr uint32_t kTokenTag = 0x7FF40000u;
}  // namespace

LentPointer::LentPointer(const void* pointer) {
  State& s = state();
  s.far_pointers.push_back(pointer);
  m_param = static_cast<LPARAM>(kTokenTag | static_cast<uint32_t>(s.far_pointers.size()));
}

LentPointer::~LentPointer() {
  State& s = state();
  if (!s.far_pointers.empty()) s.far_pointers.pop_back();
}

void* lent_pointer(LPARAM param) {
  uint32_t v = static_cast<uint32_t>(param);
  if ((v & kTokenMask) != kTokenTag) return nullptr;
  State& s = state();
  uint32_t index = v & ~kTokenMask;
  if (index == 0 || index > s.far_pointers.size()) return nullptr;
  return const_cast<void*>(s.far_pointers[index - 1]);
}

}  // namespace platform::user
