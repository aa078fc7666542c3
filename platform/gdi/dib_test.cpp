// DIB conversion: the corpus's good files against a plain decoder written here, its bad and doubtful
// files never crashing, and the RLE and row edge cases as a table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/gdi/gdi_test_support.h"
#include "platform/gdi/surface_dc.h"

using platform::gdi::testing::TestPlatform;

namespace {

// The tests read the files in /g pixel for pixel against ReferenceBmp, and those in /b and /q just
// to see that converting them does not crash.
const std::string kBmpSuite = std::string(LARKSAV_CORPUS_DIR) + "/bmpsuite";

// Binary mode keeps the bytes as they lie on disk. A file that cannot be opened gives an empty
// vector, which the callers notice by its size.
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Little-endian read from any alignment. The top byte is made unsigned before its shift, because a
// value of 0x80 or more would otherwise move into the sign bit of an int.
uint32_t rd32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// A plain reader of well-formed BMP files, pixel by pixel, for comparison.
struct ReferenceBmp {
  std::vector<uint8_t> file;
  // Stays all zero when the file is too short to hold a header.
  BITMAPINFOHEADER h{};
  uint32_t offbits = 0;
  std::vector<int> rle;  // decoded indices for RLE files, top row first; -1 where nothing was drawn

  explicit ReferenceBmp(const std::string& path) : file(read_file(path)) {
    // 54 is the 14-byte file header plus the 40 bytes of `h`. The pixel data's offset is at byte
    // 10 and the info header starts at byte 14. RLE data is decoded at once, as a pixel's place in
    // it is known only after everything before it has been read.
    if (file.size() < 54) return;
    offbits = rd32(&file[10]);
    std::memcpy(&h, &file[14], sizeof h);
    if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) decode_rle();
  }
  int height() const { return h.biHeight < 0 ? -h.biHeight : h.biHeight; }
  // A biClrUsed of 0 means the full table, for example 16 entries at 4 bits. Indices past the
  // table, and the -1 of undrawn RLE pixels, give black, as the converter does. Entries are stored
  // blue first, so the bytes 10 20 30 (hex) become 0x302010.
  uint32_t color(int index) const {
    int n = h.biClrUsed ? static_cast<int>(h.biClrUsed) : (1 << h.biBitCount);
    if (index < 0 || index >= n) return 0;
    const uint8_t* q = &file[14 + h.biSize + 4 * index];
    return (q[2] << 16) | (q[1] << 8) | q[0];
  }
  void decode_rle() {
    const int w = h.biWidth, ht = height();
    rle.assign(static_cast<size_t>(w) * ht, -1);
    size_t i = offbits;
    int x = 0, line = 0;
    auto put = [&](int v) {
      if (x < w && line < ht) rle[static_cast<size_t>(ht - 1 - line) * w + x] = v;
      ++x;
    };
    // Each step needs a whole pair of bytes: a count and a value, or a 0 and an escape code.
    while (i + 1 < file.size() && line < ht) {
      int a = file[i], b = file[i + 1];
      i += 2;
      if (a > 0) {
        // A run repeats one byte. At 4 bits its two nibbles alternate, high one first: 5, 0x12
        // gives 1 2 1 2 1.
        for (int k = 0; k < a; ++k) put(h.biBitCount == 4 ? ((k % 2) ? (b & 15) : (b >> 4)) : b);
      } else if (b == 0) {
        x = 0;
        ++line;
      } else if (b == 1) {
        break;
      } else if (b == 2) {
        // A delta moves the pen right and up by the next two bytes, drawing nothing.
        x += file[i];
        line += file[i + 1];
        i += 2;
      } else {
        // An absolute block of b pixels, padded to an even number of bytes. At 4 bits b = 5 takes
        // 3 bytes and 1 of padding; at 8 bits b = 3 also takes 3 and 1.
        int bytes = h.biBitCount == 4 ? (b + 1) / 2 : b;
        for (int k = 0; k < b; ++k)
          put(h.biBitCount == 4 ? ((k % 2) ? (file[i + k / 2] & 15) : (file[i + k / 2] >> 4)) : file[i + k]);
        i += bytes + (bytes % 2);
      }
    }
  }
  // The pixel at (x, y), y counted from the top.
  uint32_t pixel(int x, int y) const {
    // RLE indices are already top row first, so y needs no flipping here.
    if (!rle.empty()) return color(rle[static_cast<size_t>(y) * h.biWidth + x]);
    // Rows are padded to 32 bits: a width of 125 at 8 bits is 1000 bits, which rounds up to 1024
    // bits or 128 bytes.
    size_t stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    // A negative biHeight marks a top-down file. Otherwise the first row stored is the bottom one,
    // so y = 0 reads the last row.
    int row = h.biHeight < 0 ? y : height() - 1 - y;
    const uint8_t* p = &file[offbits + stride * row];
    if (h.biBitCount == 24) return (p[3 * x + 2] << 16) | (p[3 * x + 1] << 8) | p[3 * x];
    int bit = x * h.biBitCount;
    // The leftmost pixel sits in the highest bits of its byte. At 1 bit, x = 9 is in byte 1 and is
    // shifted down by 8 - 1 - 1 = 6; at 4 bits, x = 3 is in byte 1 with a shift of 0, the low
    // nibble.
    int v = (p[bit / 8] >> (8 - h.biBitCount - bit % 8)) & ((1 << h.biBitCount) - 1);
    return color(v);
  }
};

