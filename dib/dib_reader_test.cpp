/*
 * Builds small DIB files in memory, reads them back through the DIB reader and compares the
 * resulting global blocks byte for byte. The fixture writes each file into the test platform's
 * Windows directory, and its two helpers read it either as a header block or as a full block. The
 * test that receives a block must free it, because the fixture compares the number of live blocks
 * before and after. Most cases sit in tables of rows, and the expected sizes follow from the
 * 40-byte header, 4 bytes per colour and rows padded to 4 bytes.
 */
#include "dib/dib_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dib/dib_test_files.h"
#include "platform/kernel/memory.h"
#include "tests/saver_test_support.h"

namespace {

using namespace dib_testing;
using saver_testing::SaverPlatform;
using saver_testing::WriteFile;

// The bytes of a global block.
std::string BlockBytes(HGLOBAL block) {
  // A null block gives an empty string, so a failed read shows up as a failed comparison instead
  // of a crash. The length comes from GlobalSize, so zero bytes inside the block are kept.
  if (!block) return {};
  const char* p = static_cast<const char*>(GlobalLock(block));
  std::string bytes(p, GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

// A null block or one shorter than 40 bytes gives an all-zero header, which the field checks then
// report.
BITMAPINFOHEADER BlockHeader(HGLOBAL block) {
  BITMAPINFOHEADER h{};
  std::string bytes = BlockBytes(block);
  if (bytes.size() >= sizeof h) std::memcpy(&h, bytes.data(), sizeof h);
  return h;
}

// The order of the two data members matters: the platform is constructed first, and only then is
// the number of live blocks taken as the starting point.
class DibReader : public ::testing::Test {
 protected:
  // Writes `bytes` as C:\WINDOWS\name and gives its DOS path.
  std::string Put(const std::string& name, const std::string& bytes) {
    WriteFile(sp.windows() / name, bytes);
    return "C:\\WINDOWS\\" + name;
  }
  // Closes the file before returning, so the caller has only the block to free. The helper returns
  // null for a refused file, and the tests of refusals rely on that.
  HGLOBAL Header(const std::string& bytes) {
    std::string path = Put("header.bmp", bytes);
    HFILE file = _lopen(path.c_str(), READ);
    EXPECT_NE(file, HFILE_ERROR);
    HGLOBAL block = ReadDibHeader(file);
    _lclose(file);
    return block;
  }
  // The temporary path string lives until the end of the full expression, so its c_str() stays
  // valid for the whole read.
  HGLOBAL Full(const std::string& bytes) { return ReadDibFile(Put("full.bmp", bytes).c_str()); }
  // Runs after the test body, also when an ASSERT left it early, and before the members are
  // destroyed, so the count still belongs to the same platform. It also covers refused files: a
  // reader that gave null but kept a half-built block would fail here.
  void TearDown() override {
    EXPECT_EQ(platform::kernel::live_global_blocks(), m_blocksBefore) << "a block was left behind";
  }
  SaverPlatform sp;
  size_t m_blocksBefore = platform::kernel::live_global_blocks();
};

TEST_F(DibReader, FileHeaderAndHeaderlessFormsReadTheSame) {
  Info info;
  info.width = 3;
  info.height = 2;
  info.clrUsed = 4;
  // Three 8-bit pixels pad to 4 bytes a row, so two rows take 8 bytes.
  const std::string dib = InfoHeader(info) + ColorTable(4) + Pixels(8);
  const std::string expected = InfoHeader(info) + ColorTable(4) + Pixels(8);  // 40 + 16 + 8 bytes
  struct Row {
    const char* name;
    std::string file;
  };
  // An offset of 14 + 40 + 16 = 70 points exactly behind the table, and an offset of 0 must lead
  // to the same place, so all three rows expect one result.
  const Row rows[] = {
      {"headerless", dib},
      {"bfOffBits behind the table", FileHeader(14 + 40 + 16) + dib},
      {"bfOffBits 0", FileHeader(0) + dib},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HGLOBAL block = Full(row.file);
    // biSizeImage and biClrUsed hold their defaults in the block.
    std::string want = expected;
    // Offset 20 is the low byte of biSizeImage, which the file leaves at 0: 4 bytes a row times 2
    // rows is 8. biClrUsed is already 4 in the file, so no other byte differs.
    want[20] = 8;
    EXPECT_EQ(BlockBytes(block), want);
    GlobalFree(block);
  }
}

TEST_F(DibReader, GapBeforeTheOffsetIsSkipped) {
  Info info;
  info.clrUsed = 2;
  const std::string dib = InfoHeader(info) + ColorTable(2);
  // The offset is 67, five bytes behind the end of the table at 62, and those five bytes are the
  // gap text.
  const std::string file = FileHeader(14 + 40 + 8 + 5) + dib + "GAP!!" + Pixels(8);
  HGLOBAL block = Full(file);
  ASSERT_TRUE(block);
  // Pixel data starts at 40 + 2 * 4 = 48 in the block. Had the gap been read as pixels, its text
  // would appear here.
  EXPECT_EQ(BlockBytes(block).substr(48), Pixels(8));
  GlobalFree(block);
}

TEST_F(DibReader, CoreHeaderIsConvertedInPlace) {
  // 1 bit per pixel, 33 x 2: 8 bytes a row. Trailing bytes make the 40 bytes the reader needs.
  const std::string triples = std::string("\x10\x20\x30", 3) + std::string("\xA0\xB0\xC0", 3);
  const std::string pixels = Pixels(16);
  struct Row {
    const char* name;
    std::string file;
  };
  // Without a file header, 12 + 6 + 16 = 34 bytes need 6 more to reach 40. In the second row the
  // 6-byte gap already brings the part behind the file header to 40.
  const Row rows[] = {
      {"headerless", CoreHeader(33, 2, 1) + triples + pixels + std::string(6, 'x')},
      {"file header, gap to bfOffBits",
       FileHeader(14 + 12 + 6 + 6) + CoreHeader(33, 2, 1) + triples + "gapgap" + pixels},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HGLOBAL header = Header(row.file);
    ASSERT_TRUE(header);
    // The block holds the converted form: a 40-byte header and two 4-byte entries, although the
    // file has 12 bytes and two triples.
    EXPECT_EQ(GlobalSize(header), 48u);
    BITMAPINFOHEADER h = BlockHeader(header);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 33);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 1);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, 16u);
    EXPECT_EQ(h.biClrUsed, 2u);
    EXPECT_EQ(h.biClrImportant, 2u);
    // Each 3-byte entry is widened by a zero fourth byte. The string is built with an explicit
    // length, since a plain literal would end at the first zero.
    EXPECT_EQ(BlockBytes(header).substr(40), std::string("\x10\x20\x30\x00\xA0\xB0\xC0\x00", 8));
    GlobalFree(header);

    HGLOBAL full = Full(row.file);
    ASSERT_TRUE(full);
    EXPECT_EQ(BlockBytes(full).substr(48), pixels);
    GlobalFree(full);
  }
}

