#pragma once
// The sound layer's state, one per platform (see platform/core/platform.h): the one sound that plays.
// Its samples are the caller's (a locked resource); every stop reaches the backend before the caller
// may free them.

#include <cstdint>

namespace platform {
class Platform;
namespace mm {

struct State {
  explicit State(Platform& p) : platform(p) {}
  ~State();  // stops the sound: the platform's end comes before the kernel frees resources
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  Platform& platform;
  bool started = false;      // a sound was started and not stopped since
  uint32_t started_at = 0;   // backend clock (ms) when it started
  uint32_t duration_ms = 0;  // how long it plays
};

}  // namespace mm
}  // namespace platform
