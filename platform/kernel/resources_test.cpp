/*
 * Exercises the resource calls against a small library that is written to disk and then loaded by
 * name. The usual path is FindResource for an HRSRC, LoadResource for a global block, LockResource
 * for the bytes and FreeResource to drop the block. String tests go through LoadString instead,
 * which finds the block and the slot from the string id. Leaks and failed loads are judged by
 * comparing live_global_blocks with a count taken earlier in the same test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/api/kernel.h"
#include "platform/kernel/core_test_support.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module_test_support.h"
#include "platform/kernel/modules.h"

namespace platform::kernel {
namespace {

using testing::small_library;
using testing::TempPlatform;

// A platform with the small test library loaded from its Windows directory.
class ResourcePlatform : public TempPlatform {
 public:
  // The file must exist before LoadLibrary looks for it by its bare name. LoadLibrary reports
  // failure through values up to 32, so a usable handle is above that.
  ResourcePlatform() {
    std::vector<uint8_t> lib = small_library();
    testing::write_file(windows() / "TESTLIB.DLL", std::string(lib.begin(), lib.end()));
    library = LoadLibrary("TESTLIB.DLL");
    EXPECT_GT(library.value, 32);
  }
  HINSTANCE library;
};

// The size doubles as the expectation of success: a row with size 0 expects a null handle, and
// SizeofResource must give 0 for that null handle too. The string block's 47 bytes are 16 length
// bytes plus strings of 11 and 20 characters. A number in text counts as an id only after '#', so
// "100" is looked up as a name and misses.
TEST(FindResource, NamesAndTypesWithoutRegardToCase) {
  ResourcePlatform p;
  struct Row {
    const char* name;
    LPCSTR wanted;
    LPCSTR type;
    DWORD size;  // 0: not found
  } rows[] = {
      {"stored name", "CLIP01", "WAVE", 8},
      {"mixed case name and type", "clip02", "Wave", 9},
      {"named bitmap", "Wavelark", RT_BITMAP, 3},
      {"id", MAKEINTRESOURCE(100), RT_GROUP_ICON, 5},
      {"id written #100", "#100", RT_GROUP_ICON, 5},
      {"string block", MAKEINTRESOURCE(63), RT_STRING, 16 + 11 + 20},
      {"wrong type", "CLIP01", RT_BITMAP, 0},
      {"name given where the id is", "WAVELARK", "#2", 3},
      {"id asked by name", "100", RT_GROUP_ICON, 0},
      {"missing", "CLIP03", "WAVE", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    HRSRC h = FindResource(p.library, r.wanted, r.type);
    EXPECT_EQ(bool(h), r.size != 0);
    EXPECT_EQ(SizeofResource(p.library, h), r.size);
  }
  // Both spellings must give the same handle, not merely two handles of equal size.
  EXPECT_EQ(FindResource(p.library, "CLIP01", "WAVE"), FindResource(p.library, "clip01", "wave"));
  EXPECT_FALSE(FindResource(HINSTANCE(), "CLIP01", "WAVE"));
  EXPECT_FALSE(FindResource(p.library, nullptr, "WAVE"));
}

TEST(LoadResource, CopiesIntoAGlobalBlockThatFreeResourceReleases) {
  ResourcePlatform p;
  // Baseline taken after the library is loaded, so that whatever blocks loading it left behind do
  // not count.
  size_t blocks = live_global_blocks();
  HRSRC found = FindResource(p.library, "CLIP02", "WAVE");
  HGLOBAL a = LoadResource(p.library, found);
  HGLOBAL b = LoadResource(p.library, found);
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  // Loading one HRSRC twice gives two separate blocks, each needing its own FreeResource.
  EXPECT_EQ(live_global_blocks(), blocks + 2);
  auto* data = static_cast<const char*>(LockResource(a));
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string(data, 9), "RIFF-two!");
  // The low byte of GlobalFlags is the lock count, 1 after the single LockResource above.
  EXPECT_EQ(GlobalFlags(a) & 0xFF, 1);
  // FALSE here means that the count fell to zero, not that the call failed.
  EXPECT_TRUE(GlobalUnlock(a) == FALSE);
  EXPECT_EQ(FreeResource(a), FALSE);  // 0: freed
  EXPECT_EQ(FreeResource(a), TRUE);   // no longer a resource
  EXPECT_EQ(FreeResource(b), FALSE);
  EXPECT_EQ(live_global_blocks(), blocks);

  HGLOBAL locked = LoadResource(p.library, found);
  LockResource(locked);
  LockResource(locked);
  EXPECT_EQ(FreeResource(locked), FALSE);  // freed though still locked
  EXPECT_EQ(live_global_blocks(), blocks);

  HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_EQ(FreeResource(other), TRUE);  // not a resource: left alone
  EXPECT_EQ(GlobalFree(other), HGLOBAL());
  // An unknown resource handle fails with a good module, and a good resource handle fails with an
  // unknown module.
  EXPECT_FALSE(LoadResource(p.library, HRSRC(0x7777)));
  EXPECT_FALSE(LoadResource(HINSTANCE(0x7777), found));
}

TEST(LoadResource, FailsWhenMemoryIsShort) {
  ResourcePlatform p;
  HRSRC found = FindResource(p.library, "CLIP01", "WAVE");
  // With the budget equal to what is already in use, the copy that LoadResource needs cannot be
  // allocated.
  set_memory_budget(memory_in_use());
  EXPECT_FALSE(LoadResource(p.library, found));
  // Raising the budget to 1 GiB lets the same HRSRC load, so the earlier failure did not spoil it.
  set_memory_budget(uint64_t(1) << 30);
  EXPECT_TRUE(LoadResource(p.library, found));
}

TEST(LoadResource, ReadsFromTheLibrarysFileAndFailsCleanlyWhenItWasCut) {
  ResourcePlatform p;
  HRSRC found = FindResource(p.library, "CLIP02", "WAVE");
  // Loaded from the file it was opened as, even once its name points elsewhere.
  std::filesystem::rename(p.windows() / "TESTLIB.DLL", p.windows() / "MOVED.DLL");
  // If the loader reopened the file by name it would now read this text instead of the clip.
  testing::write_file(p.windows() / "TESTLIB.DLL", "not a module");
  HGLOBAL a = LoadResource(p.library, found);
  ASSERT_TRUE(a);
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(a)), 9), "RIFF-two!");
  FreeResource(a);
  // Cut short behind the library's back: no resource, and no stale bytes.
  std::filesystem::resize_file(p.windows() / "MOVED.DLL", 60);
  // Counted after the first block was freed, so a block left behind by the failed load would show
  // as one extra.
  size_t blocks = live_global_blocks();
  EXPECT_FALSE(LoadResource(p.library, found));
  EXPECT_EQ(live_global_blocks(), blocks);
  char text[32] = "unchanged";
  EXPECT_EQ(LoadString(p.library, 1000, text, sizeof text), 0);
}

// The name is the module's file name, a colon and the resource's stored name, so asking for
// "clip01" still reports CLIP01. A resource with an id is written with '#'.
TEST(ResourceNameOf, NamesTheResourceALockedPointerIsIn) {
  ResourcePlatform p;
  HGLOBAL clip = LoadResource(p.library, FindResource(p.library, "clip01", "wave"));
  HGLOBAL icon = LoadResource(p.library, FindResource(p.library, MAKEINTRESOURCE(100), RT_GROUP_ICON));
  auto* data = static_cast<const uint8_t*>(LockResource(clip));
  EXPECT_EQ(resource_name_of(data), "TESTLIB.DLL:CLIP01");
  // CLIP01 is 8 bytes long, so offset 7 is its last byte: a pointer anywhere inside the resource
  // must resolve, not just its start.
  EXPECT_EQ(resource_name_of(data + 7), "TESTLIB.DLL:CLIP01");
  EXPECT_EQ(resource_name_of(LockResource(icon)), "TESTLIB.DLL:#100");
  int local = 0;
  EXPECT_EQ(resource_name_of(&local), "");
  GlobalUnlock(clip);
  FreeResource(clip);
  // Once the block is freed, the same address must no longer be tied to the clip.
  EXPECT_EQ(resource_name_of(data), "");
}

// The size counts the terminating zero while the result does not: the 20 characters of string 1007
// need a size of 21, and a size of 20 yields 19. Ids map to block id / 16 + 1 and slot id % 16, so
// 1000 and 1007 are slots 8 and 15 of block 63, and 2000 falls in block 126.
TEST(LoadString, CopiesAndTruncatesToTheBuffer) {
  ResourcePlatform p;
  struct Row {
    const char* name;
    UINT id;
    int size;
    int count;
    const char* text;
  } rows[] = {
      {"whole", 1007, 40, 20, "ScreenSaver.Wavelark"},
      {"exactly fits", 1007, 21, 20, "ScreenSaver.Wavelark"},
      {"one short", 1007, 20, 19, "ScreenSaver.Wavelar"},
      {"cut", 1000, 5, 4, "PWPr"},
      {"room for the zero only", 1000, 1, 0, ""},
      {"empty slot in the block", 1001, 40, 0, ""},
      {"no such block", 2000, 40, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    char buffer[64];
    // The filler makes a write beyond r.size visible; the largest size, 40, keeps the checked
    // index inside the 64 bytes.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadString(p.library, r.id, buffer, r.size), r.count);
    EXPECT_STREQ(buffer, r.text);
    EXPECT_EQ(buffer[r.size], 'x');  // nothing written past the buffer
  }
  char buffer[4] = "abc";
  // A size of zero leaves no room even for the terminating zero, so the buffer must stay
  // untouched.
  EXPECT_EQ(LoadString(p.library, 1007, buffer, 0), 0);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(LoadString(HINSTANCE(), 1007, buffer, 4), 0);
}

TEST(LoadString, DamagedBlockGivesNothing) {
  TempPlatform p;
  // Block 63 whose eighth length byte runs past the block's end.
  ModuleFile identity;
  identity.name = "BROKEN";
  // Eight empty slots put the length 200 in slot 8, which is string 1000, with a single byte
  // behind it.
  std::vector<uint8_t> block(8, 0);
  block.push_back(200);
  block.push_back('a');
  std::vector<uint8_t> bytes = write_module_file(identity, {{{6, {}}, {63, {}}, 0x1070, block}}).value_or({});
  testing::write_file(p.windows() / "BROKEN.DLL", std::string(bytes.begin(), bytes.end()));
  HINSTANCE lib = LoadLibrary("BROKEN.DLL");
  ASSERT_GT(lib.value, 32);
  char buffer[16];
  EXPECT_EQ(LoadString(lib, 1000, buffer, sizeof buffer), 0);
  // Slot 9 can only be reached by stepping over the 200 claimed bytes, so it must fail as well.
  EXPECT_EQ(LoadString(lib, 1001, buffer, sizeof buffer), 0);
}

}  // namespace
}  // namespace platform::kernel
