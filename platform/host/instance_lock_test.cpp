/*
 * Tries the lock from the same process, from a forked child and after its release, and then with a
 * path that cannot be opened.
 */
#include "platform/host/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace platform::host {
namespace {

TEST(InstanceLock, SecondHolderSeesTheFirstUntilItEnds) {
  // The process id in the name keeps test runs at the same time apart.
  std::string path =
      (std::filesystem::temp_directory_path() / ("larksav-lock-" + std::to_string(getpid()))).string();
  {
    InstanceLock first(path);
    EXPECT_FALSE(first.other_instance());
    // flock belongs to the opened file and not to the process, so a second open conflicts even
    // here.
    InstanceLock second(path);
    EXPECT_TRUE(second.other_instance());
    // Another process sees it too.
    pid_t child = fork();
    // The child reports through its exit status, 0 for a lock seen as held; _exit skips the exit
    // handlers it inherited from the test program.
    if (child == 0) _exit(InstanceLock(path).other_instance() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  InstanceLock after(path);  // the first one's end let go of it
  EXPECT_FALSE(after.other_instance());
  std::filesystem::remove(path);
}

TEST(InstanceLock, UnopenableLockRunsAloneAndSaysWhy) {
  std::string error;
  InstanceLock lock("/nonexistent-dir/larksav.lock", &error);
  EXPECT_FALSE(lock.other_instance());
  EXPECT_NE(error.find("cannot open the instance lock"), std::string::npos);
}

}  // namespace
}  // namespace platform::host