// Converts a corpus file as the saver hands it over: header, colour table and pixel data, with the
// pixel data's length set to what the file holds.
HBITMAP convert_file(const std::vector<uint8_t>& file) {
  // 18 bytes cover the data offset at byte 10 and the header's biSize at byte 14.
  if (file.size() < 14 + 4) return HBITMAP();
  // Room for a 40-byte header and 256 colours of 4 bytes. What a short file does not fill stays
  // zero.
  std::vector<uint8_t> info(40 + 1024, 0);
  std::copy(file.begin() + 14, file.begin() + std::min<size_t>(file.size(), 14 + info.size()), info.begin());
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  // Clamped so that an offset beyond the file leaves an empty range instead of an iterator past
  // the end.
  size_t off = std::min<size_t>(rd32(&file[10]), file.size());
  std::vector<uint8_t> bits(file.begin() + off, file.end());
  // An empty vector may have a null data(), and a biSizeImage of 0 would ask for the computed size
  // of the rows instead of a limit. One zero byte avoids both.
  if (bits.empty()) bits.push_back(0);
  // Replaces the file's own figure, so it must come after the header has been copied in.
  header->biSizeImage = static_cast<DWORD>(bits.size());
  return CreateDIBitmap(HDC(), header, CBM_INIT, bits.data(), reinterpret_cast<BITMAPINFO*>(info.data()),
                        DIB_RGB_COLORS);
}

TEST(GdiDib, CorpusGoodFilesConvertPixelForPixel) {
  TestPlatform tp;
  struct Row {
    const char* file;
    // False where CreateDIBitmap must refuse the file and return an empty handle.
    bool converts;
  } rows[] = {
      {"pal1.bmp", true},     {"pal1bg.bmp", true},        {"pal1wb.bmp", true},   {"pal4.bmp", true},
      {"pal4gs.bmp", true},   {"pal4rle.bmp", true},       {"pal8-0.bmp", true},   {"pal8.bmp", true},
      {"pal8gs.bmp", true},   {"pal8nonsquare.bmp", true}, {"pal8rle.bmp", true},  {"pal8topdown.bmp", true},
      {"pal8w124.bmp", true}, {"pal8w125.bmp", true},      {"pal8w126.bmp", true}, {"rgb24.bmp", true},
      {"rgb24pal.bmp", true}, {"pal8os2.bmp", false},      {"pal8v4.bmp", false},  {"pal8v5.bmp", false},
      {"rgb16.bmp", false},   {"rgb16-565.bmp", false},    {"rgb32.bmp", false},   {"rgb32bf.bmp", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    ReferenceBmp ref(kBmpSuite + "/g/" + r.file);
    ASSERT_GT(ref.file.size(), 54u) << "corpus file missing";
    HBITMAP bm = convert_file(ref.file);
    ASSERT_EQ(static_cast<bool>(bm), r.converts);
    if (!bm) continue;
    platform::Surface* s = platform::gdi::bitmap_surface(bm);
    ASSERT_EQ(s->width, ref.h.biWidth);
    ASSERT_EQ(s->height, ref.height());
    // Counts every differing pixel but prints only the first three, so one broken row does not
    // flood the log.
    int wrong = 0;
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x)
        if (s->at(x, y) != ref.pixel(x, y) && wrong++ < 3)
          ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << s->at(x, y) << " want "
                        << ref.pixel(x, y);
    EXPECT_EQ(wrong, 0);
    DeleteObject(bm);
  }
}

