/*
 * Runs larksav::dib_tool::run in process, with string streams for its output and a fresh temporary
 * directory as drive C, and checks exit codes, messages and pixels. DibTool covers loading, the
 * printed header, the PNG output and the command line. DibConversion adds a round trip: a picture
 * is converted with --dib, the bytes written are kept for inspection, and the new file is loaded
 * again through --png so that its pixels can be compared. Run empties both streams first, so a
 * test must read or save their text before the next call.
 */
#include "apps/larksav-dib/dib_tool.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dib/dib_test_files.h"
#include "platform/core/surface.h"
#include "platform/gdi/png_writer.h"
#include "tests/host_process.h"

namespace {

using namespace dib_testing;
namespace fs = std::filesystem;

class DibTool : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place, so it needs the writable string, and root is set only
  // after it succeeded. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "larksav-dib-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::create_directories(root / "WINDOWS");
  }
  // The error_code overload keeps a failed removal from throwing out of the teardown.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Put(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before a later Run opens it.
    std::ofstream(root / "WINDOWS" / name, std::ios::binary) << bytes;
  }
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    // The option goes in front of the test's own words. The default drive passed below is empty,
    // so drive C comes from this option alone.
    args.insert(args.begin(), {"--drive-c", root.string()});
    return larksav::dib_tool::run(args, "", out, err);
  }
  // 2 x 2, 8 bits: bottom row entries 1, 2; top row 3, 4 (ColorTable: blue i, green 2i, red 3i).
  static std::string Small() {
    Info info;
    info.width = 2;
    info.height = 2;
    // The table has eight entries although the pixels use only 1 to 4, so tests can tell the
    // table's size from the colours in use.
    info.clrUsed = 8;
    // Each row is two index bytes padded to four. The explicit length 8 matters: without it the
    // string would end at the first zero byte.
    return FileHeader(0) + InfoHeader(info) + ColorTable(8) +
           std::string("\x01\x02\x00\x00\x03\x04\x00\x00", 8);
  }
  fs::path root;
  std::ostringstream out, err;
};