// The 16-bit core fields are taken as signed: 0x8001 becomes -32767 and 0xFFFF becomes -1. The 40
// bytes behind each header keep the file long enough, so that the length is not what refuses it.
TEST_F(DibReader, CoreHeaderWidthAbove32767IsNegative) {
  HGLOBAL header = Header(CoreHeader(0x8001, 2, 24) + Pixels(40));
  // A negative width makes the default size negative: refused, since it wrapped.
  EXPECT_FALSE(header);
  HGLOBAL ok = Header(CoreHeader(3, 0xFFFF, 24) + Pixels(40));
  EXPECT_FALSE(ok) << "height 0xFFFF is -1: refused as well";
}

TEST_F(DibReader, ShortFilesAtEachStage) {
  Info info;
  info.clrUsed = 4;
  const std::string dib = InfoHeader(info) + ColorTable(4) + Pixels(8);
  struct Row {
    const char* name;
    std::string file;
  };
  // Each of these stops short of the 40 bytes needed behind the optional file header; the core
  // header cases have 12 + 27 = 39.
  const Row refused[] = {
      {"empty", ""},
      {"13 bytes", dib.substr(0, 13)},
      {"file header and 39 bytes of info header", FileHeader(0) + dib.substr(0, 39)},
      {"39 bytes of info header, no file header", dib.substr(0, 39)},
      {"core header with 39 bytes to the end", CoreHeader(2, 2, 1) + std::string(27, 'x')},
      {"core header behind a file header, 39 bytes",
       FileHeader(0) + CoreHeader(2, 2, 1) + std::string(27, 'x')},
  };
  for (const Row& row : refused) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(Header(row.file));
    EXPECT_FALSE(Full(row.file));
  }

  // Ends inside the colour table: the entries the file lacks are zero.
  HGLOBAL header = Header(InfoHeader(info) + ColorTable(4).substr(0, 6));
  ASSERT_TRUE(header);
  // Six bytes are one whole entry and half of the second, so 10 of the table's 16 bytes stay zero.
  EXPECT_EQ(BlockBytes(header).substr(40), ColorTable(4).substr(0, 6) + std::string(10, '\0'));
  GlobalFree(header);

  // Ends inside the pixel data: the block is full size and its tail is zero.
  HGLOBAL full = Full(dib.substr(0, dib.size() - 3));
  ASSERT_TRUE(full);
  // Pixels start at 40 + 16 = 56. Pixels(5) equals the first five bytes of Pixels(8), because each
  // byte depends only on its index and the seed.
  EXPECT_EQ(BlockBytes(full).substr(56), Pixels(5) + std::string(3, '\0'));
  GlobalFree(full);
}

