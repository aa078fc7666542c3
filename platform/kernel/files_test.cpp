/*
 * Checks the DOS path lookup and the file calls built on it against real files in a temporary
 * platform. Each test first constructs a TempPlatform, puts files on its drive C: through host
 * paths, then reaches them through DOS names whose case often differs. Open handles belong to the
 * current platform's state, so handle numbers start afresh in each test. The Drives tests look
 * mostly at the path that host_path returns; the Files tests go on through opening, reading,
 * seeking and closing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/api.h"
#include "platform/kernel/core_test_support.h"
#include "platform/kernel/drives.h"

namespace platform::kernel {
namespace {

using testing::read_file;
using testing::TempPlatform;
using testing::write_file;
namespace fs = std::filesystem;

TEST(Drives, DosPathsMatchComponentsWithoutRegardToCase) {
  TempPlatform tp;
  fs::create_directories(tp.drive_c() / "Pics" / "Sub");
  write_file(tp.drive_c() / "Pics" / "Sub" / "Logo.Bmp", "x");
  write_file(tp.windows() / "LARK.BMP", "y");
  std::string c = tp.drive_c().string();
  struct Row {
    const char* path;
    std::string want;
  };
  // The third row resolves by text alone: the doubled separator and the "." drop out, and ".."
  // cancels "x" although Pics holds no such entry, which the host itself would refuse to walk
  // through. "C:windows" without a separator still starts at the drive's root.
  const Row rows[] = {
      {"C:\\PICS\\SUB\\LOGO.BMP", c + "/Pics/Sub/Logo.Bmp"},
      {"c:/pics/sub/logo.bmp", c + "/Pics/Sub/Logo.Bmp"},
      {"C:\\\\pics\\.\\x\\..\\sub\\logo.bmp", c + "/Pics/Sub/Logo.Bmp"},
      {"\\windows\\lark.bmp", c + "/WINDOWS/LARK.BMP"},
      {"C:windows\\lark.bmp", c + "/WINDOWS/LARK.BMP"},
      {"C:\\..\\..\\windows\\lark.bmp", c + "/WINDOWS/LARK.BMP"},  // never above the drive's root
      {"C:\\WINDOWS\\NEW.INI", c + "/WINDOWS/NEW.INI"},            // not there yet: as given
      {"C:\\nodir\\x.bmp", c + "/nodir/x.bmp"},
      {"/etc/hostname", "/etc/hostname"},  // host paths as they stand
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    auto got = host_path(r.path);
    // ASSERT rather than EXPECT, since the next line dereferences the optional.
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, r.want);
  }
  EXPECT_FALSE(host_path(""));
  EXPECT_FALSE(host_path("Q:\\x")) << "an unmapped drive";
  EXPECT_EQ(windows_directory(), c + "/WINDOWS");
}

// Needs a case sensitive host file system; elsewhere the three writes would land in one file.
TEST(Drives, ExactNameWinsOverCaseVariants) {
  TempPlatform tp;
  write_file(tp.drive_c() / "logo.bmp", "a");
  write_file(tp.drive_c() / "LOGO.BMP", "b");
  write_file(tp.drive_c() / "Logo.Bmp", "c");
  std::string c = tp.drive_c().string();
  EXPECT_EQ(host_path("C:\\Logo.Bmp").value_or(""), c + "/Logo.Bmp");
  // No entry is spelled "logo.BMP", so byte order decides: capitals sort before small letters,
  // giving LOGO.BMP, Logo.Bmp, logo.bmp.
  EXPECT_EQ(host_path("C:\\logo.BMP").value_or(""), c + "/LOGO.BMP") << "the first in byte order";
}

// A directory's listing may be kept between lookups, yet a name another program adds, renames or
// removes right after a lookup is seen by the next one.
TEST(Drives, NamesAddedOrRemovedAfterALookupAreSeen) {
  TempPlatform tp;
  fs::create_directories(tp.drive_c() / "Pics");
  write_file(tp.drive_c() / "Pics" / "other.bmp", "x");
  // Past any file time granularity, so that the directory's listing can be kept.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  std::string c = tp.drive_c().string();
  EXPECT_EQ(host_path("C:\\PICS\\LOGO.BMP").value_or(""), c + "/Pics/LOGO.BMP") << "not there: as given";
  // The same lookup again, so that the file made next has to show through even when this answer
  // came from a kept listing.
  EXPECT_EQ(host_path("C:\\PICS\\LOGO.BMP").value_or(""), c + "/Pics/LOGO.BMP");
  write_file(tp.drive_c() / "Pics" / "Logo.bmp", "y");
  EXPECT_EQ(host_path("C:\\PICS\\LOGO.BMP").value_or(""), c + "/Pics/Logo.bmp") << "made after the lookup";
  // A rename leaves the number of entries unchanged, so a listing checked by its count alone would
  // still give the old spelling.
  fs::rename(tp.drive_c() / "Pics" / "Logo.bmp", tp.drive_c() / "Pics" / "logo.BMP");
  EXPECT_EQ(host_path("C:\\PICS\\LOGO.BMP").value_or(""), c + "/Pics/logo.BMP") << "renamed";
  fs::remove(tp.drive_c() / "Pics" / "logo.BMP");
  EXPECT_EQ(host_path("C:\\PICS\\LOGO.BMP").value_or(""), c + "/Pics/LOGO.BMP") << "removed";
}

TEST(Files, RelativePathsStartInTheCurrentDirectory) {
  TempPlatform tp;
  fs::create_directories(tp.drive_c() / "Pics");
  write_file(tp.drive_c() / "Pics" / "Logo.bmp", "BM");
  fs::path before = fs::current_path();
  // The current directory belongs to the whole process, so it is put back before any expectation
  // is checked and later tests don't inherit it. With the drive's root as current directory,
  // "pics\LOGO.BMP" is found, while the bare name is not, as the file lies one level down.
  fs::current_path(tp.drive_c());
  HFILE f = _lopen("pics\\LOGO.BMP", READ);
  HFILE g = _lopen("LOGO.BMP", READ);
  fs::current_path(before);
  EXPECT_NE(f, HFILE_ERROR);
  EXPECT_EQ(g, HFILE_ERROR);
  _lclose(f);
}

TEST(Drives, SetDriveMapsAnyLetter) {
  TempPlatform tp;
  fs::create_directories(tp.drive_c() / "d");
  set_drive('d', (tp.drive_c() / "d").string());
  // F.TXT does not exist, so its spelling comes back as given; only the drive letter is being
  // resolved.
  EXPECT_EQ(host_path("D:\\F.TXT").value_or(""), (tp.drive_c() / "d" / "F.TXT").string());
  set_drive('D', "");
  EXPECT_FALSE(host_path("d:\\f.txt"));
}

TEST(Drives, GetWindowsDirectoryGivesTheDosName) {
  TempPlatform tp;
  char buf[32];
  // 10 is the length of C:\WINDOWS without its terminating zero; the size needed, 11 below,
  // includes it.
  EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), 10);
  EXPECT_STREQ(buf, "C:\\WINDOWS");
  // "abc" and its zero fill the four bytes, so even a partial copy of the directory's name would
  // show.
  char small[4] = "abc";
  EXPECT_EQ(GetWindowsDirectory(small, sizeof small), 11) << "the size it needs";
  EXPECT_STREQ(small, "abc");
}

TEST(Files, OpenFileFailsCleanlyOnWhatIsNoFile) {
  TempPlatform tp;
  fs::create_directories(tp.drive_c() / "dir");
  std::string fifo = (tp.drive_c() / "fifo").string();
  // Nothing ever opens the other end of this FIFO, so a blocking open for reading would hang the
  // test; open_path opens with O_NONBLOCK and then refuses it by its file type.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Row {
    std::string path;
    UINT err;
  };
  // Both missing files fail with ENOENT on the host; a look at the parent tells them apart: the
  // drive's root exists, giving 2, and NODIR does not, giving 3. Drive Q: gives 3 before any open
  // is tried.
  const Row rows[] = {
      {"C:\\MISSING.BMP", 2}, {"C:\\NODIR\\MISSING.BMP", 3},
      {"C:\\DIR", 5},         {"C:\\FIFO", 5},
      {"/dev/null", 5},       {"/dev/zero", 5},
      {"Q:\\X.BMP", 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    OFSTRUCT ofs;
    EXPECT_EQ(OpenFile(r.path.c_str(), &ofs, OF_READ), HFILE_ERROR);
    EXPECT_EQ(ofs.nErrCode, r.err);
    EXPECT_EQ(_lopen(r.path.c_str(), READ), HFILE_ERROR);
  }
  EXPECT_EQ(OpenFile(nullptr, nullptr, OF_READ), HFILE_ERROR);
}

TEST(Files, ReadSeekAndCloseThroughAWrongCaseDosPath) {
  TempPlatform tp;
  write_file(tp.windows() / "Lark.bmp", "0123456789");
  OFSTRUCT ofs;
  HFILE f = OpenFile("c:\\windows\\LARK.BMP", &ofs, OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(ofs.nErrCode, 0u);
  // The path reported is the caller's spelling, not the host's Lark.bmp.
  EXPECT_STREQ(ofs.szPathName, "c:\\windows\\LARK.BMP");
  char buf[16] = {};
  EXPECT_EQ(_lread(f, buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(_llseek(f, 0, 1), 4);
  EXPECT_EQ(_llseek(f, 2, 1), 6);
  // The position is 6 of 10, so four bytes are left and the read ends at 10; three back from the
  // end is then 7.
  EXPECT_EQ(_lread(f, buf, 16), 4u) << "short at the end";
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(_lread(f, buf, 16), 0u);
  EXPECT_EQ(_llseek(f, -3, 2), 7);
  EXPECT_EQ(_llseek(f, 1, 0), 1);
  EXPECT_EQ(_llseek(f, -5, 0), -1);
  // Origin 3 is refused before it can index the three-entry table of seek modes.
  EXPECT_EQ(_llseek(f, 0, 3), -1);
  EXPECT_EQ(_lwrite(f, "x", 1), static_cast<UINT>(-1)) << "opened for reading";
  EXPECT_EQ(_lclose(f), 0);
  // The first close erased the table entry, so a second one cannot close a host descriptor that
  // has since been reused.
  EXPECT_EQ(_lclose(f), HFILE_ERROR);
  EXPECT_EQ(_lread(f, buf, 1), static_cast<UINT>(-1)) << "a closed handle";
  EXPECT_EQ(_llseek(f, 0, 0), -1);
}

TEST(Files, WriteAndTruncateWithACountOfZero) {
  TempPlatform tp;
  write_file(tp.drive_c() / "out.dat", "abcdefgh");
  HFILE f = _lopen("C:\\OUT.DAT", READ_WRITE);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_llseek(f, 2, 0), 2);
  EXPECT_EQ(_lwrite(f, "XY", 2), 2u);
  // Seeking to 2 and writing two bytes leaves the position at 4, where the zero count cuts the
  // file: "efgh" goes.
  EXPECT_EQ(_lwrite(f, "", 0), 0u);
  _lclose(f);
  EXPECT_EQ(read_file(tp.drive_c() / "out.dat"), "abXY");
}

TEST(Files, HandlesAreDosNumbersReusedLowestFirst) {
  TempPlatform tp;
  write_file(tp.drive_c() / "a", "");
  HFILE a = _lopen("C:\\A", READ), b = _lopen("C:\\A", READ);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  _lclose(a);
  // The search for a free number starts at 5 on each open, so the gap left by `a` is taken before
  // 7.
  EXPECT_EQ(_lopen("C:\\A", READ), 5);
}

TEST(Files, OpenFileSearchesTheWindowsDirectoryForABareName) {
  TempPlatform tp;
  write_file(tp.windows() / "LKFRACT.BMP", "z");
  OFSTRUCT ofs;
  // Relies on the current directory holding no lkfract.bmp, since that is tried first.
  HFILE f = OpenFile("lkfract.bmp", &ofs, OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_STREQ(ofs.szPathName, "C:\\WINDOWS\\lkfract.bmp");
  _lclose(f);
  EXPECT_EQ(_lopen("lkfract.bmp", READ), HFILE_ERROR) << "_lopen looks in the current directory only";
  HFILE e = OpenFile("C:\\WINDOWS\\LKFRACT.BMP", &ofs, OF_EXIST);
  EXPECT_NE(e, HFILE_ERROR);
  EXPECT_EQ(_lclose(e), HFILE_ERROR) << "OF_EXIST closes the file again";
}

// A companion file the host could not copy in (a full disk) is read from where it is installed, as if
// it were in the Windows directory; one that is there, any other name or directory, any write and
// control.ini are as before.
TEST(Files, ACompanionFileMissingFromTheWindowsDirectoryIsReadWhereItIsInstalled) {
  TempPlatform tp;
  fs::path installed = tp.drive_c() / "installed";
  fs::create_directories(installed);
  write_file(installed / "LARK.BMP", "installed lark");
  write_file(installed / "LKFRACT.BMP", "installed fractal");
  write_file(installed / "control.ini", "[x]\r\n");
  write_file(tp.windows() / "LKFRACT.BMP", "the user's fractal");
  tp.platform().config.companion_dir = installed.string();
  // Only a plain read open falls back to the companion directory. The two write modes resolve to
  // the Windows directory, where LARK.BMP is absent, and fail because the open does not create
  // files.
  struct Row {
    const char* path;
    int mode;
    const char* read;  // null: the open fails
  } rows[] = {
      {"C:\\WINDOWS\\LARK.BMP", READ, "installed lark"},
      {"c:\\windows\\lark.bmp", READ, "installed lark"},
      {"C:\\WINDOWS\\LKFRACT.BMP", READ, "the user's fractal"},
      {"C:\\WINDOWS\\LARK.BMP", WRITE, nullptr},
      {"C:\\WINDOWS\\LARK.BMP", READ_WRITE, nullptr},
      {"C:\\WINDOWS\\control.ini", READ, nullptr},
      {"C:\\WINDOWS\\NOPE.BMP", READ, nullptr},
      {"C:\\LARK.BMP", READ, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path) + " mode " + std::to_string(row.mode));
    HFILE f = _lopen(row.path, row.mode);
    if (!row.read) {
      EXPECT_EQ(f, HFILE_ERROR);
      continue;
    }
    ASSERT_NE(f, HFILE_ERROR);
    char buffer[64] = {};
    UINT n = _lread(f, buffer, sizeof buffer - 1);
    EXPECT_EQ(std::string(buffer, n), row.read);
    _lclose(f);
  }
  OFSTRUCT ofs;
  // The search retries with C:\WINDOWS in front, and that second open takes the companion
  // fallback; the path reported names the Windows directory, not the place the bytes came from.
  HFILE bare = OpenFile("lark.bmp", &ofs, OF_READ);
  EXPECT_NE(bare, HFILE_ERROR) << "found by the Windows directory's search";
  EXPECT_STREQ(ofs.szPathName, "C:\\WINDOWS\\lark.bmp");
  _lclose(bare);
  EXPECT_FALSE(fs::exists(tp.windows() / "LARK.BMP")) << "nothing is written";
}

}  // namespace
}  // namespace platform::kernel
