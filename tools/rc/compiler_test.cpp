/*
 * Runs the compiler over small in-memory scripts and definitions. Where a compile must succeed,
 * the resulting bytes go back through the module reader, so writer and reader have to agree on
 * names, flags and offsets. Where it must fail, the exact diagnostic text is compared, so
 * rewording a message or shifting its line breaks a row here.
 */
#include "tools/rc/compiler.h"

#include <gtest/gtest.h>

#include "platform/kernel/module_file.h"

namespace larksav::rc {
namespace {

namespace pk = platform::kernel;

// The RIFF size field holds 4, the count of bytes after it ("WAVE"), which makes 12 in total, the
// resource size expected below.
std::vector<uint8_t> wave_bytes() {
  return {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
}

TEST(RcCompiler, LibraryRoundTripsThroughTheReader) {
  MemoryFiles files;
  files.add("z.def", std::string("LIBRARY ZIVIRUR\nDESCRIPTION 'Sounds'\nEXETYPE WINDOWS\n"));
  files.add("z.rc", std::string("CLIP01 WAVE \"a.wav\"\nclip02 wave \"a.wav\"\n"));
  files.add("a.wav", wave_bytes());
  platform::Result<CompiledModule> r = compile_module("z.rc", "z.def", files);
  ASSERT_TRUE(r) << r.error();
  // The list is not deduplicated: a.wav stands twice because two statements read it. The
  // definition comes before the script.
  EXPECT_EQ(r->dependencies, (std::vector<std::string>{"z.def", "z.rc", "a.wav", "a.wav"}));

  platform::Result<pk::ModuleFile> read = pk::read_module_file(r->bytes);
  ASSERT_TRUE(read) << read.error();
  const pk::ModuleFile& m = *read;
  EXPECT_EQ(m.name, "ZIVIRUR");
  EXPECT_EQ(m.description, "Sounds");
  EXPECT_EQ(m.kind, pk::ModuleKind::Library);
  EXPECT_TRUE(m.exports.empty());
  ASSERT_EQ(m.resources.size(), 2u);
  // The script writes "clip02 wave" in lower case, so these two checks also hold the compiler to
  // upper-casing names and types.
  EXPECT_EQ(m.resources[1].type.name, "WAVE");
  EXPECT_EQ(m.resources[1].name.name, "CLIP02");
  EXPECT_EQ(m.resources[1].flags, 0x1030);
  ASSERT_EQ(m.resources[1].size, 12u);
  // The offset counts from the start of the module file, so the data can be cut straight out of
  // the bytes.
  std::vector<uint8_t> data(r->bytes.begin() + m.resources[1].offset,
                            r->bytes.begin() + m.resources[1].offset + m.resources[1].size);
  EXPECT_EQ(data, wave_bytes());
}

TEST(RcCompiler, BrokenScriptsGiveFileLineAndMessage) {
  struct Row {
    const char* name;
    const char* script;
    const char* error;
  } rows[] = {
      {"unknown keyword", "STRINGTABLE\nBEGIN\nEND\n\nFOO\n",
       "s.rc:5: expected a resource type after the name"},
      {"unknown control", "1 DIALOG 0,0,1,1\nBEGIN\n  SLIDER 1,0,0,1,1\nEND\n",
       "s.rc:3: unknown control keyword 'SLIDER'"},
      {"unterminated string", "STRINGTABLE\nBEGIN\n  1, \"abc\nEND\n", "s.rc:3: unterminated string"},
      {"unterminated comment", "/* open\n\n", "s.rc:1: unterminated comment"},
      {"missing file", "\nA WAVE \"nowhere.wav\"\n", "s.rc:2: cannot find file \"nowhere.wav\""},
      {"bad number", "1 DIALOG 0,0,1,1x\nBEGIN\nEND\n", "s.rc:1: bad number '1x'"},
      {"number too large", "1 DIALOG 0,0,1,0x100000000\nBEGIN\nEND\n",
       "s.rc:1: number '0x100000000' does not fit 32 bits"},
      {"stray character", "\n\n1 DIALOG 0,0,1,1 @\n", "s.rc:3: unexpected character '@'"},
      {"missing include", "#include \"ids.h\"\n", "s.rc:1: cannot find include file \"ids.h\""},
      {"unknown directive", "#frobnicate\n", "s.rc:1: unknown directive #frobnicate"},
      {"not a bitmap", "B BITMAP \"a.wav\"\n", "s.rc:1: a.wav: not a bitmap file (no BM header)"},
      {"not an icon", "1 ICON \"a.wav\"\n", "s.rc:1: a.wav: not an icon file"},
      {"unclosed ifdef", "#ifdef X\n", "s.rc:1: #ifdef without #endif"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    MemoryFiles files;
    files.add("s.def", std::string("NAME S\n"));
    files.add("s.rc", std::string(r.script));
    // a.wav exists in every row, so the bitmap and icon rows fail on its contents and not on a
    // missing file.
    files.add("a.wav", wave_bytes());
    platform::Result<CompiledModule> result = compile_module("s.rc", "s.def", files);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), r.error);
  }
}

TEST(RcCompiler, IconImagesAreNumberedFromOne) {
  std::vector<uint8_t> ico = {0, 0, 1, 0, 2, 0};
  // Two 16-byte entries after the 6-byte header put the image at 6 + 2 * 16 = 38. Both entries
  // point at the same 40 bytes there.
  for (int i = 0; i < 2; ++i) ico.insert(ico.end(), {32, 32, 16, 0, 1, 0, 4, 0, 40, 0, 0, 0, 38, 0, 0, 0});
  ico.resize(38 + 40, 0);
  ico[38] = 40;
  MemoryFiles files;
  files.add("s.def", std::string("NAME S\n"));
  files.add("s.rc", std::string("100 ICON \"a.ico\"\n"));
  files.add("a.ico", ico);
  platform::Result<CompiledModule> r = compile_module("s.rc", "s.def", files);
  ASSERT_TRUE(r) << r.error();
  platform::Result<pk::ModuleFile> read = pk::read_module_file(r->bytes);
  ASSERT_TRUE(read);
  const pk::ModuleFile& m = *read;
  ASSERT_EQ(m.resources.size(), 3u);
  // Type 3 is a single icon image and 14 the group that lists the images; the script's 100 goes to
  // the group, while the images get 1 and 2.
  EXPECT_EQ(m.resources[0].type.id, 3);
  EXPECT_EQ(m.resources[0].name.id, 1);
  EXPECT_EQ(m.resources[1].name.id, 2);
  EXPECT_EQ(m.resources[2].type.id, 14);
  EXPECT_EQ(m.resources[2].name.id, 100);
}

}  // namespace
}  // namespace larksav::rc