TEST(GdiDib, CorpusBadAndDoubtfulFilesNeverCrash) {
  TestPlatform tp;
  // Only these must be refused. The other files may convert or not, as long as nothing crashes.
  const char* refused[] = {"badbitcount.bmp", "badheadersize.bmp", "badplanes.bmp", "badwidth.bmp",
                           "reallybig.bmp",   "rletopdown.bmp",    "rgb16-880.bmp"};
  int files = 0;
  for (const char* folder : {"/b", "/q"}) {
    for (const auto& entry : std::filesystem::directory_iterator(kBmpSuite + folder)) {
      std::string name = entry.path().filename().string();
      SCOPED_TRACE(name);
      std::vector<uint8_t> file = read_file(entry.path().string());
      HBITMAP bm = convert_file(file);
      ++files;
      bool must_refuse = std::find_if(std::begin(refused), std::end(refused),
                                      [&](const char* n) { return name == n; }) != std::end(refused);
      if (must_refuse) {
        EXPECT_FALSE(bm);
      }
      DeleteObject(bm);
    }
  }
  // Keeps the test from passing on a corpus that is nearly empty.
  EXPECT_GT(files, 50);
}

// An inline DIB: a header and 16 colours, colour i being 0x4080ii (so that black is no colour of it).
struct TestDib {
  // The header must come first with the colours right behind it and nothing between or before
  // them, because info() hands out the whole struct as a BITMAPINFO.
  BITMAPINFOHEADER h{};
  RGBQUAD colors[16]{};
  // `used` is the number of colours the header admits to, though 16 are always filled in. A row
  // that passes 4 makes index 4 and up fall outside the table.
  TestDib(int width, int height, int bits, DWORD compression, DWORD used = 16) {
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = compression;
    h.biClrUsed = used;
    // RGBQUAD is blue, green, red, so the index lands in the low byte of the device pixel.
    for (int i = 0; i < 16; ++i) colors[i] = RGBQUAD{BYTE(i), 0x80, 0x40, 0};
  }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};
// The device pixel expected for TestDib's colour i, for i from 0 to 15: c(5) is 0x408005.
constexpr uint32_t c(int i) {
  return 0x408000u | static_cast<uint32_t>(i);
}
constexpr uint32_t K = 0;  // black: nothing drawn there

// Where a row's pixel data lies when CreateDIBitmap reads it.
enum class Place {
  Buffer,       // a host buffer of exactly its size
  Block,        // a global memory block of exactly its size
  AfterHeader,  // one global block holding the header, the colour table and then the data
};

