// The generated pictures: the sizes, depths and palettes the saver and its resources rely on, and
// what each picture is made of where that matters (white around the dialog picture, a two-colour
// stencil, a transparent icon background).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tools/art/pictures.h"

namespace {

// Reads the generated picture files back byte by byte and checks them against the file formats and
// against what each picture has to contain. read_dib decodes the 8-bit bitmaps into a palette and
// top-down indices for the picture tests, while the icon test picks its fields and pixels straight
// out of the bytes. The files are taken from the build's art directory, so the generator must have
// run before; the last test runs it again and compares the results.
std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Little-endian, with no range check: the caller makes sure that o + 1 is inside the buffer.
uint32_t u16(const std::vector<uint8_t>& b, size_t o) {
  return b[o] | (b[o + 1] << 8);
}
uint32_t u32(const std::vector<uint8_t>& b, size_t o) {
  return u16(b, o) | (u16(b, o + 2) << 16);
}

std::string art_path(const std::string& name) {
  return std::string(LARKSAV_BINARY_DIR) + "/art/" + name;
}

// An 8-bit DIB file as the saver's reader sees it, after checking its headers hold together.
struct Dib {
  int width = 0, height = 0, bits = 0;
  std::vector<art::Rgb> palette;
  std::vector<uint8_t> index;  // top-down
  // No range check either, and index stays empty when read_dib gives up early, so tests assert
  // that palette or index is filled before they call this.
  uint8_t at(int x, int y) const { return index[size_t(y) * width + x]; }
};

Dib read_dib(const std::string& path) {
  Dib d;
  const std::vector<uint8_t> b = read_bytes(path);
  EXPECT_GE(b.size(), 54u) << path;
  // EXPECT_GE only records the failure and goes on; this return keeps the header reads below
  // inside the buffer.
  if (b.size() < 54) return d;
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(u32(b, 2), b.size());
  EXPECT_EQ(u32(b, 14), 40u);  // BITMAPINFOHEADER
  d.width = int(u32(b, 18));
  d.height = int(u32(b, 22));  // positive: bottom-up
  EXPECT_EQ(u16(b, 26), 1u);
  d.bits = int(u16(b, 28));
  EXPECT_EQ(u32(b, 30), 0u);  // BI_RGB
  // A colour count of 0 in the header stands for the full table, 256 entries at 8 bits.
  const uint32_t colours = u32(b, 46) ? u32(b, 46) : (1u << d.bits);
  const uint32_t offset = u32(b, 10);
  EXPECT_EQ(offset, 14 + 40 + colours * 4);
  // Rows are rounded up to whole 32-bit units: 255 pixels of 8 bits are 2040 bits, (2040 + 31) /
  // 32 = 64 units, 256 bytes.
  const size_t stride = ((size_t(d.width) * d.bits + 31) / 32) * 4;
  EXPECT_EQ(b.size(), offset + stride * d.height) << "rows padded to 4 bytes";
  // Other depths and files of the wrong length come back with their sizes but without palette or
  // pixels. The length check also keeps the pixel loop within the buffer.
  if (d.bits != 8 || b.size() != offset + stride * d.height) return d;
  // Table entries are stored blue, green, red and a spare byte, hence the reversed offsets.
  for (uint32_t i = 0; i < colours; ++i)
    d.palette.push_back({b[54 + i * 4 + 2], b[54 + i * 4 + 1], b[54 + i * 4]});
  d.index.resize(size_t(d.width) * d.height);
  // The last row in the file is the top of the picture, so y = 0 reads file row height - 1.
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      d.index[size_t(y) * d.width + x] = b[offset + stride * (d.height - 1 - y) + x];
  return d;
}

std::set<uint8_t> used(const Dib& d) {
  return {d.index.begin(), d.index.end()};
}

TEST(Art, PicturesHaveTheirSizesAndDepths) {
  struct Row {
    const char* name;
    int min_w, max_w, min_h, max_h;
  } rows[] = {
      {"wavelark.bmp", 255, 255, 283, 283},
      {"bouncedib.bmp", 320, 320, 240, 240},
      {"LARK.BMP", 150, 260, 120, 200},
      {"LKFRACT.BMP", 1920, 8192, 1080, 8192},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Dib d = read_dib(art_path(r.name));
    EXPECT_GE(d.width, r.min_w);
    EXPECT_LE(d.width, r.max_w);
    EXPECT_GE(d.height, r.min_h);
    EXPECT_LE(d.height, r.max_h);
    EXPECT_EQ(d.bits, 8);
    EXPECT_EQ(d.palette.size(), 256u);
  }
}

TEST(Art, DialogPictureIsAHexagonOnWhite) {
  const Dib d = read_dib(art_path("wavelark.bmp"));
  ASSERT_EQ(d.palette.size(), 256u);
  EXPECT_EQ(d.palette[0], (art::Rgb{255, 255, 255}));
  for (auto [x, y] : {std::pair{0, 0}, {254, 0}, {0, 282}, {254, 282}})
    EXPECT_EQ(d.at(x, y), 0) << x << "," << y;
  // Row 141 is the middle one of the 283 rows, 0 to 282.
  EXPECT_NE(d.at(20, 141), 0) << "the hexagon reaches near the sides";
  const size_t colours = used(d).size();
  EXPECT_GE(colours, 140u);
  EXPECT_LE(colours, 180u);
}

TEST(Art, StencilUsesOnlyBlackAndWhite) {
  const Dib d = read_dib(art_path("bouncedib.bmp"));
  ASSERT_EQ(d.palette.size(), 256u);
  EXPECT_EQ(d.palette[0], (art::Rgb{0, 0, 0}));
  EXPECT_EQ(d.palette[255], (art::Rgb{255, 255, 255}));
  EXPECT_EQ(used(d), (std::set<uint8_t>{0, 255}));
  size_t white = 0;
  for (uint8_t v : d.index) white += v == 255;
  const double share = double(white) / d.index.size();
  EXPECT_GT(share, 0.1) << "the creature is big enough to show the fractal";
  EXPECT_LT(share, 0.6);
}

TEST(Art, LogoSitsOnBlackAndFractalIsColourful) {
  const Dib logo = read_dib(art_path("LARK.BMP"));
  ASSERT_FALSE(logo.index.empty());
  EXPECT_EQ(logo.palette[logo.at(0, 0)], (art::Rgb{0, 0, 0}));
  EXPECT_EQ(logo.palette[logo.at(logo.width - 1, logo.height - 1)], (art::Rgb{0, 0, 0}));
  EXPECT_GT(used(logo).size(), 100u);
  const Dib fractal = read_dib(art_path("LKFRACT.BMP"));
  ASSERT_FALSE(fractal.index.empty());
  EXPECT_GT(used(fractal).size(), 200u);
}

TEST(Art, IconIsOne32x32SixteenColourImageWithMask) {
  const std::vector<uint8_t> b = read_bytes(art_path("larksav.ico"));
  // Directory and entry (6 + 16), DIB header, 16 colours of 4 bytes, 32 rows of 16 bytes in 4-bit
  // colour and 32 mask rows of 4 bytes. The fixed offsets used below rely on this minimum.
  ASSERT_GE(b.size(), 22u + 40 + 64 + 512 + 128);
  EXPECT_EQ(u16(b, 0), 0u);
  EXPECT_EQ(u16(b, 2), 1u);  // icon
  EXPECT_EQ(u16(b, 4), 1u);  // one image
  EXPECT_EQ(b[6], 32);
  EXPECT_EQ(b[7], 32);
  EXPECT_EQ(b[8], 16);
  EXPECT_EQ(u32(b, 14), b.size() - 22);
  const size_t dib = u32(b, 18);
  ASSERT_EQ(dib, 22u);
  EXPECT_EQ(u32(b, dib + 4), 32u);
  EXPECT_EQ(u32(b, dib + 8), 64u) << "colour bits and mask";
  EXPECT_EQ(u16(b, dib + 14), 4u);
  const std::vector<art::Rgb> standard = art::standard_16_colours();
  for (size_t i = 0; i < 16; ++i) {
    const size_t o = dib + 40 + i * 4;
    EXPECT_EQ((art::Rgb{b[o + 2], b[o + 1], b[o]}), standard[i]) << "entry " << i;
  }
  const size_t xor_bits = dib + 40 + 64, and_bits = xor_bits + 32 * 16;
  auto colour = [&](int x, int y) {  // rows are bottom-up
    // Two pixels share a byte, the left one in the high half. Pixel (5, 0) is in the last stored
    // row, byte 2, low half.
    const uint8_t v = b[xor_bits + size_t(31 - y) * 16 + x / 2];
    return x % 2 == 0 ? v >> 4 : v & 15;
  };
  auto transparent = [&](int x, int y) {
    // One bit per pixel, leftmost in the highest bit: x = 10 is byte 1, shifted right by 5.
    return (b[and_bits + size_t(31 - y) * 4 + x / 8] >> (7 - x % 8)) & 1;
  };
  int opaque = 0, magenta = 0, red = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (transparent(x, y)) {
        // An icon is drawn by masking the screen and then XORing the colour bits in. Any colour
        // but 0 under a set mask bit would alter the background instead of leaving it alone.
        EXPECT_EQ(colour(x, y), 0) << "transparent pixels are black in the colour bits";
        continue;
      }
      ++opaque;
      magenta += colour(x, y) == 13;
      red += colour(x, y) == 9;
    }
  }
  EXPECT_TRUE(transparent(0, 0));
  EXPECT_TRUE(transparent(31, 31));
  EXPECT_GT(magenta, 150);
  EXPECT_GT(red, 4);
  // At most 711 of the 1024 pixels may be opaque, so a good part of the background stays clear.
  EXPECT_LT(opaque, 32 * 32 / 2 + 200);
}

TEST(Art, GeneratorIsDeterministic) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("larksav-art-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string command = std::string(LARKSAV_ART_TOOL) + " " + dir.string();
  // The comparison makes sense only after a successful run, so a failure stops the test here.
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"larksav.ico", "wavelark.bmp", "bouncedib.bmp", "LARK.BMP", "LKFRACT.BMP"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(read_bytes((dir / name).string()) == read_bytes(art_path(name)));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
