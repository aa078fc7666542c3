#pragma once
// The sound layer's state, one per platform (see platform/core/platform.h): the one sound that plays,
// held in a buffer of the layer's own so that the audio device never reads the caller's memory (a
// locked resource may be freed as soon as sndPlaySound returns or the sound is stopped).

#include <cstdint>
#include <vector>

namespace platform {
class Platform;
namespace mm {

struct State {
  explicit State(Platform& p) : platform(p) {}
  ~State();  // stops the sound before its samples go
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  Platform& platform;
  std::vector<uint8_t> samples;  // what the audio device plays, in the image's own format
  bool started = false;          // a sound was started and not stopped since
  uint32_t started_at = 0;       // backend clock (ms) when it started
  uint32_t duration_ms = 0;      // how long it plays
};

}  // namespace mm
}  // namespace platform
