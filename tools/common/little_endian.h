#pragma once
// Appending little-endian integers to a byte vector: the byte order of every file the build tools
// write (DIB and icon files, RIFF WAVE files, compiled resources).

#include <cstdint>
#include <vector>

namespace tools {

inline void put8(std::vector<uint8_t>& out, uint8_t v) {
  out.push_back(v);
}

inline void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace tools
