/*
 * Checks how procedure instances are counted, the switch that makes them fail, and the previous
 * mode that SetErrorMode returns. Count and switch belong to the current platform, so each test
 * first makes its own.
 */
#include "platform/kernel/proc_instances.h"

#include <gtest/gtest.h>

#include "platform/api.h"
#include "platform/kernel/core_test_support.h"

namespace platform::kernel {
namespace {

LRESULT CALLBACK some_proc(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

TEST(ProcInstances, SameProcedureCountedUntilFreed) {
  testing::TempPlatform tp;
  auto proc = reinterpret_cast<FARPROC>(&some_proc);
  FARPROC a = MakeProcInstance(proc, HINSTANCE(1));
  FARPROC b = MakeProcInstance(proc, HINSTANCE(1));
  EXPECT_EQ(a, proc);
  EXPECT_EQ(live_proc_instances(), 2u);
  // Two calls made one entry with count 2. These frees erase it, so the third finds no entry and
  // changes nothing.
  FreeProcInstance(a);
  FreeProcInstance(b);
  FreeProcInstance(b);  // freed once too often: ignored
  FreeProcInstance(reinterpret_cast<FARPROC>(&SetErrorMode));
  EXPECT_EQ(live_proc_instances(), 0u);
  EXPECT_EQ(MakeProcInstance(nullptr, HINSTANCE(1)), nullptr);
}

TEST(ProcInstances, FailureSwitch) {
  testing::TempPlatform tp;
  fail_proc_instances(true);
  EXPECT_EQ(MakeProcInstance(reinterpret_cast<FARPROC>(&some_proc), HINSTANCE(1)), nullptr);
  // The failed call returned before counting, so there is nothing to free.
  EXPECT_EQ(live_proc_instances(), 0u);
  fail_proc_instances(false);
  EXPECT_NE(MakeProcInstance(reinterpret_cast<FARPROC>(&some_proc), HINSTANCE(1)), nullptr);
}

TEST(ErrorMode, ReturnsThePreviousMode) {
  testing::TempPlatform tp;
  EXPECT_EQ(SetErrorMode(SEM_NOOPENFILEERRORBOX), 0);
  EXPECT_EQ(SetErrorMode(0), SEM_NOOPENFILEERRORBOX);
}

}  // namespace
}  // namespace platform::kernel
