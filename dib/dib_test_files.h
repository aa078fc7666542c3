#pragma once
// Small DIB files built in memory for the tests of the reader, the palette builder and image loading:
// the headers of the format field by field, little-endian.

#include <cstdint>
#include <string>

namespace dib_testing {

inline void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<uint16_t>(v >> 16));
}

inline std::string FileHeader(uint32_t offBits, uint32_t fileSize = 0) {
  std::string s = "BM";
  Put32(s, fileSize);
  Put16(s, 0);
  Put16(s, 0);
  Put32(s, offBits);
  return s;
}

struct Info {
  int32_t width = 4;
  int32_t height = 2;
  uint16_t bitCount = 8;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  uint32_t clrUsed = 0;
  uint32_t size = 40;
  uint32_t clrImportant = 0;
};

inline std::string InfoHeader(const Info& i) {
  std::string s;
  Put32(s, i.size);
  Put32(s, static_cast<uint32_t>(i.width));
  Put32(s, static_cast<uint32_t>(i.height));
  Put16(s, 1);
  Put16(s, i.bitCount);
  Put32(s, i.compression);
  Put32(s, i.sizeImage);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, i.clrUsed);
  Put32(s, i.clrImportant);
  return s;
}

inline std::string CoreHeader(uint16_t width, uint16_t height, uint16_t bitCount) {
  std::string s;
  Put32(s, 12);
  Put16(s, width);
  Put16(s, height);
  Put16(s, 1);
  Put16(s, bitCount);
  return s;
}

// `count` RGBQUADs (or RGBTRIPLEs) whose entry i is blue i, green 2i, red 3i (each mod 256).
inline std::string ColorTable(int count, bool triples = false) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += static_cast<char>(i);
    s += static_cast<char>(2 * i);
    s += static_cast<char>(3 * i);
    if (!triples) s += static_cast<char>(0x99);
  }
  return s;
}

inline std::string Pixels(size_t count, int seed = 1) {
  std::string s(count, '\0');
  for (size_t i = 0; i < count; ++i)
    s[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed) * 13) & 0xFF);
  return s;
}

}  // namespace dib_testing