TEST(GdiDib, ConversionEdgeCases) {
  TestPlatform tp;
  struct Row {
    const char* name;
    int width, height, bits;
    DWORD compression;
    // Bottom line first unless the height is negative. In the first row, 2 1 and 2 2 fill the
    // bottom line with 1 1 2 2, 0 0 ends it, 4 3 fills the line above and 0 1 ends the picture. In
    // the delta row, 1 1 leaves x at 1, and 0 2 2 1 moves it to x = 3 one line up, where 1 9
    // draws.
    std::vector<uint8_t> data;
    // Smaller than the data, it cuts the data short; larger, it claims more than the block holds.
    DWORD size_image;                         // 0: the data's size
    std::vector<std::vector<uint32_t>> want;  // top row first
    DWORD used = 16;
    Place place = Place::Buffer;
  } rows[] = {
      {"RLE8 runs and end of line",
       4,
       2,
       8,
       BI_RLE8,
       {2, 1, 2, 2, 0, 0, 4, 3, 0, 1},
       0,
       {{c(3), c(3), c(3), c(3)}, {c(1), c(1), c(2), c(2)}}},
      {"RLE8 absolute run with padding",
       4,
       2,
       8,
       BI_RLE8,
       {0, 3, 5, 6, 7, 0, 1, 8, 0, 1},
       0,
       {{K, K, K, K}, {c(5), c(6), c(7), c(8)}}},
      {"RLE8 delta", 4, 2, 8, BI_RLE8, {1, 1, 0, 2, 2, 1, 1, 9, 0, 1}, 0, {{K, K, K, c(9)}, {c(1), K, K, K}}},
      // Runs and absolute blocks past the line's end are clipped, and decoding goes on.
      {"RLE8 run past the line is clipped",
       4,
       2,
       8,
       BI_RLE8,
       {6, 1, 1, 2, 0, 0, 4, 3, 0, 1},
       0,
       {{c(3), c(3), c(3), c(3)}, {c(1), c(1), c(1), c(1)}}},
      {"RLE8 rows coded with their padding",
       2,
       2,
       8,
       BI_RLE8,
       {2, 1, 2, 0, 0, 0, 1, 3, 1, 4, 2, 0, 0, 0, 0, 1},
       0,
       {{c(3), c(4)}, {c(1), c(1)}}},
      {"RLE8 one pixel wide", 1, 2, 8, BI_RLE8, {0, 3, 1, 2, 3, 0, 0, 0, 2, 4, 0, 1}, 0, {{c(4)}, {c(1)}}},
      {"RLE8 delta after a clipped run",
       4,
       3,
       8,
       BI_RLE8,
       {6, 1, 0, 2, 0, 1, 0, 0, 2, 5, 0, 1},
       0,
       {{c(5), c(5), K, K}, {K, K, K, K}, {c(1), c(1), c(1), c(1)}}},
      {"RLE8 delta out of the picture stops",
       4,
       2,
       8,
       BI_RLE8,
       {1, 1, 0, 2, 9, 0, 1, 2},
       0,
       {{K, K, K, K}, {c(1), K, K, K}}},
      {"RLE8 delta past the last line",
       4,
       2,
       8,
       BI_RLE8,
       {0, 2, 0, 5, 1, 1},
       0,
       {{K, K, K, K}, {K, K, K, K}}},
      {"RLE8 truncated by biSizeImage",
       4,
       2,
       8,
       BI_RLE8,
       {2, 1, 2, 2},
       3,
       {{K, K, K, K}, {c(1), c(1), K, K}}},
      {"RLE8 absolute run past the data", 4, 2, 8, BI_RLE8, {0, 4, 1, 2}, 0, {{K, K, K, K}, {K, K, K, K}}},
      {"RLE8 absolute run past the line is clipped",
       4,
       2,
       8,
       BI_RLE8,
       {0, 6, 1, 2, 3, 4, 5, 6, 2, 7, 0, 0, 2, 8, 0, 1},
       0,
       {{c(8), c(8), K, K}, {c(1), c(2), c(3), c(4)}}},
      {"RLE8 index past the table is black",
       4,
       1,
       8,
       BI_RLE8,
       {2, 200, 2, 3, 0, 1},
       0,
       {{K, K, c(3), c(3)}},
       4},
      {"RLE8 end of bitmap", 4, 1, 8, BI_RLE8, {1, 1, 0, 1, 1, 2}, 0, {{c(1), K, K, K}}},
      {"RLE4 run alternates nibbles", 5, 1, 4, BI_RLE4, {5, 0x12, 0, 1}, 0, {{c(1), c(2), c(1), c(2), c(1)}}},
      {"RLE4 absolute run",
       5,
       1,
       4,
       BI_RLE4,
       {0, 3, 0x34, 0x50, 2, 0x66, 0, 1},
       0,
       {{c(3), c(4), c(5), c(6), c(6)}}},
      {"RLE4 absolute run with padding",
       5,
       1,
       4,
       BI_RLE4,
       {0, 5, 0x12, 0x34, 0x50, 0, 0, 1},
       0,
       {{c(1), c(2), c(3), c(4), c(5)}}},
      {"RLE4 run past the line is clipped",
       3,
       2,
       4,
       BI_RLE4,
       {7, 0x12, 1, 0x55, 0, 0, 8, 0x34, 0, 1},
       0,
       {{c(3), c(4), c(3)}, {c(1), c(2), c(1)}}},
      {"RLE4 absolute run past the line is clipped",
       3,
       2,
       4,
       BI_RLE4,
       {0, 5, 0x12, 0x34, 0x50, 0, 2, 0x77, 0, 0, 0, 4, 0x9A, 0xBC, 0, 1},
       0,
       {{c(9), c(10), c(11)}, {c(1), c(2), c(3)}}},
      {"RLE4 one pixel wide", 1, 2, 4, BI_RLE4, {2, 0x12, 0, 0, 0, 3, 0x45, 0x60, 0, 1}, 0, {{c(4)}, {c(1)}}},
      {"8-bit rows past the data stay black",
       4,
       3,
       8,
       BI_RGB,
       {1, 2, 3, 4},
       4,
       {{K, K, K, K}, {K, K, K, K}, {c(1), c(2), c(3), c(4)}}},
      {"8-bit part of a row is not read",
       4,
       2,
       8,
       BI_RGB,
       {1, 2, 3, 4, 5, 6},
       6,
       {{K, K, K, K}, {c(1), c(2), c(3), c(4)}}},
      {"1-bit",
       10,
       1,
       1,
       BI_RGB,
       {0xA0, 0x40, 0, 0},
       0,
       {{c(1), c(0), c(1), c(0), c(0), c(0), c(0), c(0), c(0), c(1)}},
       2},
      {"4-bit odd width", 3, 1, 4, BI_RGB, {0x12, 0x30, 0, 0}, 0, {{c(1), c(2), c(3)}}},
      {"8-bit index past the table is black", 2, 1, 8, BI_RGB, {1, 9, 0, 0}, 0, {{c(1), K}}, 4},
      {"24-bit", 2, 1, 24, BI_RGB, {1, 2, 3, 4, 5, 6, 0, 0}, 0, {{0x030201, 0x060504}}, 0},
      {"top-down 8-bit", 2, -2, 8, BI_RGB, {1, 2, 0, 0, 3, 4, 0, 0}, 0, {{c(1), c(2)}, {c(3), c(4)}}},
      // A header that claims more data than the block holding it: the block's end bounds the read.
      {"8-bit rows past the block stay black",
       4,
       3,
       8,
       BI_RGB,
       {1, 2, 3, 4},
       12,
       {{K, K, K, K}, {K, K, K, K}, {c(1), c(2), c(3), c(4)}},
       16,
       Place::Block},
      {"RLE8 runs past the block are not read",
       4,
       1,
       8,
       BI_RLE8,
       {2, 1},
       64,
       {{c(1), c(1), K, K}},
       16,
       Place::Block},
      {"8-bit data ending with its block",
       4,
       2,
       8,
       BI_RGB,
       {1, 2, 3, 4},
       8,
       {{K, K, K, K}, {c(1), c(2), c(3), c(4)}},
       16,
       Place::AfterHeader},
      {"no data after the header's block", 4, 1, 8, BI_RGB, {}, 4, {{K, K, K, K}}, 16, Place::AfterHeader},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TestDib dib(r.width, r.height, r.bits, r.compression, r.used);
    // The data lives in a buffer or block of exactly its size, so a read past it is caught by ASan.
    std::vector<uint8_t> data(r.data);
    // Comes out above 0 for each row of the table, so the length is always the one stated and not
    // computed from the picture's size.
    dib.h.biSizeImage = r.size_image ? r.size_image : static_cast<DWORD>(data.size());
    const BITMAPINFO* info = dib.info();
    const void* bits = data.data();
    HGLOBAL block{};
    if (r.place != Place::Buffer) {
      // For AfterHeader the data follows the whole TestDib, which is the header and its 16
      // colours.
      const size_t head = r.place == Place::AfterHeader ? sizeof dib : 0;
      // The minimum of 1 keeps the request from being zero bytes when there is neither header nor
      // data.
      block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(std::max<size_t>(head + data.size(), 1)));
      auto* p = static_cast<uint8_t*>(GlobalLock(block));
      ASSERT_TRUE(p);
      if (head) std::memcpy(p, &dib, head);
      if (!data.empty()) std::memcpy(p + head, data.data(), data.size());
      // The header and colours are then read from the block too, not from `dib`.
      if (head) info = reinterpret_cast<const BITMAPINFO*>(p);
      // With no data after the header this is the very end of the block, where not one byte may be
      // read.
      bits = p + head;
    }
    HBITMAP bm = CreateDIBitmap(HDC(), &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    // Freed before the pixels are compared, so the bitmap has to hold its own converted pixels by
    // then.
    if (block) {
      GlobalUnlock(block);
      GlobalFree(block);
    }
    // Damaged or short pixel data is no reason to refuse: the bitmap is made, and what the data
    // does not reach is black.
    ASSERT_TRUE(bm);
    platform::Surface* s = platform::gdi::bitmap_surface(bm);
    // Also keeps want[y] within bounds below. A height of -2 must give a surface 2 rows high.
    ASSERT_EQ(s->height, static_cast<int>(r.want.size()));
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x) EXPECT_EQ(s->at(x, y), r.want[y][x]) << "at " << x << "," << y;
    DeleteObject(bm);
  }
}

