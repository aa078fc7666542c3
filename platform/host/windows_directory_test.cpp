/*
 * Runs the drive preparation against real temporary directories and checks what ends up on disk,
 * in the error text and in the warnings. The tests that touch files build their trees under a
 * TempDir, call prepare_windows_directory and look at the result. A full disk is played by a
 * function passed as the WriteFunction argument, so the real copying, cleanup and reporting run
 * around it. The last test touches no files and works on process-wide environment variables
 * instead.
 */
#include "platform/host/windows_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::host {
namespace {
namespace fs = std::filesystem;

// Owns a fresh directory for one scope and removes it with its contents, also when a failed ASSERT
// returns early.
class TempDir {
 public:
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "larksav-host-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string.
    path = mkdtemp(templ.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next call looks at it.
void write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}
// A missing file reads as an empty text, so comparing with nonempty content also proves that the
// file exists.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WindowsDirectory, CopiesMissingCompanionFilesOnly) {
  TempDir tmp;
  fs::path companion = tmp.path / "companion";
  fs::create_directories(companion);
  write(companion / "LARK.BMP", "new lark");
  write(companion / "LKFRACT.BMP", "new fractal");
  write(companion / "control.hlp", "help");
  write(companion / "control.ini", "[ScreenSaver]\nPassword=x\n");
  fs::path drive = tmp.path / "c";
  fs::create_directories(drive / "windows");            // the user's, in another case
  write(drive / "windows" / "lark.bmp", "user's own");  // ditto

  std::string error;
  ASSERT_TRUE(prepare_windows_directory(drive.string(), companion.string(), &error)) << error;
  EXPECT_FALSE(fs::exists(drive / "WINDOWS"));  // the existing directory was used
  EXPECT_EQ(read(drive / "windows" / "lark.bmp"), "user's own");
  EXPECT_FALSE(fs::exists(drive / "windows" / "LARK.BMP"));
  EXPECT_EQ(read(drive / "windows" / "LKFRACT.BMP"), "new fractal");
  EXPECT_EQ(read(drive / "windows" / "control.hlp"), "help");
  EXPECT_FALSE(fs::exists(drive / "windows" / "control.ini"));
  size_t entries = 0;
  // Counts lark.bmp, LKFRACT.BMP and control.hlp; a leftover .tmp file would make it 4.
  for (auto& e : fs::directory_iterator(drive / "windows")) entries += e.is_regular_file();
  EXPECT_EQ(entries, 3u);  // no temporary left behind

  // A second start changes nothing, even when the shipped files are newer.
  write(companion / "LKFRACT.BMP", "newer fractal");
  ASSERT_TRUE(prepare_windows_directory(drive.string(), companion.string(), &error)) << error;
  EXPECT_EQ(read(drive / "windows" / "LKFRACT.BMP"), "new fractal");
}

// Stand-ins for a disk that fills up: at once, or after part of a file.
ssize_t full_at_once(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}
// Alternates between a short write and a failure. For the 10 bytes of "lark bytes" the first call
// writes 3 and the second, offered the other 7, fails. Each file thus uses two calls, which leaves
// the flag ready for the next one.
ssize_t full_after_some(int fd, const void* data, size_t size) {
  static bool wrote = false;
  wrote = !wrote;
  if (!wrote) return full_at_once(fd, data, size);
  return ::write(fd, data, std::min<size_t>(size, 3));
}

// A companion file that cannot be copied stops nothing: a warning names the cause as the system
// does, and nothing half-copied is left in the Windows directory (the platform reads the installed
// file instead).
TEST(WindowsDirectory, AFileThatCannotBeCopiedIsAWarningThatNamesTheCause) {
  // Each round needs its own tree, because the successful copies at its end would leave the next
  // round nothing to copy.
  for (WriteFunction full : {full_at_once, full_after_some}) {
    TempDir tmp;
    fs::path companion = tmp.path / "companion";
    fs::create_directories(companion);
    write(companion / "LARK.BMP", "lark bytes");
    write(companion / "control.hlp", "help bytes");
    fs::path drive = tmp.path / "c";
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(prepare_windows_directory(drive.string(), companion.string(), &error, &warnings, full))
        << error;
    // One warning per file: the first failure does not end the loop over the companions.
    ASSERT_EQ(warnings.size(), 2u);
    for (const std::string& w : warnings) {
      // Directory order is unspecified, so the check stops before the file name.
      EXPECT_NE(w.find("cannot copy " + companion.string() + "/"), std::string::npos) << w;
      EXPECT_NE(w.find(": No space left on device; the saver reads it from where it is installed"),
                std::string::npos)
          << w;
    }
    EXPECT_TRUE(fs::is_empty(drive / "WINDOWS"));

    // Once there is room, the next start copies them.
    warnings.clear();
    // Without a writer argument the copy uses ::write.
    ASSERT_TRUE(prepare_windows_directory(drive.string(), companion.string(), &error, &warnings)) << error;
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(read(drive / "WINDOWS" / "LARK.BMP"), "lark bytes");
  }
}

TEST(WindowsDirectory, CreatesTheDriveAndWindowsDirectory) {
  TempDir tmp;
  fs::path drive = tmp.path / "deep" / "c";
  std::string error;
  ASSERT_TRUE(prepare_windows_directory(drive.string(), (tmp.path / "no-companion").string(), &error))
      << error;
  EXPECT_TRUE(fs::is_directory(drive / "WINDOWS"));
}

TEST(WindowsDirectory, ADriveThatIsAFileIsAnError) {
  TempDir tmp;
  write(tmp.path / "c", "not a directory");
  std::string error;
  // The drive check fails first, so the empty companion path is never looked at.
  EXPECT_FALSE(prepare_windows_directory((tmp.path / "c").string(), "", &error));
  EXPECT_NE(error.find("cannot create the drive directory"), std::string::npos) << error;
}

TEST(WindowsDirectory, DefaultDriveFollowsXdgDataHome) {
  const char* saved_data = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the text getenv points to; afterwards saved_data serves
  // only to tell unset from empty.
  std::string saved = saved_data ? saved_data : "";
  std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(default_drive_c(), "/data/home/larksav/c");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(default_drive_c(), "/home/u/.local/share/larksav/c");
  if (saved_data)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace
}  // namespace platform::host
