#include "platform/core/platform.h"

#include <cassert>
#include <cstdlib>

#include "platform/gdi/gdi_state.h"
#include "platform/kernel/kernel_state.h"
#include "platform/mmsystem/mm_state.h"
#include "platform/user/user_state.h"

namespace platform {
namespace {
thread_local Platform* t_current = nullptr;
}

Platform::Platform(Config cfg, backend::Backend be) : config(std::move(cfg)), backend(std::move(be)) {
  if (!backend.display) backend.display = backend::make_null_display({1024, 768});
  if (!backend.input) backend.input = backend::make_null_input();
  if (!backend.audio) backend.audio = backend::make_null_audio();
  terminate = [](int code) { std::exit(code); };
  trace.set_clock([this] { return backend.input->now(); });
  ScopedPlatform scope(*this);
  kernel = std::make_unique<kernel::State>(*this);
  gdi = std::make_unique<gdi::State>(*this);
  user = std::make_unique<user::State>(*this);
  mm = std::make_unique<mm::State>(*this);
}

Platform::~Platform() {
  ScopedPlatform scope(*this);
  // Reverse order of construction: sound first, the kernel (memory, files) last.
  mm.reset();
  user.reset();
  gdi.reset();
  kernel.reset();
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