TEST(GdiDib, RefusesWhatItCannotRead) {
  TestPlatform tp;
  struct Row {
    const char* name;
    // These defaults describe a plain 4 by 4 picture of 8 bits, so each row spells out the fields
    // up to the one that makes it unacceptable.
    DWORD size = 40;
    LONG width = 4, height = 4;
    WORD planes = 1, bits = 8;
    DWORD compression = BI_RGB;
  } rows[] = {
      {"core header size", 12},
      {"v4 header size", 108},
      {"16 bits", 40, 4, 4, 1, 16},
      {"32 bits", 40, 4, 4, 1, 32},
      {"2 bits", 40, 4, 4, 1, 2},
      {"bit fields", 40, 4, 4, 1, 16, 3},
      {"RLE8 of 4 bits", 40, 4, 4, 1, 4, BI_RLE8},
      {"RLE4 of 8 bits", 40, 4, 4, 1, 8, BI_RLE4},
      {"top-down RLE", 40, 4, -4, 1, 8, BI_RLE8},
      {"zero width", 40, 0, 4},
      {"negative width", 40, -4, 4},
      {"zero height", 40, 4, 0},
      {"too wide", 40, 40000, 1},
      {"product over the memory cap", 40, 30000, 30000},
      {"two planes", 40, 4, 4, 2},
  };
  // Enough for 4 by 4 pixels even at 32 bits (4 * 4 * 4 bytes), so the small pictures are not
  // short of data.
  std::vector<uint8_t> bits(64, 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TestDib dib(4, 4, 8, BI_RGB);
    dib.h.biSize = r.size;
    dib.h.biWidth = r.width;
    dib.h.biHeight = r.height;
    dib.h.biPlanes = r.planes;
    dib.h.biBitCount = r.bits;
    dib.h.biCompression = r.compression;
    dib.h.biSizeImage = static_cast<DWORD>(bits.size());
    EXPECT_FALSE(CreateDIBitmap(HDC(), &dib.h, CBM_INIT, bits.data(), dib.info(), DIB_RGB_COLORS));
  }
  // A missing header is refused as well.
  EXPECT_FALSE(CreateDIBitmap(HDC(), nullptr, 0, nullptr, nullptr, 0));
}

