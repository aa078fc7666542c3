/*
 * Runs larksav-dib inside the test process on small pictures and checks the exit code, both output
 * streams and the PNG. The fixture makes a temporary directory that serves as drive C:, with a
 * WINDOWS directory in it. Put writes a file there, Run calls the tool with that drive, and the
 * test then reads the captured text from out and err.
 */
#include "apps/larksav-dib/dib_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dib/dib_test_files.h"
#include "platform/core/surface.h"
#include "platform/gdi/png_writer.h"

namespace {

using namespace dib_testing;
namespace fs = std::filesystem;

class DibTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "larksav-dib-XXXXXX").string();
    // mkdtemp writes the final name into the string it is given, so tmpl is the real path
    // afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::create_directories(root / "WINDOWS");
  }
  void TearDown() override {
    std::error_code ec;
    // The form with an error code does not throw when the cleanup fails.
    fs::remove_all(root, ec);
  }
  void Put(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // Run reads it.
    std::ofstream(root / "WINDOWS" / name, std::ios::binary) << bytes;
  }
  int Run(std::vector<std::string> args) {
    // Emptied first, so the texts a test compares come from this run alone.
    out.str("");
    err.str("");
    args.insert(args.begin(), {"--drive-c", root.string()});
    return larksav::dib_tool::run(args, "", out, err);
  }
  // 2 x 2, 8 bits: bottom row entries 1, 2; top row 3, 4 (ColorTable: blue i, green 2i, red 3i).
  static std::string Small() {
    Info info;
    info.width = 2;
    info.height = 2;
    info.clrUsed = 8;
    // Rows are stored bottom first and padded to 4 bytes, hence two zeros after each pair of
    // pixels. The length 8 is given because the zeros would otherwise end the string early.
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
  const Row rows[] = {
      {"C:\\WINDOWS\\NONE.BMP", "Can't open file 'C:\\WINDOWS\\NONE.BMP'\n"},
      {"C:\\WINDOWS\\NOTES.TXT", "C:\\WINDOWS\\NOTES.TXT is not a Legitimate DIB File!\n"},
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
  // The 8 colours come from clrUsed; 8 bits per pixel alone would allow 256.
  EXPECT_EQ(out.str(), "C:\\WINDOWS\\SMALL.BMP: 2 x 2, 8 bits per pixel, BI_RGB, 8 colours\n");
}

TEST_F(DibTool, HeaderPrintsTheBlockAndThePalette) {
  Put("SMALL.BMP", Small());
  ASSERT_EQ(Run({"C:\\WINDOWS\\SMALL.BMP", "--header"}), 0) << err.str();
  const std::string text = out.str();
  // The block is 40 + 8 * 4 = 72 bytes. Entry 3 shows the change of order: the table holds blue 3,
  // green 6, red 9, and the palette prints red first as #090603.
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
  // Column 0 of the lower row is entry 1: red 3, green 2, blue 1. The next check takes the upper
  // right pixel, entry 4, with red 12, green 8, blue 4. Together they would catch a picture that
  // is upside down or has red and blue swapped.
  EXPECT_EQ(s->at(0, 1), 0x030201u);
  EXPECT_EQ(s->at(1, 0), 0x0C0804u);
}

TEST_F(DibTool, BadCommandLines) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"--png"}, {"a.bmp", "b.bmp"}, {"--frob", "a"}}) {
    SCOPED_TRACE(args.size());
    out.str("");
    err.str("");
    // Called directly, because Run would put --drive-c in front and the first case needs a command
    // line with no words.
    EXPECT_EQ(larksav::dib_tool::run(args, root.string(), out, err), 2);
    EXPECT_NE(err.str().find("usage: larksav-dib"), std::string::npos);
  }
}

}  // namespace
