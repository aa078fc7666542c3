/*
 * Builds the whole file in memory, a 44-byte header and then the samples, with the data size
 * computed from the sample count before anything is written.
 */
#include "tools/sound/wave_writer.h"

#include "tools/common/little_endian.h"

namespace sound {
namespace {
using tools::put16;
using tools::put32;

void put_id(std::vector<uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(id[i]));
}
}  // namespace

std::vector<uint8_t> encode_wave(const std::vector<int16_t>& samples, uint32_t rate) {
  const uint32_t data = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out;
  put_id(out, "RIFF");
  // Counts everything after this field: 100 samples take 200 bytes, giving 236.
  put32(out, 4 + 8 + 16 + 8 + data);
  put_id(out, "WAVE");
  put_id(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // WAVE_FORMAT_PCM
  put16(out, 1);  // mono
  put32(out, rate);
  // Bytes a second, two for each mono frame: 22050 gives 44100.
  put32(out, rate * 2);
  put16(out, 2);   // block alignment
  put16(out, 16);  // bits a sample
  put_id(out, "data");
  put32(out, data);
  for (int16_t s : samples) put16(out, uint16_t(s));
  return out;
}

}  // namespace sound
