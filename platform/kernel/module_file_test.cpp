/*
 * Checks the module file format from both sides: what the writer lays out must come back from the
 * reader unchanged, and input that breaks the format must be refused with a reason. The truncation
 * and damage tests start from small_library(), which the reader accepts, and spoil one thing at a
 * time, so that a refusal can be put down to that change. Where a particular fault is meant, the
 * exact error text is compared, so rewording a message in the reader or writer means changing it
 * here too.
 */
#include "platform/kernel/module_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kernel/module_test_support.h"

namespace platform::kernel {
namespace {

using testing::small_library;

TEST(ModuleFile, WriterAndReaderAgree) {
  ModuleFile identity;
  identity.name = "LARKSAV";
  identity.description = "SCRNSAVE :Wavelark Screen Saver v1.0.0";
  identity.heap_size = 4000;
  identity.stack_size = 5000;
  identity.exports = {{1, "SCREENSAVERPROC"}, {7, "HELPMESSAGEFILTERHOOKFUNCTION"}};
  // Covers both kinds of key, numbers (id set, name empty) and names (id 0), and data that is
  // empty as well as data that is not. 0x1070 is 0x1030 with the preload bit 0x0040 added.
  std::vector<ModuleResourceData> resources = {{{5, {}}, {2003, {}}, 0x1030, {1, 2, 3}},
                                               {{0, "WAVE"}, {0, "CLIP01"}, 0x1070, {}}};
  Result<std::vector<uint8_t>> written = write_module_file(identity, resources);
  ASSERT_TRUE(written) << written.error();
  const std::vector<uint8_t>& bytes = *written;
  Result<ModuleFile> read = read_module_file(bytes);
  ASSERT_TRUE(read) << read.error();
  const ModuleFile& m = *read;
  EXPECT_EQ(m.name, identity.name);
  EXPECT_EQ(m.description, identity.description);
  EXPECT_EQ(m.kind, ModuleKind::Application);
  EXPECT_EQ(m.heap_size, 4000);
  EXPECT_EQ(m.stack_size, 5000);
  ASSERT_EQ(m.exports.size(), 2u);
  EXPECT_EQ(m.exports[1].ordinal, 7);
  EXPECT_EQ(m.exports[1].name, "HELPMESSAGEFILTERHOOKFUNCTION");
  ASSERT_EQ(m.resources.size(), 2u);
  EXPECT_EQ(m.resources[0].type, (ResourceKey{5, {}}));
  EXPECT_EQ(m.resources[0].name, (ResourceKey{2003, {}}));
  EXPECT_EQ(m.resources[0].size, 3u);
  // The offset counts from the start of the file, so it indexes the written bytes directly; + 2
  // reaches the last of the data bytes 1, 2, 3.
  EXPECT_EQ(bytes[m.resources[0].offset + 2], 3);
  EXPECT_EQ(m.resources[1].type.name, "WAVE");
  EXPECT_EQ(m.resources[1].flags, 0x1070);
  EXPECT_EQ(m.resources[1].size, 0u);
}

TEST(ModuleFile, EveryTruncationIsRefused) {
  std::vector<uint8_t> full = small_library();
  ASSERT_TRUE(read_module_file(full));
  // Runs from the empty file to one byte short of the full one. The size in the header makes even
  // a cut that loses only resource data show.
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> cut(full.begin(), full.begin() + n);
    EXPECT_FALSE(read_module_file(cut));
  }
}

// Whatever a damaged byte of the header, directory or strings makes of them, what the reader accepts
// stays inside the file.
TEST(ModuleFile, DamagedBytesAreRefusedOrStayInBounds) {
  std::vector<uint8_t> full = small_library();
  Result<ModuleFile> m = read_module_file(full);
  ASSERT_TRUE(m);
  size_t data_start = m->resources.front().offset;
  for (size_t at = 0; at < data_start; ++at)
    for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(full[at] + 1)}) {
      // A fresh copy per value keeps the damage to one byte. Adding 1 gives counts and offsets
      // that are just off, and wraps 0xFF to 0x00.
      std::vector<uint8_t> damaged = full;
      damaged[at] = value;
      Result<ModuleFile> d = read_module_file(damaged);
      // Acceptance is no failure here: a changed letter in a name, or a value equal to the byte
      // already there, can still leave a valid file.
      if (!d) continue;
      SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(value));
      // Widened to 64 bits before adding: in 32 bits an offset of 0xFFFFFFFF and a size of 2 would
      // wrap to 1 and pass.
      for (const ModuleResource& r : d->resources) EXPECT_LE(uint64_t(r.offset) + r.size, damaged.size());
      EXPECT_LE(d->name.size(), kModuleFileMaxString);
    }
}

TEST(ModuleFile, FaultsAreNamed) {
  std::vector<uint8_t> full = small_library();
  struct Row {
    const char* name;
    size_t at;
    uint8_t value;
    const char* error;
  } rows[] = {
      {"magic", 0, 'X', "not a module file"},
      {"version", 4, 2, "unsupported module file version"},
      {"kind", 6, 9, "unknown module kind"},
      {"size", 8, 0, "file size does not match the header (truncated?)"},
      {"export count", 20, 0x40, "export table outside the file"},
      {"resource count", 31, 0x10, "resource directory outside the file"},
      {"first resource's size", 48 + 23, 0x7F, "resource data outside the file"},
  };
  // The offsets in the rows depend on small_library() having no exports: its resource directory
  // then follows the 48-byte header at once, and 48 + 23 is the last byte of the first 24-byte
  // entry.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<uint8_t> damaged = full;
    damaged[r.at] = r.value;
    Result<ModuleFile> m = read_module_file(damaged);
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error(), r.error);
  }
}

// FindResource reads a name "#123" as the number 123: a stored name beginning with '#' could never be
// found, so neither side of the format takes one (a fuzzed module file once had the type "#KMF").
TEST(ModuleFile, AResourceNameBeginningWithAHashIsRefused) {
  ModuleFile identity;
  identity.name = "X";
  Result<std::vector<uint8_t>> out = write_module_file(identity, {{{0, "#KMF"}, {1, {}}, 0x1030, {1}}});
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(), "resource name \"#KMF\" cannot be looked up (upper case, no blanks, not \"#...\")");

  Result<std::vector<uint8_t>> good = write_module_file(identity, {{{0, "AKMF"}, {1, {}}, 0x1030, {1}}});
  ASSERT_TRUE(good) << good.error();
  std::vector<uint8_t> bytes = *good;
  const std::string stored = "AKMF";
  // The module is named "X" and the magic is "LKMF", so the first match is the stored type name.
  // Overwriting one character keeps every length and offset right, which leaves the name itself as
  // the only thing to refuse.
  auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
  ASSERT_NE(at, bytes.end());
  *at = '#';
  Result<ModuleFile> m = read_module_file(bytes);
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error(), "bad resource type");
}

TEST(ModuleFile, WriterRefusesWhatTheFormatCannotHold) {
  ModuleFile identity;
  identity.name = "X";
  // One character more than kModuleFileMaxString allows; the name "X" fits, so the description
  // alone causes the refusal.
  identity.description = std::string(256, 'd');
  Result<std::vector<uint8_t>> out = write_module_file(identity, {});
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(), "a name or the description is too long for a module file");
}

}  // namespace
}  // namespace platform::kernel