TEST(GdiDib, WithoutInitTheBitmapIsBlackAndSetDibitsFillsLines) {
  TestPlatform tp;
  TestDib dib(4, 3, 8, BI_RGB);
  // Without CBM_INIT no pixel data or colour table is needed; the header alone gives the size.
  HBITMAP bm = CreateDIBitmap(HDC(), &dib.h, 0, nullptr, nullptr, DIB_RGB_COLORS);
  ASSERT_TRUE(bm);
  platform::Surface* s = platform::gdi::bitmap_surface(bm);
  EXPECT_EQ(s->at(0, 0), K);
  // Line 1 of a bottom-up DIB of three lines is the middle row.
  std::vector<uint8_t> line{5, 6, 7, 8};
  EXPECT_EQ(SetDIBits(HDC(), bm, 1, 1, line.data(), dib.info(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(s->at(0, 1), c(5));
  EXPECT_EQ(s->at(3, 1), c(8));
  // The rows above and below must be left alone.
  EXPECT_EQ(s->at(0, 0), K);
  EXPECT_EQ(s->at(0, 2), K);
  DeleteObject(bm);
}

TEST(GdiDib, PaletteIndexTableGoesThroughTheDcPalette) {
  TestPlatform tp;
  // LOGPALETTE already includes one entry, so two more make the three used here. A byte array has
  // no alignment of its own, hence the alignas.
  alignas(LOGPALETTE) uint8_t buf[sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY)];
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf);
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  // No index refers to this entry, so its colour would show up only if the table were read
  // wrongly.
  lp->palPalEntry[0] = {1, 2, 3, 0};
  lp->palPalEntry[1] = {0x11, 0x22, 0x33, 0};
  lp->palPalEntry[2] = {0x44, 0x55, 0x66, 0};
  HPALETTE pal = CreatePalette(lp);
  HDC dc = CreateCompatibleDC(HDC());
  // The palette must be selected before CreateDIBitmap is called, as the colour table is looked up
  // through the DC given there.
  SelectPalette(dc, pal, FALSE);
  struct {
    BITMAPINFOHEADER h;
    // With DIB_PAL_COLORS the table holds 16-bit palette indices in place of RGBQUADs, directly
    // behind the header.
    WORD indices[2];
  } info{};
  // Only the header is taken; its biClrUsed of 2 matches the two indices.
  info.h = TestDib(2, 1, 1, BI_RGB, 2).h;
  // The indices differ from their positions where it matters: colour 0 goes to palette entry 2, or
  // 0x445566, and colour 1 to entry 1, or 0x112233.
  info.indices[0] = 2;
  info.indices[1] = 1;
  std::vector<uint8_t> bits{0x40, 0, 0, 0};  // pixel 0 is index 0, pixel 1 index 1
  HBITMAP bm = CreateDIBitmap(dc, &info.h, CBM_INIT, bits.data(), reinterpret_cast<BITMAPINFO*>(&info),
                              DIB_PAL_COLORS);
  ASSERT_TRUE(bm);
  platform::Surface* s = platform::gdi::bitmap_surface(bm);
  EXPECT_EQ(s->at(0, 0), 0x445566u);
  EXPECT_EQ(s->at(1, 0), 0x112233u);
  DeleteObject(bm);
  DeleteDC(dc);
  // Deleted last, since it stays selected in the DC until that is gone.
  DeleteObject(pal);
}

}  // namespace
