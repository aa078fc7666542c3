/*
 * Exercises HandleTable from first add to reuse: handles in order, lookups that must fail, freed
 * handles held back, and iteration. Most tests pick a narrow handle range, so that its ends are
 * reached after a few adds; the churn test takes a wide one, so that reuse comes from the
 * quarantine and not from running out.
 */
#include "platform/core/handle_table.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

std::unique_ptr<std::string> Text(const char* text) {
  return std::make_unique<std::string>(text);
}

TEST(HandleTable, HandlesStartAtTheFirstValueAndFindTheirObjects) {
  HandleTable<std::string> table(2, 10);
  uint16_t a = table.add(Text("a"));
  uint16_t b = table.add(Text("b"));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  ASSERT_NE(table.get(a), nullptr);
  EXPECT_EQ(*table.get(a), "a");
  EXPECT_EQ(*table.get(b), "b");
  EXPECT_EQ(table.count(), 2u);
}

TEST(HandleTable, NoneReservedOutOfRangeAndUnusedHandlesFindNothing) {
  HandleTable<std::string> table(2, 10);
  table.add(Text("a"));
  struct Row {
    const char* name;
    uint16_t handle;
  };
  // After one add the table has only slots 0 to 2, so 0 and 1 fail the check against the first
  // value and the other rows fail the check against the slot count.
  const Row rows[] = {
      {"0 is none", 0},       {"below the first value (reserved)", 1}, {"never handed out", 5},
      {"the last value", 10}, {"beyond the last value", 11},           {"the highest 16-bit value", 0xFFFF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(table.get(row.handle), nullptr);
    EXPECT_EQ(table.remove(row.handle), nullptr);
  }
  EXPECT_EQ(table.count(), 1u);
}

TEST(HandleTable, AFreedHandleIsStaleAndNotSoonReused) {
  HandleTable<std::string> table(1, 100);
  uint16_t first = table.add(Text("first"));
  std::unique_ptr<std::string> removed = table.remove(first);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(*removed, "first");
  EXPECT_EQ(table.get(first), nullptr);
  // Were the handle queued as freed twice, two later adds could be given the same one.
  EXPECT_EQ(table.remove(first), nullptr) << "a second free of the same handle fails";
  EXPECT_EQ(table.count(), 0u);

  // One waiting handle is well under kQuarantine and unused ones remain, so this add takes 2.
  uint16_t second = table.add(Text("second"));
  EXPECT_NE(second, first) << "round-robin: the next handle, not the one just freed";
  EXPECT_EQ(table.get(first), nullptr);
}

TEST(HandleTable, WrapsAroundToFreedSlotsAndFailsOnlyWhenFull) {
  HandleTable<std::string> table(1, 3);
  EXPECT_EQ(table.add(Text("1")), 1);
  EXPECT_EQ(table.add(Text("2")), 2);
  EXPECT_EQ(table.add(Text("3")), 3);
  EXPECT_EQ(table.add(Text("full")), 0) << "a full table hands out 0";
  EXPECT_EQ(table.count(), 3u);

  table.remove(2);
  // Once the range is used up, a freed handle is reused at once, without waiting behind
  // kQuarantine others.
  EXPECT_EQ(table.add(Text("again")), 2) << "after the wrap the only free slot is taken";
  EXPECT_EQ(*table.get(2), "again");
  EXPECT_EQ(*table.get(1), "1");
  EXPECT_EQ(*table.get(3), "3");
}

// A program that keeps making and freeing objects (a dialog a minute for days) keeps its table as
// large as what lives at once and the freed handles waiting; no handle comes back before
// kQuarantine others have been freed.
TEST(HandleTable, MakingAndFreeingForeverKeepsTheTableSmall) {
  HandleTable<int> table(1, 0xFFF0);
  constexpr size_t kQuarantine = HandleTable<int>::kQuarantine;
  std::deque<uint16_t> live;
  std::vector<size_t> freed_at(0x10000, 0);  // when each handle was last freed (a free count)
  size_t frees = 0;
  for (int i = 0; i < 200000; ++i) {
    uint16_t h = table.add(std::make_unique<int>(i));
    ASSERT_NE(h, 0);
    // 0 means never freed, which is why `frees` is incremented before it is stored.
    if (freed_at[h]) {
      // Reuse starts with 257 handles waiting; the oldest then has 256 frees after it, exactly the
      // bound.
      ASSERT_GE(frees - freed_at[h], kQuarantine)
          << "handle " << h << " came back before as many others were freed";
    }
    live.push_back(h);
    if (live.size() > 8) {
      table.remove(live.front());
      freed_at[live.front()] = ++frees;
      live.pop_front();
    }
  }
  EXPECT_EQ(table.count(), 8u);
  // At most 8 live and 257 waiting handles make 265 the highest; doubling from 2 gives 512 slots,
  // within the limit of 530.
  EXPECT_LE(table.span(), 2 * (kQuarantine + 8 + 1)) << "the slots grow in doublings";
}

TEST(HandleTable, ForEachVisitsTheLiveObjectsInHandleOrder) {
  HandleTable<std::string> table(1, 50);
  for (const char* text : {"a", "b", "c", "d"}) table.add(Text(text));
  // Leaves an empty slot between live ones, which for_each must skip.
  table.remove(2);
  std::vector<std::pair<uint16_t, std::string>> seen;
  table.for_each([&](uint16_t handle, const std::string& text) { seen.emplace_back(handle, text); });
  const std::vector<std::pair<uint16_t, std::string>> expected{{1, "a"}, {3, "c"}, {4, "d"}};
  EXPECT_EQ(seen, expected);
}

TEST(HandleTable, TheFullSixteenBitRangeIsUsable) {
  // The last handle is also the largest uint16_t: stepping past it would wrap to 0, so the table
  // must note that the range is used up instead.
  HandleTable<int> table(0xFFFE, 0xFFFF);
  EXPECT_EQ(table.add(std::make_unique<int>(1)), 0xFFFE);
  EXPECT_EQ(table.add(std::make_unique<int>(2)), 0xFFFF);
  EXPECT_EQ(table.add(std::make_unique<int>(3)), 0);
  EXPECT_EQ(*table.get(0xFFFF), 2);
}

}  // namespace
}  // namespace platform
