/*
 * Checks the encoders against byte layouts worked out by hand. The dialog case feeds script text
 * through the tokenizer and the parser before encoding it, so a failure there can come from any of
 * the three. The string, icon and bitmap cases build their input in memory and call the encoder
 * directly, and the icon and bitmap cases also feed it malformed files.
 */
#include "tools/rc/resource_encoding.h"

#include <gtest/gtest.h>

#include "tools/rc/script_parser.h"

namespace larksav::rc {
namespace {

// The shift binds tighter than the |, so 0x2C, 0x01 reads as 0x012C = 300. There is no bounds
// check here or in u32: assert the size first.
uint16_t u16(const std::vector<uint8_t>& v, size_t at) {
  return uint16_t(v[at] | v[at + 1] << 8);
}
uint32_t u32(const std::vector<uint8_t>& v, size_t at) {
  return u16(v, at) | uint32_t(u16(v, at + 2)) << 16;
}

TEST(RcEncoding, DialogTemplateLayout) {
  Script s = parse_script(
      tokenize_text("1 DIALOG 1, 2, 3, 4\nSTYLE WS_POPUP\nCAPTION \"Hi\"\nFONT 8, \"Helv\"\nBEGIN\n"
                    "  PUSHBUTTON \"OK\", 1, 5, 6, 7, 8\n"
                    "  CONTROL 300, 2, \"Mine\", 0, 9, 10, 11, 12\n"
                    "END\n",
                    "t.rc"));
  std::vector<uint8_t> v = encode_dialog(s.dialogs[0]);
  // CAPTION and FONT add their own style bits although STYLE names only WS_POPUP: 0x80000000 |
  // 0x00C00000 | 0x40 = 0x80C00040, stored low byte first.
  std::vector<uint8_t> expected = {
      0x40, 0x00, 0xC0, 0x80,                               // style: WS_POPUP | WS_CAPTION | DS_SETFONT
      2,                                                    // item count
      1,    0,    2,    0,    3,   0,    4,    0,           // x, y, cx, cy
      0,                                                    // no menu
      0,                                                    // the dialog class
      'H',  'i',  0,                                        // caption
      8,    0,    'H',  'e',  'l', 'v',  0,                 // point size, face
      5,    0,    6,    0,    7,   0,    8,    0,    1, 0,  // item 1: x, y, cx, cy, id
      0x00, 0x00, 0x01, 0x50,                               // WS_CHILD | WS_VISIBLE | WS_TABSTOP
      0x80, 'O',  'K',  0,    0,                            // button, text, no extra bytes
      9,    0,    10,   0,    11,  0,    12,   0,    2, 0,  // item 2
      0x00, 0x00, 0x00, 0x50,                               // WS_CHILD | WS_VISIBLE
      'M',  'i',  'n',  'e',  0,   0xFF, 0x2C, 0x01, 0,     // class name, text id 300, no extra bytes
  };
  EXPECT_EQ(v, expected);
}

TEST(RcEncoding, StringBlocksHoldSixteenCountedStrings) {
  std::vector<StringEntry> strings = {
      {1000, "PWProtected", kDefaultResourceFlags, {}},
      {1007, "ScreenSaver.Wavelark", kDefaultResourceFlags, {}},
      {1008, "x", kDefaultResourceFlags, {}},
  };
  auto blocks = encode_string_blocks(strings);
  ASSERT_EQ(blocks.size(), 2u);
  // 1000 = 62 * 16 + 8: the ninth string of block 63.
  const std::vector<uint8_t>& b63 = blocks.at(63);
  // Sixteen length bytes, those of empty slots included, plus the 11 and 20 characters. 1007 = 62
  // * 16 + 15 fills the last slot of the same block, while 1008 opens block 64.
  ASSERT_EQ(b63.size(), 16u + 11 + 20);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b63[i], 0);
  EXPECT_EQ(b63[8], 11);
  EXPECT_EQ(std::string(b63.begin() + 9, b63.begin() + 20), "PWProtected");
  // The first text takes bytes 9 to 19 and the six empty slots 20 to 25, which puts the last
  // slot's length at 26.
  EXPECT_EQ(b63[26], 20);
  const std::vector<uint8_t>& b64 = blocks.at(64);
  ASSERT_EQ(b64.size(), 17u);
  EXPECT_EQ(b64[0], 1);
  EXPECT_EQ(b64[1], 'x');
}

// The image is 48 bytes at offset 22 (6 + 16), 70 bytes in all. claimed_size changes only the
// directory entry, so it can disagree with the data.
std::vector<uint8_t> tiny_icon_file(uint32_t claimed_size) {
  std::vector<uint8_t> image(40 + 8, 0);
  image[0] = 40;
  std::vector<uint8_t> f = {0, 0, 1, 0, 1, 0, 32, 32, 16, 0, 1, 0, 4, 0};
  for (int i = 0; i < 4; ++i) f.push_back(uint8_t(claimed_size >> (8 * i)));
  f.insert(f.end(), {22, 0, 0, 0});
  f.insert(f.end(), image.begin(), image.end());
  return f;
}

TEST(RcEncoding, IconFileSplitsIntoImagesAndGroup) {
  platform::Result<IconResources> split = icon_resources(tiny_icon_file(48), 1);
  ASSERT_TRUE(split) << split.error();
  const IconResources& icon = *split;
  ASSERT_EQ(icon.images.size(), 1u);
  EXPECT_EQ(icon.images[0].size(), 48u);
  // An entry is 14 bytes: 12 copied from the file's entry, then a two-byte id in place of the
  // four-byte offset.
  ASSERT_EQ(icon.group.size(), 6u + 14);
  EXPECT_EQ(u16(icon.group, 4), 1);     // one entry
  EXPECT_EQ(icon.group[6], 32);         // width
  EXPECT_EQ(u16(icon.group, 12), 4);    // bit count
  EXPECT_EQ(u32(icon.group, 14), 48u);  // bytes in the image
  EXPECT_EQ(u16(icon.group, 18), 1);    // the image's id

  // 22 + 49 = 71, one byte past the end of the file.
  platform::Result<IconResources> outside = icon_resources(tiny_icon_file(49), 1);
  ASSERT_FALSE(outside);
  EXPECT_EQ(outside.error(), "icon image outside the file");
  EXPECT_FALSE(icon_resources({0, 0, 2, 0, 1, 0}, 1));  // a cursor file
}

TEST(RcEncoding, BitmapLosesItsFileHeader) {
  std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40};
  // 58 bytes in all; dropping the 14-byte file header leaves 44.
  file.resize(14 + 40 + 4, 0);
  platform::Result<std::vector<uint8_t>> dib = bitmap_resource(file);
  ASSERT_TRUE(dib) << dib.error();
  EXPECT_EQ(dib->size(), 44u);
  EXPECT_EQ((*dib)[0], 40);
  file[0] = 'P';
  platform::Result<std::vector<uint8_t>> not_a_bitmap = bitmap_resource(file);
  ASSERT_FALSE(not_a_bitmap);
  EXPECT_EQ(not_a_bitmap.error(), "not a bitmap file (no BM header)");
  file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0};
  // 30 bytes pass the minimum of 26, so it is the claimed header size that gets the file refused.
  file.resize(30);
  EXPECT_FALSE(bitmap_resource(file));  // header claims 40 bytes, file ends sooner
}

}  // namespace
}  // namespace larksav::rc
