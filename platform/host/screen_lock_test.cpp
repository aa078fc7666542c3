#include "platform/host/screen_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/platform.h"

namespace platform::host {
namespace {
namespace fs = std::filesystem;

// A run is a lock only for the saver full screen on a real display, and only with protection on as
// the saver reads the flag (Windows' integer rules; the hack's override to 0).
TEST(ScreenLock, OnlyAProtectedFullScreenSaverOnARealDisplayLocks) {
  // The negative rows mostly keep PWProtected=1, so that the command line or the options alone
  // must turn the lock down. "--root" gets "/s" as its command line by default and is still
  // refused, because it is a hack.
  struct Row {
    const char* name;
    std::vector<std::string> args;
    const char* settings;  // the [ScreenSaver.Wavelark] lines of control.ini; null: no file
    bool lock;
  } rows[] = {
      {"protected saver", {"/s"}, "PWProtected=1\r\n", true},
      {"any nonzero value", {"/S"}, "PWProtected=7\r\n", true},
      {"dash form", {"-s"}, "PWProtected=1\r\n", true},
      {"bare form", {"s"}, "PWProtected=1\r\n", true},
      {"protection off", {"/s"}, "PWProtected=0\r\n", false},
      {"no digits read as 0", {"/s"}, "PWProtected=on\r\n", false},
      {"key missing", {"/s"}, "Speed=10\r\n", false},
      {"no control.ini", {"/s"}, nullptr, false},
      {"settings dialog", {"/c"}, "PWProtected=1\r\n", false},
      {"settings dialog on its own", {}, "PWProtected=1\r\n", false},
      {"another command line", {"/s", "x"}, "PWProtected=1\r\n", false},
      {"in a window", {"--window", "/s"}, "PWProtected=1\r\n", false},
      {"headless", {"--headless", "/s"}, "PWProtected=1\r\n", false},
      {"hack on the root window", {"--root"}, "PWProtected=1\r\n", false},
      {"hack in a given window", {"--window-id", "0x400001", "/s"}, "PWProtected=1\r\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string templ = (fs::temp_directory_path() / "larksav-lock-XXXXXX").string();
    fs::path drive = mkdtemp(templ.data());
    fs::create_directories(drive / "WINDOWS");
    // A null leaves the WINDOWS directory without the file, which must read as unprotected.
    if (row.settings)
      std::ofstream(drive / "WINDOWS" / "control.ini", std::ios::binary) << "[ScreenSaver.Wavelark]\r\n"
                                                                         << row.settings;
    std::string error;
    std::optional<HostOptions> o = parse_host_options(row.args, &error);
    ASSERT_TRUE(o) << error;
    Config config;
    config.drive_c = drive.string();
    // Carries the overrides of the run into the config, so the platform's profile functions see
    // them along with the file.
    apply_to_config(*o, config);
    {
      // A Backend with nothing in it will do, since only settings are read and no window is
      // opened.
      Platform p(config, backend::Backend{});
      // Makes p the current platform, which saver_password_protected needs for its profile call.
      ScopedPlatform scope(p);
      // The options are asked first, so control.ini is read only for runs that may lock at all.
      EXPECT_EQ(may_lock_screen(*o) && saver_password_protected(), row.lock);
    }
    std::error_code ec;
    // Comes after the inner block, when the platform using the drive is already gone.
    fs::remove_all(drive, ec);
  }
}

// The runs that hold and heed the instance lock: the saver in any form but a hack's.
TEST(ScreenLock, OnlyTheSaverItselfIsASaverRun) {
  struct Row {
    std::vector<std::string> args;
    bool saver;
  } rows[] = {
      {{"/s"}, true},
      {{"-S"}, true},
      {{"--window", "/s"}, true},
      {{"--headless", "s"}, true},
      {{"/c"}, false},
      {{}, false},
      {{"/s", "x"}, false},
      {{"--root"}, false},
      {{"--window-id", "0x400001", "/s"}, false},
  };
  for (const Row& row : rows) {
    std::string error;
    std::optional<HostOptions> o = parse_host_options(row.args, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(saver_run(*o), row.saver) << o->command_line;
  }
}

}  // namespace
}  // namespace platform::host
