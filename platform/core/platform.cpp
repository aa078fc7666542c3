/*
 * Keeps one current platform per thread; each ScopedPlatform remembers the one it replaced, so
 * nested scopes must end in reverse order.
 */
#include "platform/core/platform.h"

#include <cassert>

namespace platform {
namespace {
thread_local Platform* t_current = nullptr;
}

Platform& current() {
  assert(t_current && "no current platform");
  return *t_current;
}

Platform* current_or_null() {
  return t_current;
}

ScopedPlatform::ScopedPlatform(Platform& p) : m_previous(t_current) {
  t_current = &p;
}
ScopedPlatform::~ScopedPlatform() {
  t_current = m_previous;
}

}  // namespace platform
