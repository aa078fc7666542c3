/*
 * Drives the global and local memory calls through allocation, locking, resizing and freeing, and
 * checks the byte accounting behind them. The blocks, the budget and the bytes in use belong to
 * the current platform, so each test makes its own TempPlatform. Counts therefore start at zero,
 * and a budget lowered in one test does not reach the next.
 */
#include "platform/kernel/memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/api.h"
#include "platform/kernel/core_test_support.h"

namespace platform::kernel {
namespace {

using testing::TempPlatform;

TEST(GlobalMemory, ReAllocWithZeroInitZeroesOnlyWhatItAdds) {
  TempPlatform tp;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_TRUE(h);
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  // A nonzero fill lets the checks below tell bytes that were kept from bytes that were zeroed.
  std::memset(p, 0xAB, 16);
  GlobalUnlock(h);
  // Make the grown block land on dirty memory if the allocator reuses it.
  HGLOBAL grown = GlobalReAlloc(h, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_EQ(grown, h);
  EXPECT_EQ(GlobalSize(grown), 100000u);
  // Growing copied the contents into new storage and released the old, so the earlier p is
  // dangling and the address must be fetched again.
  p = static_cast<uint8_t*>(GlobalLock(grown));
  for (int i = 0; i < 16; ++i) ASSERT_EQ(p[i], 0xAB) << i;
  for (int i = 16; i < 100000; ++i) ASSERT_EQ(p[i], 0) << i;
  GlobalUnlock(grown);
  EXPECT_EQ(GlobalFree(grown), HGLOBAL());
}

TEST(GlobalMemory, ZeroInitAllocationIsZero) {
  TempPlatform tp;
  HGLOBAL h = GlobalAlloc(GHND, 4096);
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(p[i], 0);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMemory, BudgetMakesAllocationAndGrowthFail) {
  TempPlatform tp;
  set_memory_budget(1000);
  EXPECT_FALSE(GlobalAlloc(GHND, 1001));
  // This leaves 400 of the 1000 bytes, so the requests for 401 below miss by one.
  HGLOBAL a = GlobalAlloc(GHND, 600);
  ASSERT_TRUE(a);
  EXPECT_FALSE(GlobalAlloc(GHND, 401)) << "the budget counts every live block";
  EXPECT_FALSE(LocalAlloc(LPTR, 401)) << "local blocks share the budget";
  // A failed growth leaves the block as it was.
  auto* p = static_cast<uint8_t*>(GlobalLock(a));
  p[0] = 7;
  GlobalUnlock(a);
  // Growth is charged for the difference alone: 1001 - 600 = 401, one more than the 400 left.
  EXPECT_FALSE(GlobalReAlloc(a, 1001, GMEM_MOVEABLE | GMEM_ZEROINIT));
  EXPECT_EQ(GlobalSize(a), 600u);
  EXPECT_EQ(static_cast<uint8_t*>(GlobalLock(a))[0], 7);
  GlobalUnlock(a);
  // A request equal to what is left is accepted: 600 + 400 fills the budget exactly.
  HGLOBAL b = GlobalAlloc(GHND, 400);
  EXPECT_TRUE(b);
  GlobalFree(b);
  GlobalFree(a);
  EXPECT_EQ(memory_in_use(), 0u);
}

TEST(GlobalMemory, SizeZeroAndHugeRequestsFail) {
  TempPlatform tp;
  EXPECT_FALSE(GlobalAlloc(GHND, 0));
  // Almost 4 GiB is beyond the default budget of 1 GiB, so this is refused before the host is
  // asked for memory.
  EXPECT_FALSE(GlobalAlloc(GHND, 0xFFFFFFFFu));
  EXPECT_FALSE(LocalAlloc(LPTR, 0));
  EXPECT_EQ(live_global_blocks(), 0u);
}

TEST(GlobalMemory, LockCountsAndFreeingALockedBlock) {
  TempPlatform tp;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_EQ(GlobalFlags(h) & 0xFF, 0u);
  void* first = GlobalLock(h);
  void* second = GlobalLock(h);
  EXPECT_EQ(first, second);
  EXPECT_EQ(GlobalFlags(h) & 0xFF, 2u);
  // GlobalFree reports failure by returning the handle it was given; success is the zero handle.
  EXPECT_EQ(GlobalFree(h), h) << "a locked block is not freed";
  EXPECT_NE(GlobalUnlock(h), 0) << "still locked once";
  EXPECT_EQ(GlobalUnlock(h), 0);
  // A count of 0 returns before the decrement. If it wrapped instead, the block would look locked
  // and the free below would be refused.
  EXPECT_EQ(GlobalUnlock(h), 0) << "unlocking an unlocked block does not underflow";
  EXPECT_EQ(GlobalFlags(h) & 0xFF, 0u);
  EXPECT_EQ(GlobalFree(h), HGLOBAL());
}

TEST(GlobalMemory, StaleAndForeignHandlesFail) {
  TempPlatform tp;
  HGLOBAL h = GlobalAlloc(GHND, 8);
  ASSERT_EQ(GlobalFree(h), HGLOBAL());
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalUnlock(h), 0);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_FALSE(GlobalReAlloc(h, 16, GMEM_MOVEABLE));
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GlobalLock(HGLOBAL(0xFFFF)), nullptr);
  EXPECT_EQ(LocalLock(HLOCAL(h.value)), nullptr) << "a global handle is no local one";
}

TEST(GlobalMemory, FixedBlockDoesNotMoveUnlessAllowed) {
  TempPlatform tp;
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 32);
  // Neither the block's flags nor this call's allow a move, and growth needs new storage.
  EXPECT_FALSE(GlobalReAlloc(h, 64, 0));
  EXPECT_EQ(GlobalSize(h), 32u);
  // The flag permits a move for this call; the block's own flags stay as they were, since just
  // GMEM_MODIFY changes them.
  EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalSize(h), 64u);
  EXPECT_EQ(GlobalReAlloc(h, 16, 0), h) << "shrinking stays in place";
  EXPECT_EQ(GlobalSize(h), 16u);
  GlobalFree(h);
}

TEST(LocalMemory, AllocLockFreeAndLiveCounts) {
  TempPlatform tp;
  HLOCAL l = LocalAlloc(LPTR, 21);
  HGLOBAL g = GlobalAlloc(GHND, 10);
  EXPECT_EQ(live_local_blocks(), 1u);
  EXPECT_EQ(live_global_blocks(), 1u);
  auto* p = static_cast<char*>(LocalLock(l));
  ASSERT_NE(p, nullptr);
  // Index 20 is the last of the 21 bytes, so the zeroing must reach the end of an odd size.
  EXPECT_EQ(p[20], 0);
  EXPECT_EQ(LocalUnlock(l), 0);
  EXPECT_EQ(LocalFree(l), HLOCAL());
  EXPECT_EQ(LocalFree(l), l);
  GlobalFree(g);
  EXPECT_EQ(live_local_blocks(), 0u);
  EXPECT_EQ(live_global_blocks(), 0u);
}

TEST(GlobalMemory, TwoPlatformsKeepTheirOwnBlocks) {
  TempPlatform a;
  HGLOBAL h = GlobalAlloc(GHND, 8);
  {
    // The second platform becomes the current one with empty tables, so h names nothing there.
    // Once the scope ends, the first platform is current again with its block intact.
    TempPlatform b;
    EXPECT_EQ(live_global_blocks(), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
  }
  EXPECT_EQ(live_global_blocks(), 1u);
  GlobalFree(h);
}

}  // namespace
}  // namespace platform::kernel