TEST_F(DibTool, RefusedPicturesGiveTheSaversMessage) {
  Put("NOTES.TXT", std::string(100, 'x'));
  struct Row {
    const char* file;
    const char* message;
  };
  // A file that is missing gives the saver's message alone; one that exists but has no known
  // picture format gets a second line from the tool.
  const Row rows[] = {
      {"C:\\WINDOWS\\NONE.BMP", "Can't open file 'C:\\WINDOWS\\NONE.BMP'\n"},
      {"C:\\WINDOWS\\NOTES.TXT",
       "C:\\WINDOWS\\NOTES.TXT is not a Legitimate DIB File!\n"
       "larksav-dib: C:\\WINDOWS\\NOTES.TXT is no picture larksav-dib can read\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    EXPECT_EQ(Run({row.file}), 1);
    EXPECT_EQ(err.str(), row.message);
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(DibTool, SummaryLine) {
  Put("SMALL.BMP", Small());
  EXPECT_EQ(Run({"C:\\WINDOWS\\SMALL.BMP"}), 0) << err.str();
  EXPECT_EQ(out.str(), "C:\\WINDOWS\\SMALL.BMP: 2 x 2, 8 bits per pixel, BI_RGB, 8 colours\n");
}

TEST_F(DibTool, HeaderPrintsTheBlockAndThePalette) {
  Put("SMALL.BMP", Small());
  ASSERT_EQ(Run({"C:\\WINDOWS\\SMALL.BMP", "--header"}), 0) << err.str();
  const std::string text = out.str();
  // 72 is the 40-byte header plus 8 table entries of 4 bytes; biSizeImage 8 is two padded rows of
  // 4. Entry 3 is stored blue first (3 6 9) but the palette prints it red first, as #090603.
  for (const char* expected :
       {"header block: 72 bytes", "biWidth 2\n", "biSizeImage 8\n", "biClrUsed 8\n",
        "colour table: 8 entries", "  3: 3 6 9 153\n", "palette: 8 entries", "  3: #090603\n"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
  }
}

TEST_F(DibTool, PngHoldsTheDeviceBitmap) {
  Put("SMALL.BMP", Small());
  std::string png = (root / "out.png").string();
  ASSERT_EQ(Run({"C:\\WINDOWS\\SMALL.BMP", "--png", png}), 0) << err.str();
  platform::Result<platform::Surface> s = platform::gdi::read_png(png);
  ASSERT_TRUE(s) << s.error();
  ASSERT_EQ(s->width, 2);
  // Surface rows count from the top, DIB rows from the bottom. So (0, 1) is the first pixel
  // stored, entry 1: blue 1, green 2, red 3. Below, (1, 0) is the last, entry 4: red 12, green 8,
  // blue 4.
  EXPECT_EQ(s->at(0, 1), 0x030201u);
  EXPECT_EQ(s->at(1, 0), 0x0C0804u);
}

TEST_F(DibTool, BadCommandLines) {
  // In order: no file, an option without its value, two files, an unknown option, --size without
  // --dib, a zero side, a side above the limit of 32767, a size without its height, and --dib
  // together with --header. None of these files is created, so exit code 2 instead of 1 shows that
  // the command line is judged before any file is loaded.
  for (std::vector<std::string> args : {std::vector<std::string>{},
                                        {"--png"},
                                        {"a.bmp", "b.bmp"},
                                        {"--frob", "a"},
                                        {"a.png", "--size", "9x9"},
                                        {"a.png", "--dib", "b.bmp", "--size", "0x9"},
                                        {"a.png", "--dib", "b.bmp", "--size", "40000x9"},
                                        {"a.png", "--dib", "b.bmp", "--size", "9"},
                                        {"a.png", "--dib", "b.bmp", "--header"}}) {
    SCOPED_TRACE(args.size());
    // These cases bypass Run, which would add --drive-c to the empty command line, so the streams
    // are emptied by hand.
    out.str("");
    err.str("");
    EXPECT_EQ(larksav::dib_tool::run(args, root.string(), out, err), 2);
    EXPECT_NE(err.str().find("usage: larksav-dib"), std::string::npos);
  }
}

TEST_F(DibTool, HelpAndVersionAnswerOnStandardOutput) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(Run({option}), 0);
    EXPECT_EQ(err.str(), "");
    // option[2] is the first letter after the two dashes, which tells --help from --version.
    EXPECT_NE(out.str().find(option[2] == 'h' ? "usage: larksav-dib" : "larksav-dib 1."), std::string::npos)
        << out.str();
  }
}

// What the saver draws from `file` (through --png), or an empty surface when it refuses it.
class DibConversion : public DibTool {
 protected:
  platform::Surface Drawn(const std::string& file) {
    const std::string png = (root / "drawn.png").string();
    // A refusal must return before read_png, or a drawn.png left by an earlier call in the same
    // test would be taken for this picture.
    if (Run({file, "--png", png}) != 0) return {};
    platform::Result<platform::Surface> s = platform::gdi::read_png(png);
    return s ? *s : platform::Surface{};
  }
  // --dib, then what the saver draws from the result.
  platform::Surface Converted(const std::string& file, std::vector<std::string> more = {}) {
    const std::string dib = (root / "out.bmp").string();
    std::vector<std::string> args{file, "--dib", dib};
    args.insert(args.end(), more.begin(), more.end());
    if (Run(args) != 0) {
      // ASSERT macros return void and cannot be used in a function with a result, hence
      // ADD_FAILURE and an empty surface. `summary` and `written` then keep the values of the
      // conversion before.
      ADD_FAILURE() << err.str();
      return {};
    }
    // Saved now because Drawn calls Run again, which empties `out`.
    summary = out.str();
    std::ifstream in(dib, std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(in), {});
    return Drawn(dib);
  }
  // Reads a little-endian number of up to 4 bytes at offset `at` of the converted file: 28 00 00
  // 00 gives 40. The uint8_t cast keeps a byte of 0x80 or more from being sign-extended over the
  // higher ones, and at() throws when the file is too short.
  uint32_t Field(size_t at, size_t width) const {
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= uint32_t(uint8_t(written.at(at + i))) << (8 * i);
    return v;
  }
  // A PNG of `w` x `h` RGBA pixels (0xAARRGGBB), written by libpng.
  std::string Png(const std::string& name, int w, int h, const std::vector<uint32_t>& argb) {
    // libpng wants the bytes as red, green, blue, alpha, so 0x80FF4020 becomes FF 40 20 80. `argb`
    // must hold w * h pixels, as libpng reads that many.
    std::vector<uint8_t> rgba;
    for (uint32_t c : argb)
      rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    const std::string path = (root / name).string();
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) << image.message;
    return path;
  }
  // Standard output of the last successful conversion.
  std::string summary;
  // Bytes of the DIB from the last successful conversion, which Field reads.
  std::string written;
};

// Every encoding of one corpus picture that the saver refuses or that takes another reader (V4 and V5
// headers, 32 bits, bit fields, rows from the top, RLE) becomes a DIB the saver shows with the
// same pixels as its plain encoding; the DIB has a 40-byte header and rows from the bottom.
TEST_F(DibConversion, CorpusEncodingsBecomeDibsWithTheSamePixels) {
  const fs::path g = fs::path(LARKSAV_CORPUS_DIR) / "bmpsuite" / "g";
  if (!fs::exists(g)) GTEST_SKIP() << "no corpus at " << g;
  struct Row {
    const char* reference;
    std::vector<const char*> same;
    uint32_t bits;  // of the DIB written
  };
  const Row rows[] = {
      {"pal8.bmp", {"pal8v4.bmp", "pal8v5.bmp", "pal8topdown.bmp", "pal8rle.bmp", "pal8.bmp"}, 8},
      {"rgb24.bmp", {"rgb32.bmp", "rgb32bf.bmp", "rgb24.bmp"}, 24},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reference);
    const platform::Surface reference = Drawn((g / row.reference).string());
    // Drawn gives an empty surface on refusal; this stops the test before anything is compared
    // with one.
    ASSERT_EQ(reference.width, 127);
    for (const char* other : row.same) {
      SCOPED_TRACE(other);
      const platform::Surface got = Converted((g / other).string());
      EXPECT_TRUE(got.same_pixels(reference));
      // 54 is the 14-byte file header plus the 40-byte info header, so the Field calls below stay
      // inside the file.
      ASSERT_GT(written.size(), 54u);
      EXPECT_EQ(Field(14, 4), 40u) << "biSize";
      // Read as signed, so that a file with rows from the top would show as -64.
      EXPECT_EQ(int32_t(Field(22, 4)), 64) << "biHeight: rows from the bottom";
      EXPECT_EQ(Field(28, 2), row.bits) << "biBitCount";
      EXPECT_EQ(Field(30, 4), 0u) << "biCompression";
    }
  }
}

