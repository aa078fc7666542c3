#pragma once
// The gdi layer's state, one per platform (see platform/core/platform.h).

namespace platform {
class Platform;
namespace gdi {

struct State {
  explicit State(Platform& p) : platform(p) {}
  Platform& platform;
};

}  // namespace gdi
}  // namespace platform
