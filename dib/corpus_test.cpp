// Every picture of the public BMP corpus and of our own malformed files through LoadImageFile: what
// the saver's rules accept loads and shows the same pixels in each of its encodings; everything else
// is refused with exactly one of the saver's messages; nothing crashes and no block is left.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "anim/frame_drawing.h"
#include "dib/image_loading.h"
#include "platform/gdi/surface_dc.h"
#include "platform/kernel/memory.h"
#include "tests/saver_test_support.h"

namespace {

namespace fs = std::filesystem;

// The sink is a plain function that receives just the text, so the messages are gathered in a
// global that Load empties before each file.
std::vector<std::string> g_messages;
void CollectMessage(LPCSTR text) {
  g_messages.push_back(text);
}

struct Outcome {
  bool loaded = false;
  std::string message;  // the message without the path, when refused
  platform::Surface pixels;
};

// Gives the loader a memory DC in place of a window's, and runs each file through Load, which also
// checks for leftover blocks and surplus messages.
class Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorTextSink(CollectMessage);
    Resources.windowDc = CreateCompatibleDC(HDC());
  }
  void TearDown() override {
    // Deleted before Resources is reset, since the reset drops the handle.
    DeleteDC(Resources.windowDc);
    Resources = SaverResources{};
  }
  Outcome Load(const fs::path& file) {
    g_messages.clear();
    // Counted before the load and compared after the cleanup, so a block that the loader keeps on
    // either heap shows up as a difference, on refused files too.
    size_t blocks = platform::kernel::live_global_blocks() + platform::kernel::live_local_blocks();
    HBITMAP bitmap{};
    HPALETTE palette{};
    Outcome o;
    // Success needs both a true result and a bitmap handle.
    o.loaded = LoadImageFile(file.string().c_str(), &bitmap, &palette) && bitmap;
    // Taken while the bitmap still exists, because the outcome is compared after the handle is
    // deleted.
    if (bitmap) o.pixels = *platform::gdi::bitmap_surface(bitmap);
    // A palette must not be deleted while it is selected into a DC, so the stock palette replaces
    // it first.
    SelectPalette(Resources.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    if (bitmap) DeleteObject(bitmap);
    if (palette) {
      EXPECT_TRUE(DeleteObject(palette));
    }
    EXPECT_EQ(platform::kernel::live_global_blocks() + platform::kernel::live_local_blocks(), blocks);
    EXPECT_LE(g_messages.size(), 1u);
    if (!g_messages.empty()) {
      o.message = g_messages[0];
      // Without the path, one expected text serves for every file: "Can't open file 'x.bmp'"
      // becomes "Can't open file ''".
      size_t at = o.message.find(file.string());
      if (at != std::string::npos) o.message.erase(at, file.string().size());
    }
    return o;
  }
  saver_testing::SaverPlatform sp;
};

TEST_F(Corpus, EveryFileLoadsOrIsRefusedWithOneMessage) {
  // The texts as Load leaves them, with the path cut out; hence the empty quotes and the leading
  // space.
  const std::set<std::string> messages = {"Can't open file ''", " is not a Legitimate DIB File!",
                                          "CreatePalette() Failed", "Could not load RLE!",
                                          "Could not create bitmap!"};
  std::vector<fs::path> files;
  for (const char* dir : {"g", "q", "b", "x"}) {
    fs::path d = fs::path(LARKSAV_CORPUS_DIR) / "bmpsuite" / dir;
    // A missing directory is skipped here; the count of more than 50 files below catches an absent
    // corpus.
    if (fs::exists(d))
      for (const auto& e : fs::directory_iterator(d)) files.push_back(e.path());
  }
  for (const auto& e : fs::directory_iterator(fs::path(LARKSAV_SOURCE_DIR) / "tests/data/malformed")) {
    // rfind with position 0 can match just at the start, so this is a test for the prefix "dib_".
    if (e.path().filename().string().rfind("dib_", 0) == 0) files.push_back(e.path());
  }
  ASSERT_GT(files.size(), 50u) << "the corpus is beside every checkout";
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    Outcome o = Load(f);
    if (!o.loaded && !o.message.empty()) {
      EXPECT_TRUE(messages.count(o.message)) << o.message;
    }
  }
}

// Each reference is loaded once and compared with the same picture stored run-length encoded, with
// another header or table, or top down.
TEST_F(Corpus, AcceptedEncodingsOfOnePictureShowTheSamePixels) {
  const fs::path g = fs::path(LARKSAV_CORPUS_DIR) / "bmpsuite" / "g";
  struct Row {
    const char* reference;
    std::vector<const char*> same;
  };
  const Row rows[] = {
      {"pal8.bmp", {"pal8rle.bmp", "pal8os2.bmp", "pal8-0.bmp", "pal8topdown.bmp"}},
      {"pal4.bmp", {"pal4rle.bmp"}},
      {"rgb24.bmp", {"rgb24pal.bmp"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reference);
    Outcome ref = Load(g / row.reference);
    ASSERT_TRUE(ref.loaded) << ref.message;
    // The known size of 127 by 64 is checked first, so that two equally wrong pictures cannot pass
    // by matching each other.
    EXPECT_EQ(ref.pixels.width, 127);
    EXPECT_EQ(ref.pixels.height, 64);
    for (const char* other : row.same) {
      SCOPED_TRACE(other);
      Outcome o = Load(g / other);
      ASSERT_TRUE(o.loaded) << o.message;
      EXPECT_TRUE(o.pixels.same_pixels(ref.pixels));
    }
  }
}

// One row for each way of being refused. ReadDibHeader accepts header sizes 12 and 40 alone, so
// 108 and 124 fail there. For 16 and 32 bits a zero biClrUsed gives a colour count of 0, which
// leaves no entries for a palette.
TEST_F(Corpus, WhatTheSaversRulesRefuse) {
  const fs::path g = fs::path(LARKSAV_CORPUS_DIR) / "bmpsuite" / "g";
  struct Row {
    const char* file;
    const char* message;
  };
  const Row rows[] = {
      {"pal8v4.bmp", " is not a Legitimate DIB File!"},  // 108-byte header
      {"pal8v5.bmp", " is not a Legitimate DIB File!"},  // 124-byte header
      {"rgb16.bmp", "CreatePalette() Failed"},          {"rgb32.bmp", "CreatePalette() Failed"},
      {"rgb16-565pal.bmp", "Could not create bitmap!"},  // bit fields: a palette, but no conversion
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    Outcome o = Load(g / row.file);
    EXPECT_FALSE(o.loaded);
    EXPECT_EQ(o.message, row.message);
  }
}

}  // namespace