// A PNG's alpha is laid on black; at most 256 colours give 8 bits and a palette of exactly those.
TEST_F(DibConversion, PngPixelsAlphaOnBlackAndTheBitCount) {
  struct Row {
    const char* name;
    int colours;  // of the opaque picture, 16 x 17 pixels
    uint32_t bits;
  };
  // `colours` shades of grey-blue, black among them, and the half-transparent pixel's colour.
  for (const Row& row : {Row{"three", 2, 8}, Row{"256", 255, 8}, Row{"257", 256, 24}}) {
    SCOPED_TRACE(row.name);
    // 272 pixels are enough for each shade to occur again after the first two pixels are
    // overwritten. With the half-transparent colour added, 255 shades make 256 colours, the most
    // that fit 8 bits, and 256 make 257, which needs 24.
    std::vector<uint32_t> argb(16 * 17);
    for (size_t i = 0; i < argb.size(); ++i)
      argb[i] = 0xFF000000u | uint32_t(i % size_t(row.colours)) * 0x010203u;
    argb[0] = 0x80FF4020u;  // half transparent: 0x80/0xFF of each
    argb[1] = 0x00FFFFFFu;  // transparent: black
    const platform::Surface got = Converted(Png(std::string(row.name) + ".png", 16, 17, argb));
    ASSERT_EQ(got.width, 16);
    ASSERT_EQ(got.height, 17);
    EXPECT_EQ(Field(28, 2), row.bits);
    // Opacity 0x80 is 128 of 255: red 255 becomes 128 (0x80), green 64 becomes 32 (0x20) and blue
    // 32 becomes 16 (0x10).
    EXPECT_EQ(got.at(0, 0), 0x802010u);
    EXPECT_EQ(got.at(1, 0), 0u);
    EXPECT_EQ(got.at(3, 16), argb[16 * 16 + 3] & 0xFFFFFF);
    EXPECT_EQ(got.at(15, 5), argb[5 * 16 + 15] & 0xFFFFFF);
    if (row.bits == 8) {
      EXPECT_EQ(Field(46, 4), uint32_t(row.colours + 1)) << "biClrUsed";
    }
  }
  // `summary` is from the last row, the one with too many colours for a palette, hence 0 colours.
  EXPECT_EQ(summary, (root / "out.bmp").string() + ": 16 x 17, 24 bits per pixel, BI_RGB, 0 colours\n");
}

