/*
 * Loads small DIB files through the public functions and checks the bitmap, the palette, the
 * messages and what is left allocated. A memory DC takes the place of the saver window's DC, and a
 * sink collects the error texts, so no message box opens. After a successful load the test owns
 * both handles, and it has to select the default palette into the DC before it deletes the loaded
 * one.
 */
#include "dib/image_loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/frame_drawing.h"
#include "dib/dib_test_files.h"
#include "platform/gdi/surface_dc.h"
#include "platform/kernel/memory.h"
#include "tests/saver_test_support.h"

namespace {

using namespace dib_testing;

// The sink is a plain function pointer and cannot carry state, so the messages go into a global
// that SetUp empties for each test.
std::vector<std::string> g_messages;
void CollectMessage(LPCSTR text) {
  g_messages.push_back(text);
}

// A 2 x 2 8-bit DIB whose pixels are table entries 1, 2 (bottom row) and 3, 4 (top row).
std::string SmallDib(uint32_t compression = 0, uint32_t sizeImage = 0, uint16_t bits = 8) {
  // With 8 bits the header claims 8 colours and the table follows; with any other bit count there
  // is neither, so the pixels come right behind the header.
  Info info;
  info.width = 2;
  info.height = 2;
  info.bitCount = bits;
  info.compression = compression;
  info.sizeImage = sizeImage;
  info.clrUsed = bits == 8 ? 8 : 0;
  // Two pixels and two padding bytes make each 4-byte row.
  std::string pixels = std::string("\x01\x02\x00\x00\x03\x04\x00\x00", 8);
  return FileHeader(0) + InfoHeader(info) + (bits == 8 ? ColorTable(8) : "") + pixels;
}

// Reading one entry gives 1 for a live palette; a deleted handle yields nothing.
bool PaletteAlive(HPALETTE palette) {
  PALETTEENTRY e;
  return GetPaletteEntries(palette, 0, 1, &e) == 1;
}

class ImageLoading : public ::testing::Test {
 protected:
  // The DC is created before the count is taken, so the count covers only what the test itself
  // leaves behind.
  void SetUp() override {
    g_messages.clear();
    SetErrorTextSink(CollectMessage);
    Resources.windowDc = CreateCompatibleDC(HDC());
    m_blocksBefore = platform::kernel::live_global_blocks();
  }
  void TearDown() override {
    EXPECT_EQ(platform::kernel::live_global_blocks(), m_blocksBefore) << "no block of the call remains";
    // A test may delete the DC itself and set the variable to null, and this is then skipped.
    if (Resources.windowDc) {
      SelectPalette(Resources.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
      DeleteDC(Resources.windowDc);
    }
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    saver_testing::WriteFile(sp.windows() / name, bytes);
    return "C:\\WINDOWS\\" + name;
  }
  saver_testing::SaverPlatform sp;
  size_t m_blocksBefore = 0;
  // Marker values that are only compared, never used as handles: if one is still there after a
  // call, the output was not written.
  const HBITMAP kBitmapBefore = HBITMAP(0x7777);
  const HPALETTE kPaletteBefore = HPALETTE(0x6666);
};

TEST_F(ImageLoading, FailuresShowOneMessageAndLeaveTheOutputsAlone) {
  std::string text =
      Put("README.TXT", "This is a text file and no picture at all, long enough to be read.\n");
  std::string sixteen = Put("SIXTEEN.BMP", SmallDib(0, 0, 16));
  struct Row {
    const char* name;
    std::string path;
    std::string message;
  };
  // The rows fail at successive stages: opening, reading the header, making the palette. The
  // 16-bit file has a valid header but counts no colours.
  const Row rows[] = {
      {"missing file", "C:\\WINDOWS\\NONE.BMP", "Can't open file 'C:\\WINDOWS\\NONE.BMP'"},
      {"empty path", "", "Can't open file ''"},
      {"a text file", text, text + " is not a Legitimate DIB File!"},
      {"16-bit without colour table", sixteen, "CreatePalette() Failed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared for each row, so the comparison below proves exactly one message for the call.
    g_messages.clear();
    HBITMAP bitmap = kBitmapBefore;
    HPALETTE palette = kPaletteBefore;
    EXPECT_FALSE(LoadImageFile(row.path.c_str(), &bitmap, &palette));
    EXPECT_EQ(g_messages, std::vector<std::string>{row.message});
    EXPECT_EQ(bitmap, kBitmapBefore);
    EXPECT_EQ(palette, kPaletteBefore);
  }
}

TEST_F(ImageLoading, PixelDataThatDoesNotFitInMemory) {
  // biSizeImage claims 512 MiB: the block cannot grow.
  std::string rle = Put("BIG_RLE.BMP", SmallDib(BI_RLE8, 512u << 20));
  std::string plain = Put("BIG.BMP", SmallDib(0, 512u << 20));
  // 64 MiB has ample room for the header block but not for the claimed 512 MiB, so only the full
  // read fails.
  platform::kernel::set_memory_budget(64u << 20);

  HBITMAP bitmap = kBitmapBefore;
  HPALETTE palette = kPaletteBefore;
  EXPECT_FALSE(LoadImageFile(rle.c_str(), &bitmap, &palette));
  EXPECT_EQ(g_messages, std::vector<std::string>{"Could not load RLE!"});
  EXPECT_EQ(bitmap, kBitmapBefore);
  EXPECT_EQ(palette, kPaletteBefore);

  g_messages.clear();
  EXPECT_TRUE(LoadImageFile(plain.c_str(), &bitmap, &palette)) << "an uncompressed one loads without bitmap";
  EXPECT_TRUE(g_messages.empty());
  // The output is now null instead of the marker: success writes both outputs, even without a
  // bitmap.
  EXPECT_FALSE(bitmap);
  EXPECT_TRUE(PaletteAlive(palette));
  // No bitmap was attempted, so this palette was never selected in the DC and can be deleted
  // directly.
  DeleteObject(palette);
  platform::kernel::set_memory_budget(1ull << 30);
}

TEST_F(ImageLoading, NoDisplayContextMeansNoBitmap) {
  std::string path = Put("SMALL.BMP", SmallDib());
  DeleteDC(Resources.windowDc);
  // Null keeps TearDown from using the deleted DC, and makes MakeDeviceBitmap return early
  // although the file itself is readable.
  Resources.windowDc = HDC();
  HBITMAP bitmap = kBitmapBefore;
  HPALETTE palette = kPaletteBefore;
  EXPECT_FALSE(LoadImageFile(path.c_str(), &bitmap, &palette));
  EXPECT_EQ(g_messages, std::vector<std::string>{"Could not create bitmap!"});
  EXPECT_EQ(bitmap, kBitmapBefore);
}

TEST_F(ImageLoading, SuccessGivesTheDeviceBitmapAndThePaletteSelected) {
  std::string path = Put("SMALL.BMP", SmallDib());
  HBITMAP bitmap = kBitmapBefore;
  HPALETTE palette = kPaletteBefore;
  HCURSOR before = GetCursor();
  ASSERT_TRUE(LoadImageFile(path.c_str(), &bitmap, &palette));
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(GetCursor(), before) << "the wait cursor is taken down again";
  ASSERT_TRUE(bitmap);
  ASSERT_TRUE(PaletteAlive(palette));
  // SelectPalette returns the palette selected before, so getting the same handle back proves that
  // it was still in place.
  EXPECT_EQ(SelectPalette(Resources.windowDc, palette, FALSE), palette) << "the palette stays selected";

  platform::Surface* s = platform::gdi::bitmap_surface(bitmap);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->width, 2);
  ASSERT_EQ(s->height, 2);
  // ColorTable entry i is blue i, green 2i, red 3i; rows are stored bottom-up.
  auto pixel = [](int i) { return static_cast<uint32_t>((3 * i) << 16 | (2 * i) << 8 | i); };
  // The file's first row, entries 1 and 2, lands at y = 1, the bottom of the surface.
  EXPECT_EQ(s->at(0, 1), pixel(1));
  EXPECT_EQ(s->at(1, 1), pixel(2));
  EXPECT_EQ(s->at(0, 0), pixel(3));
  EXPECT_EQ(s->at(1, 0), pixel(4));
  DeleteObject(bitmap);
  // Takes the palette out of the DC so that the deletion below does not hit a selected object.
  SelectPalette(Resources.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(palette);
}

TEST_F(ImageLoading, CompressedDibLoadsLikeAnUncompressedOne) {
  // RLE8: two runs of one pixel each per row, end of line, end of bitmap.
  Info info;
  info.width = 2;
  info.height = 2;
  info.compression = BI_RLE8;
  info.clrUsed = 8;
  // Each pair is a count and an entry: 01 01 is one pixel of entry 1. After 00 00 the next row up
  // starts, and 00 01 ends the bitmap.
  std::string rle = std::string("\x01\x01\x01\x02\x00\x00\x01\x03\x01\x04\x00\x01", 12);
  info.sizeImage = static_cast<uint32_t>(rle.size());
  std::string path = Put("RLE.BMP", FileHeader(0) + InfoHeader(info) + ColorTable(8) + rle);
  HBITMAP bitmap{};
  HPALETTE palette{};
  ASSERT_TRUE(LoadImageFile(path.c_str(), &bitmap, &palette));
  platform::Surface* s = platform::gdi::bitmap_surface(bitmap);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->at(0, 1), 0x030201u);
  // Entry 4 is blue 4, green 8, red 12, found at the right end of the top row.
  EXPECT_EQ(s->at(1, 0), 0x0C0804u);
  DeleteObject(bitmap);
  SelectPalette(Resources.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(palette);
}

TEST_F(ImageLoading, TwentyFourBitDibGetsTheCube) {
  Info info;
  info.width = 1;
  info.height = 1;
  info.bitCount = 24;
  // One pixel is stored as blue, green, red, with a fourth byte that pads the row.
  std::string path = Put("TRUE.BMP", FileHeader(0) + InfoHeader(info) + std::string("\x10\x20\x30\x00", 4));
  HBITMAP bitmap{};
  HPALETTE palette{};
  ASSERT_TRUE(LoadImageFile(path.c_str(), &bitmap, &palette));
  PALETTEENTRY last;
  // The file has no colour table, so an entry at index 255 shows that the palette was filled from
  // elsewhere.
  ASSERT_EQ(GetPaletteEntries(palette, 255, 1, &last), 1u);
  EXPECT_EQ(last.peRed, 224);
  EXPECT_EQ(last.peBlue, 192);
  // The bitmap keeps the exact colour of the file and not the nearest palette entry.
  EXPECT_EQ(platform::gdi::bitmap_surface(bitmap)->at(0, 0), 0x302010u);
  DeleteObject(bitmap);
  SelectPalette(Resources.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(palette);
}

TEST_F(ImageLoading, MakeDeviceBitmapRestoresTheCursorOnEveryPath) {
  HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
  SetCursor(arrow);
  EXPECT_FALSE(MakeDeviceBitmap(Resources.windowDc, HGLOBAL(), HPALETTE()));
  EXPECT_EQ(GetCursor(), arrow);
  // The zero-filled header is never looked at, because the null DC is refused before the block is
  // locked.
  HGLOBAL block = GlobalAlloc(GHND, 40);
  EXPECT_FALSE(MakeDeviceBitmap(HDC(), block, HPALETTE()));
  EXPECT_EQ(GetCursor(), arrow);
  GlobalFree(block);
}

TEST_F(ImageLoading, ReleaseImageHandlesSkipsWhatIsAbsent) {
  LOGPALETTE lp{0x300, 1, {{1, 2, 3, 0}}};
  HPALETTE palette = CreatePalette(&lp);
  ASSERT_TRUE(palette);
  HGLOBAL none{};
  // Covers both forms of absence: a null reference and a reference to a null handle.
  ReleaseImageHandles(nullptr, &none, &palette);
  EXPECT_FALSE(PaletteAlive(palette));
  EXPECT_TRUE(palette) << "the variable itself is not cleared";
  HGLOBAL block = GlobalAlloc(GHND, 8);
  ReleaseImageHandles(&block, nullptr, nullptr);
  // A size of 0 shows that the handle no longer names a block.
  EXPECT_EQ(GlobalSize(block), 0u);
}

TEST_F(ImageLoading, LongPathMessageIsNotCutAndDoesNotOverrun) {
  std::string path = "C:\\WINDOWS\\" + std::string(600, 'D') + ".BMP";
  HBITMAP bitmap{};
  HPALETTE palette{};
  EXPECT_FALSE(LoadImageFile(path.c_str(), &bitmap, &palette));
  ASSERT_EQ(g_messages.size(), 1u);
  // The path has 11 + 600 + 4 = 615 characters and the message 633, well inside the 1024-byte
  // buffer, so the closing quote must arrive too.
  EXPECT_EQ(g_messages[0], "Can't open file '" + path + "'");
}

}  // namespace
