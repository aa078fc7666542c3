#pragma once
// The RIFF WAVE reader behind sndPlaySound: checks a waveform image against the form the sound layer
// plays (Microsoft's RIFF WAVE: a "RIFF" header whose size bounds the form, the form type "WAVE",
// then chunks of a four-letter id, a 32-bit size and data padded to an even length; a "fmt " chunk
// of WAVE_FORMAT_PCM with 1 or 2 channels, 8 or 16 bits, 8000 to 48000 frames a second; a "data"
// chunk of whole frames) and says where the samples are. Anything else is refused with a reason.

#include <cstdint>
#include <span>

#include "platform/backend/backend.h"

namespace platform::mm {

struct WaveImage {
  backend::PcmFormat format;
  std::span<const uint8_t> samples;  // whole frames, inside the image given
  uint32_t frames() const;
  uint32_t duration_ms() const;  // rounded up
};

struct WaveParse {
  WaveImage image;
  const char* error = nullptr;  // null when the image is playable
  explicit operator bool() const { return error == nullptr; }
};

// Reads the image `bytes`; never reads outside it.
WaveParse parse_wave(std::span<const uint8_t> bytes);

// The size the image at `p` claims in its RIFF header (8 + the form's size), without checking more;
// 0 when it does not start with "RIFF". Reads 8 bytes.
uint64_t claimed_wave_size(const uint8_t* p);

}  // namespace platform::mm
