/*
 * Builds packed DIBs in global memory, makes palettes from them and reads the entries back through
 * GetPaletteEntries. The tests cover the channel order, the entry count for several headers, the
 * computed cube and the inputs that must give no palette. After each test the fixture checks that
 * no local block is left, so the failing paths are tested for leaks too.
 */
#include "dib/palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dib/dib_test_files.h"
#include "platform/kernel/memory.h"
#include "tests/saver_test_support.h"

namespace {

using namespace dib_testing;

// A packed DIB header block in global memory: `header` then `table` as given.
HGLOBAL MakeBlock(const std::string& header, const std::string& table) {
  std::string bytes = header + table;
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(bytes.size()));
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

std::vector<PALETTEENTRY> EntriesOf(HPALETTE palette) {
  // 1024 is only room to read into, well above the 256 entries expected here, so a palette that is
  // too long shows up as a wrong size.
  std::vector<PALETTEENTRY> entries(1024);
  UINT n = GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
  entries.resize(n);
  return entries;
}

Info Header(uint16_t bits, uint32_t clrUsed) {
  Info i;
  i.bitCount = bits;
  i.clrUsed = clrUsed;
  return i;
}

class Palette : public ::testing::Test {
 protected:
  HPALETTE FromBlock(const Info& info, const std::string& table) {
    HGLOBAL block = MakeBlock(InfoHeader(info), table);
    HPALETTE palette = PaletteFromDibBlock(block);
    // The DIB is freed before the palette is inspected, so the entries cannot depend on the source
    // table.
    GlobalFree(block);
    return palette;
  }
  void TearDown() override {
    // TearDown runs before the member `sp` is destroyed, so the count is read while the platform
    // still exists.
    EXPECT_EQ(platform::kernel::live_local_blocks(), 0u) << "the description is freed";
  }
  saver_testing::SaverPlatform sp;
};

TEST_F(Palette, EntriesComeFromTheTableInRedGreenBlueOrder) {
  // The explicit length is needed because the bytes contain zeros, at which a plain literal would
  // end.
  std::string table = std::string("\x00\x00\x00\x00", 4) + std::string("\xFF\xFF\xFF\x00", 4);
  HPALETTE bw = FromBlock(Header(1, 0), table);
  ASSERT_TRUE(bw);
  std::vector<PALETTEENTRY> e = EntriesOf(bw);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].peRed + e[0].peGreen + e[0].peBlue, 0);
  // The AND of three bytes is 255 only when each one is 255, just as the sum above is 0 only when
  // each is 0.
  EXPECT_EQ(e[1].peRed & e[1].peGreen & e[1].peBlue, 255);
  DeleteObject(bw);

  HPALETTE one = FromBlock(Header(8, 1), std::string("\x10\x20\x30\x99", 4));
  e = EntriesOf(one);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].peRed, 0x30);
  EXPECT_EQ(e[0].peGreen, 0x20);
  EXPECT_EQ(e[0].peBlue, 0x10);
  EXPECT_EQ(e[0].peFlags, 0) << "the reserved byte is not used";
  DeleteObject(one);
}

TEST_F(Palette, EntryCounts) {
  struct Row {
    const char* name;
    Info info;
    size_t count;
  };
  const Row rows[] = {
      {"4-bit with biClrUsed 0", Header(4, 0), 16},
      {"8-bit with biClrUsed 16", Header(8, 16), 16},
      {"8-bit with biClrUsed 0", Header(8, 0), 256},
      {"24-bit with biClrUsed 5: its table, no cube", Header(24, 5), 5},
      {"24-bit with biClrUsed 0: the cube", Header(24, 0), 256},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets the same 256-entry table, so the differing counts can come only from the
    // header.
    HPALETTE palette = FromBlock(row.info, ColorTable(256));
    ASSERT_TRUE(palette);
    std::vector<PALETTEENTRY> e = EntriesOf(palette);
    EXPECT_EQ(e.size(), row.count);
    // The cube is left out because its entry 3 is (96, 0, 0), not a table colour.
    if (row.info.bitCount != 24 || row.info.clrUsed) {
      EXPECT_EQ(e[3].peRed, 9);  // ColorTable's entry 3: blue 3, green 6, red 9
      EXPECT_EQ(e[3].peGreen, 6);
      EXPECT_EQ(e[3].peBlue, 3);
    }
    DeleteObject(palette);
  }
}

TEST_F(Palette, ColourCubeForTwentyFourBitsWithoutTable) {
  // The empty table shows that the cube needs no bytes after the header.
  HPALETTE cube = FromBlock(Header(24, 0), "");
  ASSERT_TRUE(cube);
  std::vector<PALETTEENTRY> e = EntriesOf(cube);
  ASSERT_EQ(e.size(), 256u);
  struct Row {
    int index;
    BYTE red, green, blue;
  };
  // The index is red / 32 + 8 * (green / 32) + 64 * (blue / 64): for (224, 224, 0) that is 7 + 56
  // = 63.
  const Row rows[] = {{0, 0, 0, 0},     {1, 32, 0, 0},     {7, 224, 0, 0},
                      {8, 0, 32, 0},    {63, 224, 224, 0}, {64, 0, 0, 64},
                      {128, 0, 0, 128}, {192, 0, 0, 192},  {255, 224, 224, 192}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(e[row.index].peRed, row.red);
    EXPECT_EQ(e[row.index].peGreen, row.green);
    EXPECT_EQ(e[row.index].peBlue, row.blue);
    EXPECT_EQ(e[row.index].peFlags, 0);
  }
  DeleteObject(cube);
}

TEST_F(Palette, NoPaletteCases) {
  EXPECT_FALSE(PaletteFromDibBlock(HGLOBAL()));
  EXPECT_FALSE(BuildDibPalette(nullptr));
  struct Row {
    const char* name;
    std::string header;
  };
  Info core = Header(8, 0);
  core.size = 12;
  const Row rows[] = {
      {"16-bit without colours", InfoHeader(Header(16, 0))},
      {"32-bit without colours", InfoHeader(Header(32, 0))},
      {"unconverted core header", InfoHeader(core)},
      {"more colours than a 16-bit description holds", InfoHeader(Header(8, 16382))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The table is longer than the largest count, so the 16382 row is refused for its size and not
    // for missing data.
    HGLOBAL block = MakeBlock(row.header, ColorTable(16383));
    EXPECT_FALSE(PaletteFromDibBlock(block));
    GlobalFree(block);
  }
}

TEST_F(Palette, NoRoomForTheDescription) {
  HGLOBAL block = MakeBlock(InfoHeader(Header(8, 0)), ColorTable(256));
  // The DIB is allocated before the budget shrinks. The 100 bytes left cannot hold the 1032 that
  // 256 entries need.
  platform::kernel::set_memory_budget(platform::kernel::memory_in_use() + 100);
  EXPECT_FALSE(PaletteFromDibBlock(block));
  platform::kernel::set_memory_budget(1ull << 30);
  GlobalFree(block);
}

}  // namespace