// JPEG and GIF through ImageMagick's own writers, where it is installed.
TEST_F(DibConversion, JpegAndGif) {
  if (!larksav_test::on_path("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  for (const char* kind : {"gif", "jpg"}) {
    SCOPED_TRACE(kind);
    const std::string file = (root / (std::string("a.") + kind)).string();
    larksav_test::RunResult made = larksav_test::run(
        "/usr/bin/env", {"convert", "-size", "30x20", "xc:#2060c0", "-quality", "100", file});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const platform::Surface got = Converted(file);
    ASSERT_EQ(got.width, 30);
    ASSERT_EQ(got.height, 20);
    // Opposite corners of a picture of one colour; the tolerance of 3 is for JPEG, which is lossy.
    for (uint32_t c : {got.at(0, 0), got.at(29, 19)}) {
      EXPECT_NEAR(int(c >> 16), 0x20, 3);
      EXPECT_NEAR(int((c >> 8) & 0xFF), 0x60, 3);
      EXPECT_NEAR(int(c & 0xFF), 0xC0, 3);
    }
  }
}

TEST_F(DibConversion, SizeScalesThePicture) {
  // One colour throughout, so scaling must not change it even at the edges. 3 x 2 to 640 x 480
  // also shows that the proportions are not kept.
  const std::string file = Png("red.png", 3, 2, std::vector<uint32_t>(6, 0xFFC01010u));
  const platform::Surface got = Converted(file, {"--size", "640x480"});
  ASSERT_EQ(got.width, 640);
  ASSERT_EQ(got.height, 480);
  EXPECT_EQ(got.at(0, 0), 0xC01010u);
  EXPECT_EQ(got.at(639, 479), 0xC01010u);
}

// What the saver refuses gets its own message, then why, and the command that makes a DIB of it.
TEST_F(DibConversion, RefusalsSayWhyAndHowToConvert) {
  const fs::path g = fs::path(LARKSAV_CORPUS_DIR) / "bmpsuite" / "g";
  // Only the signature is right and zeros follow, so the file is recognised as a PNG but cannot be
  // decoded, and no command may be offered for it.
  Put("MINE.PNG", "\x89PNG\r\n\x1a\n" + std::string(40, '\0'));
  const std::string png = Png("mine.png", 2, 2, std::vector<uint32_t>(4, 0xFF000000u));
  struct Row {
    std::string file;
    std::string message;  // the saver's
    std::string reason;
    std::string command;  // empty: none offered
  };
  std::vector<Row> rows = {
      {png, png + " is not a Legitimate DIB File!", "it is a PNG file",
       "larksav-dib " + png + " --dib " + (root / "mine.bmp").string()},
      {"C:\\WINDOWS\\MINE.PNG", "C:\\WINDOWS\\MINE.PNG is not a Legitimate DIB File!", "it is a PNG file",
       ""},
  };
  if (fs::exists(g)) {
    // These sources already end in .bmp, so the suggested output gets "-dib" in its name and does
    // not overwrite its own source.
    const std::string v5 = (g / "pal8v5.bmp").string(), rgb32 = (g / "rgb32.bmp").string(),
                      bf = (g / "rgb16-565.bmp").string();
    rows.push_back({v5, v5 + " is not a Legitimate DIB File!",
                    "biSize is 124 (it reads a 40-byte BITMAPINFOHEADER or a 12-byte BITMAPCOREHEADER)",
                    "larksav-dib " + v5 + " --dib " + (g / "pal8v5-dib.bmp").string()});
    rows.push_back({rgb32, "CreatePalette() Failed", "biBitCount is 32 (it takes 1, 4, 8 or 24)",
                    "larksav-dib " + rgb32 + " --dib " + (g / "rgb32-dib.bmp").string()});
    rows.push_back({bf, "CreatePalette() Failed", "biBitCount is 16 (it takes 1, 4, 8 or 24)", "--dib"});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    EXPECT_EQ(Run({row.file}), 1);
    const std::string text = err.str();
    EXPECT_EQ(text.substr(0, text.find('\n')), row.message);
    EXPECT_NE(text.find("larksav-dib: the saver does not take " + row.file + ": " + row.reason + "\n"),
              std::string::npos)
        << text;
    if (!row.command.empty()) {
      EXPECT_NE(text.find(row.command), std::string::npos) << text;
    } else {
      // No conversion may be suggested for a file that conversion would fail on too.
      EXPECT_EQ(text.find("--dib"), std::string::npos) << text;
    }
  }
}

}  // namespace
