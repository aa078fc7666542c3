#pragma once
// Writes 16-bit mono PCM samples as a RIFF WAVE file: "RIFF", the form size, "WAVE", a 16-byte
// "fmt " chunk (WAVE_FORMAT_PCM) and the "data" chunk, padded to an even length.

#include <cstdint>
#include <vector>

namespace sound {

std::vector<uint8_t> encode_wave(const std::vector<int16_t>& samples, uint32_t rate);

}  // namespace sound
