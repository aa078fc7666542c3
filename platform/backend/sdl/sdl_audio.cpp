#include "platform/backend/sdl/sdl_audio.h"

#include <cstring>
#include <vector>

#include "platform/backend/sdl/sdl_library.h"

namespace platform::backend {
namespace {

// The ALSA library reports a missing sound card on stderr by itself, eight lines of it, before SDL
// learns that there is no device; the program is silent then, and says nothing either. SDL loads the
// same libasound, so the handler set here is the one it reaches.
void quiet_alsa_error(const char*, int, const char*, int, const char*, ...) {}

SDL_AudioFormat sdl_format(const PcmFormat& f) {
  return f.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

class SdlAudio : public Audio {
 public:
  ~SdlAudio() override {
    if (m_device) m_sdl->CloseAudioDevice(m_device);  // waits for the callback to finish
    if (m_subsystem) m_sdl->QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Reads `samples` in place when the device takes their format (the caller keeps them until the next
  // play or stop returns), otherwise a converted copy of its own.
  bool play(const PcmFormat& format, std::span<const uint8_t> samples) override {
    if (!open(format)) return false;
    std::vector<uint8_t> converted;
    bool in_place = false;
    if (!convert(format, samples, converted, in_place)) return false;
    // Swap under the device lock: once it is released the callback reads only the new sound, and
    // the old copy is freed here, outside the lock.
    m_sdl->LockAudioDevice(m_device);
    m_converted.swap(converted);
    m_playing = in_place ? samples : std::span<const uint8_t>(m_converted);
    m_position = 0;
    m_sdl->UnlockAudioDevice(m_device);
    m_sdl->PauseAudioDevice(m_device, 0);
    return true;
  }

  // Loading SDL2 beside the program's start slows the start (its forty libraries are mapped while
  // the screen's pages are): it loads once the first frame is out, long before the first clip.
  void prepare() override { load_sdl_library_async(); }

  // Returns once the callback is done with the sound: it runs under the same lock.
  void stop() override {
    if (!m_device) return;
    std::vector<uint8_t> old;
    m_sdl->LockAudioDevice(m_device);
    m_converted.swap(old);
    m_playing = {};
    m_position = 0;
    m_sdl->UnlockAudioDevice(m_device);
    m_sdl->PauseAudioDevice(m_device, 1);  // no callbacks while nothing plays
  }

 private:
  // Opens the device the first time, asking for the first sound's own format (so that nothing needs
  // converting in the common case) and taking what the device offers. A device that cannot be opened
  // is not asked again.
  bool open(const PcmFormat& format) {
    if (m_device) return true;
    if (m_failed) return false;
    m_failed = true;
    if (!(m_sdl = sdl_library())) return false;
    if (!m_sdl->WasInit(SDL_INIT_AUDIO)) {
      if (m_sdl->alsa_set_error_handler) m_sdl->alsa_set_error_handler(quiet_alsa_error);
      if (m_sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
      m_subsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = int(format.rate);
    want.format = sdl_format(format);
    want.channels = uint8_t(format.channels);
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    m_device = m_sdl->OpenAudioDevice(nullptr, 0, &want, &m_device_format, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (!m_device) return false;
    m_failed = false;
    return true;
  }

  bool convert(const PcmFormat& format, std::span<const uint8_t> samples, std::vector<uint8_t>& out,
               bool& in_place) {
    SDL_AudioCVT cvt;
    const int built =
        m_sdl->BuildAudioCVT(&cvt, sdl_format(format), uint8_t(format.channels), int(format.rate),
                             m_device_format.format, m_device_format.channels, m_device_format.freq);
    if (built < 0) return false;
    in_place = built == 0;
    if (in_place) return true;
    if (samples.size() > size_t(INT32_MAX / cvt.len_mult)) return false;
    cvt.len = int(samples.size());
    out.assign(size_t(cvt.len) * cvt.len_mult, 0);
    std::memcpy(out.data(), samples.data(), samples.size());
    cvt.buf = out.data();
    if (m_sdl->ConvertAudio(&cvt) != 0) return false;
    out.resize(size_t(cvt.len_cvt));
    return true;
  }

  // The audio thread: runs with the device lock held.
  static void SDLCALL callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudio*>(userdata);
    std::memset(stream, self->m_device_format.silence, size_t(len));
    const size_t left = self->m_playing.size() - self->m_position;
    const size_t n = std::min(left, size_t(len));
    if (n) std::memcpy(stream, self->m_playing.data() + self->m_position, n);
    self->m_position += n;
  }

  const SdlLibrary* m_sdl = nullptr;  // set by the first open
  SDL_AudioDeviceID m_device = 0;
  SDL_AudioSpec m_device_format{};
  bool m_subsystem = false;
  bool m_failed = false;
  // Guarded by the device lock: what the callback plays (the caller's bytes or m_converted) and how
  // far it has got.
  std::vector<uint8_t> m_converted;
  std::span<const uint8_t> m_playing;
  size_t m_position = 0;
};

}  // namespace

std::unique_ptr<Audio> make_sdl_audio() {
  return std::make_unique<SdlAudio>();
}

}  // namespace platform::backend
