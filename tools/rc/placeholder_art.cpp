// larksav-placeholder-art: writes stand-in pictures of the right sizes and depths (the icon, the logo
// and the stencil) so that the module builds before the art generator exists. Plain shapes only.
//
//   larksav-placeholder-art OUTDIR   -> OUTDIR/larksav.ico, OUTDIR/wavelark.bmp, OUTDIR/bouncedib.bmp

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/little_endian.h"
#include "tools/common/write_bytes.h"

namespace {

using tools::put16;
using tools::put32;

// Appends the 40-byte header of a DIB: 3 * 4 + 2 * 2 + 6 * 4 bytes. The height is positive, which
// means that the rows must follow from the bottom up.
void info_header(std::vector<uint8_t>& v, int w, int h, int bits, uint32_t image_size, int colours) {
  put32(v, 40);
  put32(v, uint32_t(w));
  put32(v, uint32_t(h));
  put16(v, 1);
  put16(v, uint16_t(bits));
  // Compression 0: plain, unpacked pixels.
  put32(v, 0);
  put32(v, image_size);
  put32(v, 0);
  put32(v, 0);
  put32(v, uint32_t(colours));
  put32(v, 0);
}

// An 8-bit DIB file whose pixel (x, y from the top) is pick(x, y); palette entries as given.
template <class Pick>
std::vector<uint8_t> bitmap8(int w, int h, const std::vector<uint32_t>& palette, Pick pick) {
  // DIB rows are padded to a multiple of 4 bytes: 255 pixels take 256 bytes, 320 stay 320.
  int stride = (w + 3) & ~3;
  std::vector<uint8_t> dib;
  info_header(dib, w, h, 8, uint32_t(stride * h), 256);
  // A colour 0x00RRGGBB written low byte first gives blue, green, red, 0, the order a DIB palette
  // has. Missing entries become black, so the table has its full 256.
  for (int i = 0; i < 256; ++i) put32(dib, i < int(palette.size()) ? palette[i] : 0);
  for (int row = h - 1; row >= 0; --row)
    for (int x = 0; x < stride; ++x) dib.push_back(x < w ? pick(x, row) : 0);
  std::vector<uint8_t> file = {'B', 'M'};
  put32(file, uint32_t(14 + dib.size()));
  put32(file, 0);
  // Pixels start after the file header, the info header and the palette, at 1078.
  put32(file, 14 + 40 + 256 * 4);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

std::vector<uint8_t> icon() {
  // 32x32, 4 bits, the standard 16 colours; a magenta disc with a black rim on a transparent ground.
  static const uint32_t kColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  std::vector<uint8_t> dib;
  // An icon's header gives twice the height, 64, because the colour rows (32 * 16 bytes) and the
  // mask rows (32 * 4) are stacked in one image.
  info_header(dib, 32, 64, 4, 32 * 16 + 32 * 4, 16);
  for (uint32_t c : kColours) put32(dib, c);
  auto inside = [](int x, int y, int r) { return (x - 16) * (x - 16) + (y - 16) * (y - 16) <= r * r; };
  for (int row = 31; row >= 0; --row)
    for (int x = 0; x < 32; x += 2) {
      // The rim and the ground both get colour 0, and the mask below tells them apart. The ground
      // has to be black, since Windows XORs the colours onto the screen where the mask is set.
      auto colour = [&](int px) { return inside(px, row, 11) ? 13 : inside(px, row, 13) ? 0 : 0; };
      dib.push_back(uint8_t(colour(x) << 4 | colour(x + 1)));
    }
  for (int row = 31; row >= 0; --row)
    for (int byte = 0; byte < 4; ++byte) {
      uint8_t mask = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (!inside(byte * 8 + bit, row, 13)) mask |= uint8_t(0x80 >> bit);
      dib.push_back(mask);
    }
  std::vector<uint8_t> file;
  put16(file, 0);
  put16(file, 1);
  put16(file, 1);
  file.push_back(32);
  file.push_back(32);
  file.push_back(16);
  file.push_back(0);
  put16(file, 1);
  put16(file, 4);
  put32(file, uint32_t(dib.size()));
  // The image follows the 6-byte header and the single 16-byte entry.
  put32(file, 22);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: larksav-placeholder-art OUTDIR\n");
    return 2;
  }
  std::string dir = argv[1];
  std::vector<uint32_t> logo_palette(256, 0);
  logo_palette[0] = 0xFFFFFF;
  // Entry 0 stays the white ground. Entry 1 is (37, 91, 53), or 0x255B35, and the disc below uses
  // indexes from 1 up, so the ground colour does not show inside it.
  for (int i = 1; i < 160; ++i)
    logo_palette[i] = uint32_t((i * 37) % 256 << 16 | (i * 91) % 256 << 8 | (i * 53) % 256);
  auto logo = bitmap8(255, 283, logo_palette, [](int x, int y) {
    int dx = x - 127, dy = y - 141;
    return uint8_t(dx * dx + dy * dy < 115 * 115 ? 1 + (x / 8 + y / 8) % 159 : 0);
  });
  std::vector<uint32_t> stencil_palette(256, 0);
  stencil_palette[255] = 0xFFFFFF;
  auto stencil = bitmap8(320, 240, stencil_palette, [](int x, int y) {
    int dx = x - 160, dy = y - 140;
    // An ellipse about 56 pixels to each side and 46 up and down, in indexes 0 and 255 only.
    return uint8_t(dx * dx * 2 + dy * dy * 3 < 80 * 80 ? 255 : 0);
  });
  for (const auto& [name, bytes] : {std::pair{"/larksav.ico", icon()}, std::pair{"/wavelark.bmp", logo},
                                    std::pair{"/bouncedib.bmp", stencil}}) {
    platform::Result<void> written = tools::write_bytes(dir + name, bytes);
    // The first failed write ends the run with 1, leaving the files already written; wrong usage
    // gives 2.
    if (!written) {
      std::fprintf(stderr, "larksav-placeholder-art: %s\n", written.error().c_str());
      return 1;
    }
  }
  return 0;
}
