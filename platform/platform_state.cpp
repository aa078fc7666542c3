// The Platform structure's constructor and destructor: the one place that knows every layer, since it
// makes and ends each layer's state (the core, which every layer sees, knows none of them).

#include <cstdlib>

#include "platform/core/platform.h"
#include "platform/gdi/gdi_state.h"
#include "platform/kernel/kernel_state.h"
#include "platform/mmsystem/mm_state.h"
#include "platform/user/user_state.h"

namespace platform {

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

}  // namespace platform
