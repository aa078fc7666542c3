// The WAVE reader over arbitrary bytes: it never reads outside them, and what it accepts is a
// format the sound layer plays with whole frames inside the image.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/mmsystem/wave_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const platform::mm::WaveParse w = platform::mm::parse_wave(bytes);
  if (!w) return 0;
  const auto& f = w.image.format;
  const size_t frame = size_t(f.channels) * (f.bits / 8);
  const bool sane =
      (f.channels == 1 || f.channels == 2) && (f.bits == 8 || f.bits == 16) && f.rate >= 8000 &&
      f.rate <= 48000 && w.image.samples.size() % frame == 0 &&
      (w.image.samples.empty() ||
       (w.image.samples.data() >= data && w.image.samples.data() + w.image.samples.size() <= data + size));
  if (!sane) std::abort();
  // Touch every sample so that the sanitizer sees any read outside the input.
  volatile uint8_t sum = 0;
  for (uint8_t b : w.image.samples) sum = sum + b;
  return 0;
}
