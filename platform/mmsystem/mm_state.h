#pragma once
// The sound layer's state, one per platform (see platform/core/platform.h).

namespace platform {
class Platform;
namespace mm {

struct State {
  explicit State(Platform& p) : platform(p) {}
  Platform& platform;
};

}  // namespace mm
}  // namespace platform
