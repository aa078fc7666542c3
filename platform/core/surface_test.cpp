// Surfaces that own their pixels and surfaces that view someone else's memory behave alike to the
// code drawing on them; a copy always owns its pixels.

#include "platform/core/surface.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Surface, ViewDrawsIntoTheMemoryItViewsRowByStride) {
  std::vector<uint32_t> memory(6 * 3, 0);  // 3 rows of 4 pixels, 6 apart
  Surface view = Surface::view(memory.data(), 4, 3, 6);
  EXPECT_FALSE(view.owns_memory());
  EXPECT_EQ(view.stride(), 6);
  view.row(2)[3] = 0x123456;
  EXPECT_EQ(memory[2 * 6 + 3], 0x123456u);
  EXPECT_EQ(view.at(3, 2), 0x123456u);
  EXPECT_EQ(view.copy_pixels().size(), 12u);
  EXPECT_EQ(view.copy_pixels()[2 * 4 + 3], 0x123456u);
}

TEST(Surface, CopyOfAViewOwnsItsPixelsAndMoveKeepsTheView) {
  std::vector<uint32_t> memory(4, 0x111111);
  Surface view = Surface::view(memory.data(), 2, 2, 2);
  Surface copy = view;
  EXPECT_TRUE(copy.owns_memory());
  EXPECT_TRUE(copy.same_pixels(view));
  copy.row(0)[0] = 0x222222;
  EXPECT_EQ(memory[0], 0x111111u);
  EXPECT_FALSE(copy.same_pixels(view));

  Surface moved = std::move(view);
  EXPECT_FALSE(moved.owns_memory());
  moved.row(1)[1] = 0x333333;
  EXPECT_EQ(memory[3], 0x333333u);
  EXPECT_EQ(view.width, 0);
}

TEST(Surface, ResizeGivesAViewStorageOfItsOwn) {
  std::vector<uint32_t> memory(4, 0x111111);
  Surface s = Surface::view(memory.data(), 2, 2, 2);
  s.resize(3, 1, 0xABCDEF);
  EXPECT_TRUE(s.owns_memory());
  EXPECT_EQ(s.stride(), 3);
  EXPECT_EQ(s.at(2, 0), 0xABCDEFu);
  EXPECT_EQ(memory[0], 0x111111u);
}

TEST(Surface, LargeStorageIsBlackOrFilledAndItsMemoryAlignedForHugePages) {
  // 2048 x 1024 pixels: 8 MB, from the kernel's own memory.
  for (uint32_t fill : {0u, 0x00ABCDEFu}) {
    SCOPED_TRACE(fill);
    Surface s(2048, 1024, fill);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s.row(0)) % (2u << 20), 0u);
    EXPECT_EQ(s.at(0, 0), fill);
    EXPECT_EQ(s.at(2047, 1023), fill);
    EXPECT_EQ(s.at(1000, 500), fill);
    s.row(1023)[2047] = 1;
    s.resize(2048, 1024, fill);  // the same storage, filled again
    EXPECT_EQ(s.at(2047, 1023), fill);
  }
  void* small = allocate_host_memory(100, true);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(small)[99], 0);
  free_host_memory(small, 100);
}

}  // namespace
}  // namespace platform
