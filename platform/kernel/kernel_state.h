#pragma once
// The kernel layer's state, one per platform (see platform/core/platform.h).

#include "platform/kernel/core_state.h"
#include "platform/kernel/module_state.h"

namespace platform {
class Platform;
namespace kernel {

struct State {
  explicit State(Platform& p) : platform(p) {}
  Platform& platform;
  CoreState core;       // memory, files, drives, profiles, procedure instances
  ModuleState modules;  // modules, libraries, resources
};

}  // namespace kernel
}  // namespace platform