TEST_F(DibReader, HeaderSizesOtherThan12And40AreRefused) {
  // Only the size field changes; the header written is still 40 bytes. The 200 bytes behind it
  // make the file longer than even the largest size listed, so the refusal comes from the field.
  for (uint32_t size : {0u, 16u, 41u, 64u, 108u, 124u}) {
    SCOPED_TRACE(size);
    Info info;
    info.size = size;
    EXPECT_FALSE(Header(InfoHeader(info) + Pixels(200)));
  }
}

TEST_F(DibReader, SizeFieldsAreChosenByTheirLow16Bits) {
  // 0x0200000C is a core header by its low bits, but its colours were counted as an info header's
  // (none): the converted 1-bit header would count 2 and the palette read past the block.
  std::string core = CoreHeader(2, 1, 1);
  // Byte 3 is the top byte of the little-endian size field, which turns 12 into 0x0200000C.
  core[3] = 0x02;
  EXPECT_FALSE(Header(core + std::string(40, '\0')));
  // 0x00010028 is an info header by its low bits: read, with its table behind the whole size field.
  Info info;
  info.size = 0x00010028;
  info.clrUsed = 2;
  HGLOBAL block = Header(InfoHeader(info) + ColorTable(2));
  ASSERT_TRUE(block);
  // The full field counts here: 65576 bytes plus two entries is 65584, although the file itself
  // holds only 48.
  EXPECT_EQ(GlobalSize(block), 0x00010028u + 8);
  GlobalFree(block);
}

