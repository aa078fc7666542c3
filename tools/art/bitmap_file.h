#pragma once
// Indexed pictures and the two file formats the generator writes: a DIB file (a 14-byte
// BITMAPFILEHEADER, a 40-byte BITMAPINFOHEADER, the colour table in 4-byte RGBQUAD entries, then
// bottom-up rows padded to 4 bytes) and an icon file (ICONDIR, one ICONDIRENTRY, then the image as
// a DIB without file header, with doubled height: the XOR colour bits followed by the AND mask).

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A picture of palette indices, rows top to bottom.
struct IndexedImage {
  int width = 0;
  int height = 0;
  int bits = 8;              // 4 or 8
  std::vector<Rgb> palette;  // 1 << bits entries
  std::vector<uint8_t> pixels;

  IndexedImage(int w, int h, int bit_count)
      : width(w), height(h), bits(bit_count), palette(size_t{1} << bit_count), pixels(size_t(w) * h) {}
  uint8_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// The bytes of a DIB file holding `image`.
std::vector<uint8_t> encode_dib_file(const IndexedImage& image);

// The bytes of an icon file with the one image `image` (4-bit, 32x32) and its mask: `transparent`
// holds one flag a pixel, true where the screen shows through. Transparent pixels get colour 0 in
// the XOR bits so that AND-then-XOR leaves the screen as it was.
std::vector<uint8_t> encode_icon_file(const IndexedImage& image, const std::vector<bool>& transparent);

// Writes `bytes` to `path`; false (with a message on stderr) when it cannot.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace art
