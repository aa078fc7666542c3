// sndPlaySound: plays a RIFF WAVE image from memory through the backend's audio device.

#include <algorithm>

#include "platform/api/mmsystem.h"
#include "platform/core/platform.h"
#include "platform/kernel/modules.h"
#include "platform/mmsystem/mm_state.h"
#include "platform/mmsystem/wave_format.h"

namespace platform::mm {
namespace {

// A locked resource's image is bounded by its resource block. Of any other memory nothing is known
// but what its RIFF header claims, capped well above any clip a saver carries.
constexpr uint64_t kMaxImageBytes = 16u << 20;

bool is_playing(const State& s, uint32_t now) {
  return s.started && now - s.started_at < s.duration_ms;
}

// Stops the sound (the backend is done reading the caller's image when this returns) and forgets it.
// Returns whether a sound was still audible.
bool stop(State& s, uint32_t now) {
  const bool audible = is_playing(s, now);
  if (s.started) s.platform.backend.audio->stop();
  s.started = false;
  return audible;
}

std::string display_name(const void* image) {
  std::string name = kernel::resource_name_of(image);
  return name.empty() ? "memory" : name;
}

}  // namespace

State::~State() {
  if (started) platform.backend.audio->stop();
}

}  // namespace platform::mm

// Plays a RIFF WAVE image (SND_MEMORY) in the background, cutting off the one playing; a null sound
// only stops. As in Windows, a sound that cannot be played (a malformed image, a sound by name: there
// is no sound-name table or default sound here) plays nothing and returns FALSE, and SND_NOSTOP
// refuses to interrupt a sound still playing. SND_SYNC starts it the same way without waiting.
BOOL WINAPI sndPlaySound(LPCSTR lpszSound, UINT flags) {
  using namespace platform::mm;
  platform::Platform& p = platform::current();
  State& s = *p.mm;
  const uint32_t now = p.backend.input->now();

  if (!lpszSound) {
    stop(s, now);
    p.trace.event("sound-stop");
    return TRUE;
  }
  if (!(flags & SND_MEMORY)) return FALSE;
  if ((flags & SND_NOSTOP) && is_playing(s, now)) return FALSE;

  // Whatever comes next, the sound playing now is cut off first, as Windows does.
  if (stop(s, now)) p.trace.event("sound-stop");

  const auto* image = reinterpret_cast<const uint8_t*>(lpszSound);
  size_t size = platform::kernel::resource_bytes_from(image);
  if (size == 0) {
    const uint64_t claimed = claimed_wave_size(image);
    if (claimed == 0 || claimed > kMaxImageBytes) return FALSE;
    size = size_t(claimed);
  }
  const WaveParse wave = parse_wave({image, size});
  if (!wave) return FALSE;

  // Played in place, as Windows does: the caller keeps the image until the sound is stopped (a null
  // sound, or the next one), and the backend is done reading it when stop or the next play returns.
  if (!p.backend.audio->play(wave.image.format, wave.image.samples)) return FALSE;
  s.started = true;
  s.started_at = now;
  s.duration_ms = wave.image.duration_ms();
  p.trace.event("sound-start").text("name", display_name(lpszSound));
  return TRUE;
}
