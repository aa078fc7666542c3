#include "platform/host/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

// One lock per user and display: the same display under another screen number is the same lock,
// and whatever DISPLAY holds cannot lead the file elsewhere. Headless runs keep theirs in the drive.
TEST(InstanceLock, LivesWhereTheRunSaysOnePerDisplay) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  std::string saved_value = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
  struct Row {
    bool headless;
    const char* display;
    const char* path;
  } rows[] = {
      {false, ":0", "/run/user/1000/larksav-_0.lock"},
      {false, ":0.1", "/run/user/1000/larksav-_0.lock"},
      {false, ":1", "/run/user/1000/larksav-_1.lock"},
      {false, "localhost:10.0", "/run/user/1000/larksav-localhost_10.lock"},
      {false, "../../x/y:0", "/run/user/1000/larksav-.._.._x_y_0.lock"},
      {false, nullptr, "/run/user/1000/larksav-.lock"},
      {true, ":0", "/drive/larksav.lock"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.display ? row.display : "no DISPLAY");
    EXPECT_EQ(instance_lock_path(row.headless, "/drive", row.display), row.path);
  }
  setenv("XDG_RUNTIME_DIR", "relative", 1);  // not absolute: the drive directory instead
  EXPECT_EQ(instance_lock_path(false, "/drive", ":0"), "/drive/larksav-_0.lock");
  if (saved)
    setenv("XDG_RUNTIME_DIR", saved_value.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace platform::host