TEST_F(DibReader, ColourTableSizes) {
  struct Row {
    const char* name;
    Info info;
    size_t blockSize;
  };
  auto make = [](uint16_t bits, uint32_t clrUsed) {
    Info i;
    i.bitCount = bits;
    i.clrUsed = clrUsed;
    return i;
  };
  const Row rows[] = {
      {"24-bit without biClrUsed: no table", make(24, 0), 40},
      {"8-bit with biClrUsed 16", make(8, 16), 40 + 16 * 4},
      {"8-bit by its bit count", make(8, 0), 40 + 256 * 4},
      {"4-bit by its bit count", make(4, 0), 40 + 16 * 4},
      {"1-bit by its bit count", make(1, 0), 40 + 2 * 4},
      {"16-bit: no colours", make(16, 0), 40},
      {"24-bit with biClrUsed 5", make(24, 5), 40 + 5 * 4},
      {"16383 colours, the most the reader takes", make(8, 16383), 40 + 16383 * 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The 64 bytes stand in for the table. Tables longer than that run past the end of the file,
    // which leaves zeros and is no failure.
    HGLOBAL header = Header(InfoHeader(row.info) + Pixels(64));
    ASSERT_TRUE(header);
    EXPECT_EQ(GlobalSize(header), row.blockSize);
    // The count is worked back from the block size, for example (1064 - 40) / 4 = 256, so
    // biClrUsed must hold the default where the file gave 0.
    EXPECT_EQ(BlockHeader(header).biClrUsed, (row.blockSize - 40) / 4);
    GlobalFree(header);
  }
  // 16383 * 4 = 65532 still fits in 16 bits, while 16384 * 4 = 65536 would become 0.
  Info tooMany = make(8, 16384);
  EXPECT_FALSE(Header(InfoHeader(tooMany) + Pixels(64))) << "more colours than 16-bit table sizes hold";
  Info highBits = make(8, 0x02010000);  // its low 16 bits count no colours
  EXPECT_FALSE(Header(InfoHeader(highBits) + Pixels(64))) << "biClrUsed above 16383 in its 32 bits";
}

TEST_F(DibReader, SizesThatWrapAreRefused) {
  struct Row {
    const char* name;
    Info info;
  };
  auto make = [](int32_t w, int32_t h, uint16_t bits) {
    Info i;
    i.width = w;
    i.height = h;
    i.bitCount = bits;
    i.clrUsed = 2;
    return i;
  };
  // In the last row 0x08000001 * 32 is 0x100000020, whose low 32 bits are 32: the picture would
  // seem to need 4 bytes a row. 65536 * 65536 likewise leaves 0.
  const Row rows[] = {
      {"row bits beyond 32 bits", make(0x7FFFFFFF, 1, 24)},
      {"negative width", make(-8, 2, 8)},
      {"negative height (top-down)", make(8, -2, 8)},
      {"65536 x 65536 8-bit: 4 GiB", make(65536, 65536, 8)},
      {"width times bit count wraps to a small size", make(0x08000001, 1, 32)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(Header(InfoHeader(row.info) + ColorTable(2) + Pixels(64)));
  }
}

TEST_F(DibReader, HugeGivenImageSizeCannotGrowTheBlock) {
  Info info;
  info.clrUsed = 2;
  // Added to the 48 bytes of header and table, this wraps to 32, smaller than the header block
  // itself. The header read does not allocate by this field, so it succeeds.
  info.sizeImage = 0xFFFFFFF0u;
  const std::string file = InfoHeader(info) + ColorTable(2) + Pixels(64);
  HGLOBAL header = Header(file);
  ASSERT_TRUE(header) << "the header itself is fine";
  GlobalFree(header);
  EXPECT_FALSE(Full(file));
}

TEST_F(DibReader, AllocationFailureAtEachAllocation) {
  Info info;
  info.width = 64;
  info.height = 64;
  const std::string file = InfoHeader(info) + ColorTable(256) + Pixels(64 * 64);
  // One byte less than the 1064 that the header and 256 entries need.
  platform::kernel::set_memory_budget(40 + 1024 - 1);
  EXPECT_FALSE(Header(file)) << "no room for the header block";
  EXPECT_FALSE(Full(file));
  // Enough for the header block, but not for the 40 + 1024 + 4096 = 5160 bytes of the full one.
  // The block count in TearDown shows that the failed growth leaves nothing behind.
  platform::kernel::set_memory_budget(40 + 1024 + 100);
  HGLOBAL header = Header(file);
  EXPECT_TRUE(header) << "the header block fits";
  GlobalFree(header);
  EXPECT_FALSE(Full(file)) << "the block cannot grow to the pixel data; the header block is freed";
  platform::kernel::set_memory_budget(1ull << 30);
  HGLOBAL full = Full(file);
  EXPECT_TRUE(full);
  GlobalFree(full);
}

TEST_F(DibReader, HeaderLeavesTheFileAtThePixelData) {
  Info info;
  info.clrUsed = 2;
  const std::string dib = InfoHeader(info) + ColorTable(2);
  struct Row {
    const char* name;
    std::string file;
    LONG position;
  };
  // In the last row the table ends at 62, so the first 8 of the 16 pixel bytes serve as the gap up
  // to 70.
  const Row rows[] = {
      {"headerless: behind the table", dib + Pixels(8), 48},
      {"bfOffBits 0: behind the table", FileHeader(0) + dib + Pixels(8), 62},
      {"bfOffBits with a gap", FileHeader(70) + dib + Pixels(16), 70},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string path = Put("pos.bmp", row.file);
    HFILE file = _lopen(path.c_str(), READ);
    HGLOBAL block = ReadDibHeader(file);
    ASSERT_TRUE(block);
    // Seeking by 0 from the current position (origin 1) reports the position without moving it.
    EXPECT_EQ(_llseek(file, 0, 1), row.position);
    _lclose(file);
    GlobalFree(block);
  }
  EXPECT_FALSE(ReadDibHeader(HFILE_ERROR));
}

TEST_F(DibReader, MissingFileGivesNoBlock) {
  EXPECT_FALSE(ReadDibFile("C:\\WINDOWS\\NONE.BMP"));
}

TEST_F(DibReader, ChunkedReads) {
  const std::string bytes = Pixels(70000);
  std::string path = Put("chunks.bin", bytes);
  struct Row {
    DWORD count;
    DWORD result;
  };
  // The counts lie on both sides of the chunk size: 32769 needs a second chunk of one byte, and
  // 70000 is two full chunks and 4464 bytes. For 70001 the last chunk comes up one byte short, so
  // the result is 0.
  const Row rows[] = {{0, 0},         {1, 1},         {32768, 32768}, {32769, 32769},
                      {65536, 65536}, {70000, 70000}, {70001, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    // One byte longer than the file, so that the request for 70001 bytes still fits.
    std::string buffer(70001, '\x55');
    HFILE file = _lopen(path.c_str(), READ);
    EXPECT_EQ(ReadFileChunked(file, buffer.data(), row.count), row.result);
    _lclose(file);
    size_t got = std::min<size_t>(row.count, bytes.size());
    EXPECT_EQ(buffer.substr(0, got), bytes.substr(0, got)) << "bytes read so far stay in the buffer";
  }
}

TEST_F(DibReader, CopyDibHeaderFillsDefaultsInTheRecordOnly) {
  BITMAPINFOHEADER record{};
  // A marker value that shows whether the call wrote to the record.
  record.biSize = 0xDEAD;
  EXPECT_FALSE(CopyDibHeader(HGLOBAL(), &record));
  EXPECT_EQ(record.biSize, 0xDEADu) << "a null block leaves the record unwritten";

  struct Row {
    const char* name;
    int32_t width;
    uint16_t bits;
    DWORD expectedSize;
  };
  const Row rows[] = {
      {"33 x 3, 1 bit: 8 bytes a row", 33, 1, 24},
      {"5 x 3, 24 bits: 16 bytes a row", 5, 24, 48},
      // -33 + 31 = -2: the signed division gives 0 words a row (an unsigned shift would not).
      {"negative width, signed division", -33, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // GHND gives a movable, zero-filled block. A bare 40-byte header is enough, as no row has a
    // table or pixels to read.
    HGLOBAL block = GlobalAlloc(GHND, 40);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = row.width;
    h.biHeight = 3;
    h.biBitCount = row.bits;
    std::memcpy(GlobalLock(block), &h, sizeof h);
    GlobalUnlock(block);
    ASSERT_TRUE(CopyDibHeader(block, &record));
    EXPECT_EQ(record.biSizeImage, row.expectedSize);
    EXPECT_EQ(record.biClrUsed, row.bits == 1 ? 2u : 0u);
    EXPECT_EQ(BlockHeader(block).biSizeImage, 0u) << "the block is never changed";
    EXPECT_EQ(BlockHeader(block).biClrUsed, 0u);
    GlobalFree(block);
  }
}

}  // namespace
