/*
 * Tests the description text on small made-up modules, then uses the saver's compiled module to
 * check what the build produced from its resource sources. That module is examined twice: as text,
 * for its identity and exports, and loaded into a temporary platform, where its resources are
 * fetched through the API calls FindResource, LoadString and LoadResource.
 */
#include "platform/kernel/module_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/api/kernel.h"
#include "platform/kernel/core_test_support.h"
#include "platform/kernel/module_test_support.h"
#include "platform/kernel/modules.h"

namespace platform::kernel {
namespace {

TEST(DescribeModule, ListsIdentityExportsAndResourcesSorted) {
  std::string error;
  // small_library() writes its WAVE clips first, yet they come last here because numbered types 2,
  // 6 and 14 sort before named ones. The string block's 47 bytes are 16 length bytes plus texts of
  // 11 and 20 characters.
  EXPECT_EQ(describe_module(testing::small_library(), &error),
            "module TESTLIB\n"
            "description \"A library for tests\"\n"
            "kind library\n"
            "exports 0\n"
            "resources 5\n"
            "  BITMAP WAVELARK 3 bytes\n"
            "  STRING 63 47 bytes\n"
            "  GROUP_ICON 100 5 bytes\n"
            "  WAVE CLIP01 8 bytes\n"
            "  WAVE CLIP02 9 bytes\n");
  std::vector<uint8_t> cut = testing::small_library();
  cut.pop_back();
  EXPECT_EQ(describe_module(cut, &error), "");
  EXPECT_EQ(error, "file size does not match the header (truncated?)");
}

TEST(DescribeModule, DescriptionStaysOnItsLine) {
  ModuleFile identity;
  identity.name = "ODD";
  identity.description = "two\nlines and a \"quote\"";
  identity.kind = ModuleKind::Library;
  Result<std::vector<uint8_t>> bytes = write_module_file(identity, {});
  ASSERT_TRUE(bytes);
  // No error pointer is passed, which describe_module allows. The newline must come out as a
  // backslash and an n, and each inner quote with a backslash before it.
  std::string text = describe_module(*bytes, nullptr);
  EXPECT_NE(text.find("description \"two\\nlines and a \\\"quote\\\"\"\n"), std::string::npos) << text;
}

// The saver's own module as the build compiled it from res/.
std::vector<uint8_t> saver_module_bytes() {
  // A file that cannot be opened gives an empty vector rather than an error, which is why the
  // tests assert that the bytes are not empty.
  std::ifstream in(std::string(LARKSAV_BINARY_DIR) + "/res/larksav.mod", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SaverModule, IdentityAndExports) {
  std::vector<uint8_t> bytes = saver_module_bytes();
  ASSERT_FALSE(bytes.empty());
  std::string error;
  std::string text = describe_module(bytes, &error);
  ASSERT_FALSE(text.empty()) << error;
  // Only the part before the resource list is compared, so adding a resource does not break this
  // test.
  EXPECT_EQ(text.substr(0, text.find("resources")),
            "module LARKSAV\n"
            "description \"SCRNSAVE :Wavelark Screen Saver v1.0.0\"\n"
            "kind application\n"
            "heap 4000\n"
            "stack 5000\n"
            "exports 7\n"
            "  @1 SCREENSAVERPROC\n"
            "  @2 SCREENSAVERCONFIGUREDIALOG\n"
            "  @3 ARROWCONTROLPROC\n"
            "  @4 DLGCHANGEPASSWORD\n"
            "  @5 DLGGETPASSWORD\n"
            "  @6 DLGINVALIDPASSWORD\n"
            "  @7 HELPMESSAGEFILTERHOOKFUNCTION\n");
}

TEST(SaverModule, ResourcesAsTheModuleAsksForThem) {
  std::vector<uint8_t> bytes = saver_module_bytes();
  ASSERT_FALSE(bytes.empty());
  testing::TempPlatform p;
  // The loaded module keeps a view of these bytes, not a copy, so the vector must outlive the
  // platform; it is declared first and therefore destroyed last. Without procedures the module
  // still serves its resources.
  HINSTANCE saver = load_main_module({bytes.data(), bytes.size(), nullptr, 0});
  ASSERT_TRUE(saver);
  EXPECT_TRUE(FindResource(saver, "Wavelark", RT_BITMAP));
  EXPECT_TRUE(FindResource(saver, "BounceDIB", RT_BITMAP));
  EXPECT_TRUE(FindResource(saver, MAKEINTRESOURCE(100), RT_GROUP_ICON));
  EXPECT_TRUE(FindResource(saver, MAKEINTRESOURCE(1), RT_ICON));
  for (int id = 2000; id <= 2003; ++id)
    EXPECT_TRUE(FindResource(saver, MAKEINTRESOURCE(id), RT_DIALOG)) << id;
  char app_name[40];
  // A string block holds 16 strings: 1007 is 16 * 62 + 15, the last slot of block 63, while 1009
  // falls into block 64. The returned length leaves out the terminating zero.
  EXPECT_EQ(LoadString(saver, 1007, app_name, sizeof app_name), 20);
  EXPECT_STREQ(app_name, "ScreenSaver.Wavelark");
  char help[13];
  EXPECT_EQ(LoadString(saver, 1009, help, sizeof help), 11);
  EXPECT_STREQ(help, "control.hlp");
  // The icon group names icon 1, 32x32 in 16 colours.
  HRSRC group = FindResource(saver, MAKEINTRESOURCE(100), RT_GROUP_ICON);
  // A 6-byte header and one 14-byte entry, so the group lists a single icon.
  ASSERT_EQ(SizeofResource(saver, group), 6u + 14);
  HGLOBAL block = LoadResource(saver, group);
  auto* g = static_cast<const uint8_t*>(LockResource(block));
  ASSERT_TRUE(g);
  EXPECT_EQ(g[4], 1);
  EXPECT_EQ(g[6], 32);
  EXPECT_EQ(g[7], 32);
  // The entry's last two bytes, low byte first, hold the icon's number, which must match the
  // RT_ICON resource 1 found above.
  EXPECT_EQ(g[18] | g[19] << 8, 1);
  GlobalUnlock(block);
  FreeResource(block);
}

}  // namespace
}  // namespace platform::kernel
