/*
 * Turns a description of a waveform into the bytes of its image. The defaults describe a playable
 * sound, and a test changes a field before it calls make_wave. The chunks are built apart and then
 * joined in the order asked for, and the RIFF size is filled in last, when the length is known.
 * Values are written as given, without checks, so that unplayable images can be made too.
 */
#pragma once
// Test helper: builds small RIFF WAVE images field by field, so that a test can break exactly one.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::mm::testing {

struct WaveFields {
  uint16_t tag = 1;  // WAVE_FORMAT_PCM
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  int block_align = -1;  // -1: channels * bits / 8
  // Both the size written and the length of the body: 14 cuts off the bits field, 18 adds two zero
  // bytes.
  uint32_t fmt_size = 16;
  std::vector<uint8_t> data = std::vector<uint8_t>(8, 0x10);
  bool data_first = false;  // "data" before "fmt "
  bool with_fmt = true, with_data = true;
  std::string extra_chunk;  // a chunk of this id and 3 bytes (padded) before the others
};

inline void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// Copies four characters without a terminator, so `id` must have at least that many.
inline void put_id(std::vector<uint8_t>& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(id[i]));
}

inline std::vector<uint8_t> make_wave(const WaveFields& s) {
  std::vector<uint8_t> fmt, data, b;
  put_id(fmt, "fmt ");
  put32(fmt, s.fmt_size);
  std::vector<uint8_t> body;
  put16(body, s.tag);
  put16(body, s.channels);
  put32(body, s.rate);
  // Bytes per second, which follow the other fields: 22050 * 1 * 16 / 8 = 44100 by default.
  put32(body, s.rate * s.channels * s.bits / 8);
  put16(body, s.block_align >= 0 ? uint32_t(s.block_align) : uint32_t(s.channels * s.bits / 8));
  put16(body, s.bits);
  body.resize(s.fmt_size, 0);
  fmt.insert(fmt.end(), body.begin(), body.end());
  // The padding byte is not counted in the chunk's size, here and for the data below.
  if (s.fmt_size & 1) fmt.push_back(0);
  put_id(data, "data");
  put32(data, uint32_t(s.data.size()));
  data.insert(data.end(), s.data.begin(), s.data.end());
  if (s.data.size() & 1) data.push_back(0);

  put_id(b, "RIFF");
  // Holds the place of the size until the end.
  put32(b, 0);
  put_id(b, "WAVE");
  if (!s.extra_chunk.empty()) {
    put_id(b, s.extra_chunk.c_str());
    put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});
  }
  if (s.data_first && s.with_data) b.insert(b.end(), data.begin(), data.end());
  if (s.with_fmt) b.insert(b.end(), fmt.begin(), fmt.end());
  if (!s.data_first && s.with_data) b.insert(b.end(), data.begin(), data.end());
  // The RIFF size leaves out the id and the size field themselves: 52 - 8 = 44 for the default
  // image.
  const uint32_t form = uint32_t(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(form >> (8 * i));
  return b;
}

}  // namespace platform::mm::testing
