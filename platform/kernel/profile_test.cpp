/*
 * Tests profile reads and writes on real files in a temporary platform's Windows directory, mostly
 * through the Windows calls and through the C++ functions where the reason of a failure matters.
 * Most tests walk a table of rows, write a file, make one call and compare the result or the
 * file's exact bytes. Later tests fork writers that race or get killed, and some switch to a plain
 * user, to check locking, atomic replacement, ownership and cleanup. Directory listings serve as
 * the check that no temporary or lock file stays behind. Some ownership checks need root and are
 * skipped or replaced without it.
 */
#include "platform/kernel/profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/kernel/core_test_support.h"
#include "platform/kernel/kernel_state.h"

namespace platform::kernel {
namespace {

using testing::as_plain_user;
using testing::give_to_plain_user;
using testing::read_file;
using testing::TempPlatform;
using testing::write_file;
namespace fs = std::filesystem;

// The names in a directory, sorted.
std::vector<std::string> names_in(const fs::path& dir) {
  // Directory iteration has no fixed order, so the names are sorted to compare with a literal
  // list.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The message of a failed write_value, or "written".
std::string write_outcome(const char* file, const char* key, const char* value) {
  // Goes through write_value since WritePrivateProfileString reports only FALSE and drops the
  // reason. The section is fixed to S.
  Result<void> done = profile::write_value(file, "S", key, value);
  return done ? "written" : done.error();
}

// The read table depends on these exact lines. TripOut stands only in the second
// [ScreenSaver.Wavelark], which reads must not reach; one line has no '=' and one entry is
// commented out. Adding or renaming a key or section also changes the list lengths expected below.
const std::string kControlIni =
    "; shared by every applet\r\n"
    "[Desktop]\r\n"
    "Pattern=(None)\r\n"
    "\r\n"
    "[ScreenSaver.Wavelark]\r\n"
    "  Speed  =  20  \r\n"
    "Gravity=65533\r\n"
    "LogoFile=C:\\PICS\\A.BMP\r\n"
    "NoEquals line\r\n"
    ";Sound=0\r\n"
    "Empty=\r\n"
    "[screensaver]\r\n"
    "Password=kiC\r\n"
    "[ScreenSaver.Wavelark]\r\n"
    "TripOut=1\r\n";

// Fills the buffer with '#' before the call, so bytes the call leaves alone can't be taken for
// zeros it wrote. Eight spare bytes lie behind `size`; only the first `size` bytes are returned.
std::string get(const char* section, const char* key, const char* def, int size, const char* file,
                int* count) {
  std::string buf(static_cast<size_t>(size) + 8, '#');
  *count = GetPrivateProfileString(section, key, def, buf.data(), size, file);
  return buf.substr(0, static_cast<size_t>(size));
}

// A list as Windows returns it: each name ends with a zero, the list with one more.
std::string list(std::initializer_list<const char*> names) {
  std::string out;
  // append(n) copies the characters without their terminator, so the zero is added by hand. With
  // no names the result is a single zero, as for a missing section.
  for (const char* n : names) out.append(n).push_back('\0');
  out.push_back('\0');
  return out;
}

// Checks lookup, truncation, defaults and lists of GetPrivateProfileString against one well-filled
// file.
TEST(ProfileRead, WindowsBehaviours) {
  TempPlatform tp;
  write_file(tp.windows() / "control.ini", kControlIni);
  struct Row {
    const char* name;
    const char *section, *key, *def;
    int size;
    const char* file;
    std::string want;  // the buffer's first bytes
    int count;         // the result
  };
  // The list counts include each name's zero but not the final one: Speed, Gravity, LogoFile and
  // Empty take 6 + 8 + 9 + 6 = 29 bytes, the three sections 8 + 21 + 12 = 41. With size 10 the key
  // list is cut to 8 bytes, "Speed", a zero and "Gr", and two zeros follow.
  const Row rows[] = {
      {"exact", "Desktop", "Pattern", "d", 64, "control.ini", "(None)", 6},
      {"case of section and key", "SCREENSAVER.WAVELARK", "speed", "d", 64, "CONTROL.INI", "20", 2},
      {"blanks trimmed", "ScreenSaver.Wavelark", "  Speed ", "d", 64, "control.ini", "20", 2},
      {"truncated to size - 1", "ScreenSaver.Wavelark", "LogoFile", "d", 5, "control.ini",
       std::string("C:\\P\0", 5), 4},
      {"size 1", "ScreenSaver.Wavelark", "LogoFile", "d", 1, "control.ini", std::string("\0", 1), 0},
      {"empty value is no default", "ScreenSaver.Wavelark", "Empty", "d", 64, "control.ini",
       std::string("\0", 1), 0},
      {"missing key", "ScreenSaver.Wavelark", "Sound", "dflt", 64, "control.ini", "dflt", 4},
      {"commented key", "ScreenSaver.Wavelark", ";Sound", "dflt", 64, "control.ini", "dflt", 4},
      {"line without '='", "ScreenSaver.Wavelark", "NoEquals line", "dflt", 64, "control.ini", "dflt", 4},
      {"first of duplicate sections", "ScreenSaver.Wavelark", "TripOut", "dflt", 64, "control.ini", "dflt",
       4},
      {"missing section", "Nothing", "Speed", "dflt", 64, "control.ini", "dflt", 4},
      {"null default", "Nothing", "Speed", nullptr, 64, "control.ini", std::string("\0", 1), 0},
      {"default truncated", "Nothing", "Speed", "abcdef", 4, "control.ini", std::string("abc\0", 4), 3},
      {"missing file", "Desktop", "Pattern", "dflt", 64, "other.ini", "dflt", 4},
      {"path to the file", "Desktop", "Pattern", "d", 64, "C:\\windows\\Control.INI", "(None)", 6},
      {"key list", "screensaver.wavelark", nullptr, "d", 64, "control.ini",
       list({"Speed", "Gravity", "LogoFile", "Empty"}), 29},
      {"key list cut: two zeros", "screensaver.wavelark", nullptr, "d", 10, "control.ini",
       list({"Speed", "Gr"}), 8},
      {"key list of a missing section", "none", nullptr, "d", 4, "control.ini", list({}), 0},
      {"section list", nullptr, nullptr, "d", 64, "control.ini",
       list({"Desktop", "ScreenSaver.Wavelark", "screensaver"}), 41},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Starts at a value that no row expects, so a count that was never set would fail.
    int count = -1;
    std::string got = get(r.section, r.key, r.def, r.size, r.file, &count);
    // Compares only as many bytes as the row gives. A row that cares about the terminating zero
    // therefore spells it out with an explicit string length.
    EXPECT_EQ(got.substr(0, r.want.size()), r.want);
    EXPECT_EQ(count, r.count);
  }
}

// Feeds files with broken or unusual structure and expects the entry a tolerant reader would find,
// or the default when there is nothing to find.
TEST(ProfileRead, MalformedFilesReadSensibly) {
  TempPlatform tp;
  std::string long_value(100000, 'y');
  struct Row {
    const char* name;
    std::string bytes;
    const char* key;
    std::string want;
  };
  // Strings with a zero byte inside need their length spelled out, here 20, or the constructor
  // would stop at the zero. The section is asked for as "A" while the files mostly say [a], so
  // case matching is in play as well.
  const Row rows[] = {
      {"no newline at the end", "[a]\r\nk=v", "k", "v"},
      {"LF line endings", "[a]\nj=w\nk=v\n", "k", "v"},
      {"byte order mark", "\xEF\xBB\xBF[a]\r\nk=v\r\n", "k", "v"},
      {"NUL ends a line's meaning", std::string("[a]\r\nk=v\0junk\r\nj=w\r\n", 20), "k", "v"},
      {"NUL line does not hide the next", std::string("[a]\r\nk=v\0junk\r\nj=w\r\n", 20), "j", "w"},
      {"very long line before", "[a]\r\nx=" + long_value + "\r\nk=v", "k", "v"},
      {"very long value cut", "[a]\r\nx=" + long_value + "\r\n", "x", std::string(63, 'y')},
      {"section without ']'", "[a\r\nk=v\r\n", "k", "v"},
      {"entry without a key", "[a]\r\n=v\r\nk=w\r\n", "k", "w"},
      {"entries before any section", "k=x\r\n[a]\r\nk=v\r\n", "k", "v"},
      {"blank lines and tabs", "\r\n\t[ a ]\t\r\n\r\n\tk\t=\tv\t\r\n", "k", "v"},
      {"CR CR LF line endings", "[a]\r\r\nk=v\r\r\n", "k", "v"},
      {"CR line endings", "[b]\rk=x\r[a]\rj=w\rk=v\r", "k", "v"},
      {"CR line endings, no CR at the end", "[a]\rj=w\rk=v", "k", "v"},
      {"CR and CR LF mixed", "[a]\rj=w\r\nk=v\n", "k", "v"},
      {"a CR in a line ends it", "[a]\r\nk=v\rw\r\n", "k", "v"},
      {"empty file", "", "k", "dflt"},
      {"only a byte order mark", "\xEF\xBB\xBF", "k", "dflt"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    write_file(tp.windows() / "bad.ini", r.bytes);
    // 64 bytes hold 63 characters and the zero, which is why the value of 100000 characters comes
    // back as 63.
    char buf[64];
    GetPrivateProfileString("A", r.key, "dflt", buf, sizeof buf, "bad.ini");
    EXPECT_EQ(std::string(buf), r.want);
  }
}

// Checks that a read strips one pair of matching quotes around a value, and that the integer read
// sees the stripped text.
TEST(ProfileRead, ValuesInMatchingQuotesReadWithoutThem) {
  TempPlatform tp;
  struct Row {
    const char* name;
    std::string line;  // the entry's line in [S]
    std::string want;  // GetPrivateProfileString of K
    UINT want_int;     // GetPrivateProfileInt of K
  };
  // The number is parsed after the pair is gone, so \"50\" in matching quotes gives 50. With a
  // mark at the start only, the mark stays, the text begins with no digit and the result is 0. A
  // quoted key is another key than K, so that row gets both defaults.
  const Row rows[] = {
      {"double quotes", "K=\"C:\\My Pictures\\LARK.BMP\"", "C:\\My Pictures\\LARK.BMP", 0},
      {"single quotes", "K='x y'", "x y", 0},
      {"a number in quotes", "K=\"50\"", "50", 50},
      {"a negative number in quotes", "K='-3'", "-3", 65533},
      {"blanks inside kept, outside trimmed", "K =  \"  a b  \"  ", "  a b  ", 0},
      {"empty quotes", "K=\"\"", "", 0},
      {"a lone quote", "K=\"", "\"", 0},
      {"a quote at the start only", "K=\"50", "\"50", 0},
      {"mismatched quotes", "K=\"50'", "\"50'", 0},
      {"quotes inside", "K=a\"b\"c", "a\"b\"c", 0},
      {"only one pair goes", "K=\"\"x\"\"", "\"x\"", 0},
      {"the key is never unquoted", "\"K\"=1", "dflt", 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    write_file(tp.windows() / "q.ini", "[S]\r\n" + r.line + "\r\n");
    char buf[64];
    GetPrivateProfileString("S", "K", "dflt", buf, sizeof buf, "q.ini");
    EXPECT_EQ(std::string(buf), r.want);
    // The default 7 tells a missing key from a value that parses to 0.
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 7, "q.ini"), r.want_int);
  }
}

// Every value reads back as written, whatever quote marks and blanks it has: the reading rule strips
// one pair of matching quotes and trims blanks, so the writer adds a pair where that would change it.
// Also when the entry is written over an existing one, and by the DOS name of the file.
TEST(ProfileWrite, EveryValueReadsBackAsWritten) {
  TempPlatform tp;
  // Covers values that are wholly quoted, hold a lone or mismatched mark, begin or end with
  // blanks, or are nothing but blanks. Read back plainly, many of them would lose characters.
  const char* values[] = {
      "\"x\"",    "'x'",  "\"",      "'",     "\"\"", "''",     "\"'",    "'\"",
      "\"a\"b\"", "'Lz'", "a\"b\"c", "'x",    "x'",   " lead",  "trail ", "\tboth\t",
      "\"  \"",   "  ",   " \"q\" ", "plain", "",     "\"\"\"",
  };
  // The first round starts from an empty file and has to create section and key; the second
  // replaces an entry that is there.
  for (const char* before : {"", "[S]\r\nK=old\r\n"}) {
    for (const char* value : values) {
      SCOPED_TRACE(std::string("[") + value + "]" + (*before ? " over an entry" : ""));
      write_file(tp.windows() / "q.ini", before);
      ASSERT_TRUE(WritePrivateProfileString("S", "K", value, "q.ini"));
      char buf[64];
      // Reads by the DOS path in capitals what was written by the bare name, so both must lead to
      // the same file.
      GetPrivateProfileString("S", "K", "dflt", buf, sizeof buf, "C:\\WINDOWS\\Q.INI");
      EXPECT_EQ(std::string(buf), value) << read_file(tp.windows() / "q.ini");
    }
  }
  // Only what would not read back is quoted: other values stand in the file as given.
  WritePrivateProfileString("S", "K", "a\"b\"c", "q.ini");
  // This value begins with a letter, so a read strips nothing and no extra pair is needed.
  EXPECT_EQ(read_file(tp.windows() / "q.ini"), "[S]\r\nK=a\"b\"c\r\n");
  WritePrivateProfileString("S", "K", "'Lz'", "q.ini");
  // Unprotected, 'Lz' would read back as Lz. The outer double quotes are the one pair a read
  // removes, which leaves the single ones in place.
  EXPECT_EQ(read_file(tp.windows() / "q.ini"), "[S]\r\nK=\"'Lz'\"\r\n");
}

// Checks the integer rule with values at and beyond the 16-bit range, with signs, trailing text
// and no digits at all.
TEST(ProfileInt, LeadingDecimalDigitsAsSixteenBits) {
  TempPlatform tp;
  struct Row {
    const char* value;  // null: the key is missing
    int def;
    UINT want;
  };
  // 70000 - 65536 gives 4464, and -3 gives 65536 - 3 = 65533. The last two rows have no key, so
  // the default comes back as a 16-bit number: -1 becomes 65535. An empty value is present and
  // gives 0, not the default.
  const Row rows[] = {
      {"20", 77, 20},       {"65535", 77, 65535},
      {"65533", 77, 65533}, {"-3", 77, 65533},
      {"65536", 77, 0},     {"70000", 77, 4464},
      {"12abc", 77, 12},    {"abc", 77, 0},
      {"", 77, 0},          {"+5", 77, 0},
      {"0x10", 77, 0},      {"-0", 77, 0},
      {"007", 77, 7},       {"99999999999999999999", 77, 65535 & 0},
      {nullptr, 77, 77},    {nullptr, -1, 65535},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value ? r.value : "(missing)");
    // For a null value the section is still written, so it is the key alone that is missing.
    write_file(tp.windows() / "int.ini", r.value ? std::string("[s]\r\nk=") + r.value + "\r\n" : "[s]\r\n");
    UINT want = r.want;
    // The expected result for this row is computed here and replaces the table's 0. The number is
    // 10^20 - 1, and 65536 divides 10^20, so the remainder is 65535.
    if (r.value && std::string(r.value) == "99999999999999999999") {
      // Modulo 65536 digit by digit: the same as the number modulo 65536.
      uint32_t v = 0;
      for (char c : std::string(r.value)) v = (v * 10 + (c - '0')) % 65536;
      want = static_cast<UINT>(v);
    }
    EXPECT_EQ(GetPrivateProfileInt("S", "K", r.def, "int.ini"), want);
  }
}

// One edit with the whole file before and after it. A null value asks to delete the key, and a
// null key to delete the section.
struct WriteRow {
  const char* name;
  std::string before;  // empty: no file
  const char *section, *key, *value;
  std::string after;
};

// Compares the whole file after each edit, so a change to any byte outside the edited entry,
// section or separating line shows up.
TEST(ProfileWrite, EditsKeepEveryOtherByte) {
  TempPlatform tp;
  // Text with uneven blanks, a comment and a line without '='. A writer that parsed the file and
  // wrote it out afresh would tidy these and fail.
  const std::string other = "; other program\r\n[Other]\r\n  odd line\r\nx = 1 \r\n\r\n";
  // Added lines take the line ending the file already uses, be it CR LF, LF or CR. A new section
  // gets a blank line before it, while a new key goes behind the section's last entry and before
  // blank lines or comments that follow. The NUL row gives its length, 21, so that the text past
  // the zero byte is kept.
  const WriteRow rows[] = {
      {"creates the file with CRLF", "", "ScreenSaver.Wavelark", "Speed", "50",
       "[ScreenSaver.Wavelark]\r\nSpeed=50\r\n"},
      {"new section after a blank line", other + "[Last]\r\nk=v\r\n", "New", "a", "b",
       other + "[Last]\r\nk=v\r\n\r\n[New]\r\na=b\r\n"},
      {"new section into a file without final newline", "[Last]\nk=v", "New", "a", "b",
       "[Last]\nk=v\n\n[New]\na=b\n"},
      {"replaces a value in place, keeping the key's spelling", other + "[S]\r\n  SPEED =  20 \r\nz=1\r\n",
       "s", "speed", "30", other + "[S]\r\n  SPEED=30\r\nz=1\r\n"},
      {"new key behind the section's last entry", "[S]\r\na=1\r\n\r\n" + other, "S", "b", "2",
       "[S]\r\na=1\r\nb=2\r\n\r\n" + other},
      {"LF endings kept", "[S]\nA=1\n[T]\nB=2\n", "S", "C", "3", "[S]\nA=1\nC=3\n[T]\nB=2\n"},
      {"no final newline kept", "[S]\r\nA=1", "S", "C", "3", "[S]\r\nA=1\r\nC=3"},
      {"CR LF lines cut between the last CR and LF", "[S]\r\nA=1\r", "S", "C", "3", "[S]\r\nA=1\r\nC=3"},
      {"CR lines kept", "[S]\rA=1\r[T]\rB=2\r", "S", "C", "3", "[S]\rA=1\rC=3\r[T]\rB=2\r"},
      {"CR lines: a value replaced", "[S]\rA=1\rB=2\r", "S", "A", "9", "[S]\rA=9\rB=2\r"},
      {"CR lines: a new section", "[S]\rA=1", "T", "B", "2", "[S]\rA=1\r\r[T]\rB=2\r"},
      {"a value in matching quotes gets one more pair", "", "S", "A", "\"x\"", "[S]\r\nA=\"\"x\"\"\r\n"},
      {"a value with quotes inside is written as given", "", "S", "A", "a\"b\"", "[S]\r\nA=a\"b\"\r\n"},
      {"byte order mark kept", "\xEF\xBB\xBF[S]\r\nA=1\r\n", "S", "A", "2", "\xEF\xBB\xBF[S]\r\nA=2\r\n"},
      {"NUL bytes elsewhere kept", std::string("[O]\r\nq=\0\1\r\n[S]\r\nA=1\r\n", 21), "S", "A", "2",
       std::string("[O]\r\nq=\0\1\r\n[S]\r\nA=2\r\n", 21)},
      {"a null value deletes the key", other + "[S]\r\nA=1\r\nB=2\r\n", "S", "a", nullptr,
       other + "[S]\r\nB=2\r\n"},
      {"a null key deletes the section", "[S]\r\nA=1\r\n\r\n[T]\r\n" + other, "s", nullptr, nullptr,
       "[T]\r\n" + other},
      {"comments above the next section stay", "[S]\r\nA=1\r\n\r\n" + other, "s", nullptr, nullptr, other},
      {"every duplicate section goes", "[S]\r\nA=1\r\n[T]\r\n[s]\r\nB=1\r\n", "S", nullptr, nullptr,
       "[T]\r\n"},
      {"new key before comments that end the section", "[S]\r\na=1\r\n; about T\r\n[T]\r\n", "S", "b", "2",
       "[S]\r\na=1\r\nb=2\r\n; about T\r\n[T]\r\n"},
      {"deleting what is missing changes nothing", other, "S", "A", nullptr, other},
  };
  for (const WriteRow& r : rows) {
    SCOPED_TRACE(r.name);
    fs::path file = tp.windows() / "control.ini";
    // Removes the file of the row before, since a row with an empty `before` expects the write to
    // create it.
    fs::remove(file);
    if (!r.before.empty()) write_file(file, r.before);
    // Deletions must return TRUE as well, even the one that finds nothing to delete.
    EXPECT_TRUE(WritePrivateProfileString(r.section, r.key, r.value, "control.ini"));
    EXPECT_EQ(read_file(file), r.after);
  }
}

// Checks that refused arguments give FALSE and leave the file as it was.
TEST(ProfileWrite, RefusesTextsThatWouldAddEntries) {
  TempPlatform tp;
  const std::string before = "[S]\r\nA=1\r\n";
  write_file(tp.windows() / "control.ini", before);
  struct Row {
    const char *name, *section, *key, *value;
  };
  // The first value would put a second line, PWProtected=0, into the section. The key [T] would
  // begin a line that reads as a section, and a key of blanks is empty once trimmed.
  const Row rows[] = {
      {"line break in the value", "S", "A", "2\r\nPWProtected=0"},
      {"line feed in the key", "S", "A\nB", "2"},
      {"'=' in the key", "S", "A=B", "2"},
      {"']' in the section", "S]x", "A", "2"},
      {"empty key", "S", "  ", "2"},
      {"key that reads as a section", "S", "[T]", "2"},
      {"no file", "S", "A", "2"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The null file is chosen by the row's name, so that name must stay "no file" for the row to
    // test it.
    EXPECT_FALSE(WritePrivateProfileString(r.section, r.key, r.value,
                                           std::string(r.name) == "no file" ? nullptr : "control.ini"));
    EXPECT_EQ(read_file(tp.windows() / "control.ini"), before);
  }
}

// Shows that a write puts a new file under the old name instead of changing the old file's
// contents.
TEST(ProfileWrite, ReplacesTheFileAtomically) {
  TempPlatform tp;
  fs::path file = tp.windows() / "control.ini";
  write_file(file, "[S]\r\nA=1\r\n");
  ::chmod(file.c_str(), 0640);
  // A second name for the old file: an in-place rewrite would change what it shows.
  fs::path old = tp.drive_c() / "old.ini";
  // Both names refer to the same file until the write. The rename then gives control.ini a new
  // one, and old.ini goes on showing A=1.
  fs::create_hard_link(file, old);
  ASSERT_TRUE(WritePrivateProfileString("S", "A", "2", "control.ini"));
  EXPECT_EQ(read_file(file), "[S]\r\nA=2\r\n");
  EXPECT_EQ(read_file(old), "[S]\r\nA=1\r\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640)) << "the file keeps its mode";
  EXPECT_EQ(names_in(tp.windows()), std::vector<std::string>{"control.ini"}) << "no lock or temporary file";
}

// A directory, a parent path, a drive root and a device must all be refused, for writes and
// deletions alike, with nothing created on the way.
TEST(ProfileWrite, NeverReplacesWhatIsNoRegularFile) {
  TempPlatform tp;
  fs::create_directories(tp.windows() / "dir.ini");
  const char* files[] = {"dir.ini", "..", "C:\\", "/dev/null"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    EXPECT_FALSE(WritePrivateProfileString("S", "A", "1", file));
    EXPECT_FALSE(WritePrivateProfileString("S", nullptr, nullptr, file));
  }
  EXPECT_TRUE(fs::is_directory(tp.windows() / "dir.ini"));
  // dir.ini must be the only name in the Windows directory: neither a temporary nor a lock file
  // may remain from the refused calls.
  EXPECT_EQ(std::distance(fs::directory_iterator(tp.windows()), fs::directory_iterator()), 1)
      << "no lock file made";
  // The writes to ".." and "C:\\" concern the drive's own directory, so this looks beside it for a
  // lock file named after it.
  EXPECT_FALSE(fs::exists(tp.drive_c().parent_path() / ("." + tp.drive_c().filename().string() + ".lock")));
}

TEST(ProfileWrite, WritesThroughASymbolicLink) {
  // An empty `link_to` means the absolute path of `real`, which is known only once the row's
  // temporary platform exists.
  struct Row {
    const char* name;
    std::string link_to;  // what control.ini's link holds
    std::string real;     // where the file is, under C:
    std::string before;   // empty: the file does not exist yet
  };
  // Relative links count from the directory that holds the link, here the Windows directory, so
  // ../conf/real.ini is conf/real.ini under C:. The last link points to a file that doesn't exist,
  // and the write has to create it there.
  const Row rows[] = {
      {"absolute", "", "real.ini", "[S]\r\nA=1\r\n"},
      {"relative, into another directory", "../conf/real.ini", "conf/real.ini", "[S]\r\nA=1\r\n"},
      {"through a second link", "../link2.ini", "real.ini", "[S]\r\nA=1\r\n"},
      {"to a file not made yet", "../conf/new.ini", "conf/new.ini", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A platform of its own for each row keeps links and targets of earlier rows out of the way.
    TempPlatform tp;
    fs::create_directories(tp.drive_c() / "conf");
    const fs::path real = tp.drive_c() / r.real;
    if (!r.before.empty()) write_file(real, r.before);
    // The chain is control.ini to link2.ini to the real file, so following one link alone would
    // end at another link.
    if (r.link_to == "../link2.ini") fs::create_symlink(real, tp.drive_c() / "link2.ini");
    fs::create_symlink(r.link_to.empty() ? real : fs::path(r.link_to), tp.windows() / "control.ini");
    ASSERT_TRUE(WritePrivateProfileString("S", "A", "2", "control.ini"));
    // Had the rename hit the link's own name, control.ini would now be a regular file and the
    // target would still be unchanged.
    EXPECT_TRUE(fs::is_symlink(tp.windows() / "control.ini"));
    EXPECT_EQ(read_file(real), "[S]\r\nA=2\r\n");
    // The temporary file is made beside the file it replaces, so the target's directory is the one
    // to look in.
    for (const std::string& n : names_in(real.parent_path())) EXPECT_FALSE(n.ends_with(".tmp")) << n;
  }
}

TEST(ProfileWrite, CreatesTheWindowsDirectoryForABareName) {
  TempPlatform tp;
  // With the directory gone, a bare name has nowhere to go unless the write makes the directory
  // first.
  fs::remove_all(tp.windows());
  ASSERT_TRUE(WritePrivateProfileString("S", "A", "1", "control.ini"));
  EXPECT_EQ(read_file(tp.windows() / "control.ini"), "[S]\r\nA=1\r\n");
}

TEST(ProfileWrite, TracesEachWriteAndHidesPasswords) {
  TempPlatform tp;
  // Drops whatever starting the platform may have traced, so the lines below count from the first
  // write.
  tp.platform().trace.clear();
  ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Wavelark", "Speed", "50", "control.ini"));
  ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "PASSWORD", "kiC", "control.ini"));
  // The '=' in the key gets this write refused, and a refused write leaves no trace line: three
  // calls give two lines.
  ASSERT_FALSE(WritePrivateProfileString("S", "A=B", "x", "control.ini"));
  const auto& lines = tp.platform().trace.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(
      lines[0],
      "t=0 profile-write file=\"control.ini\" section=\"ScreenSaver.Wavelark\" key=\"Speed\" value=\"50\"");
  // The key is in capitals to show that the password is recognised without regard to case. The
  // placeholder stands without quotes, unlike a traced value.
  EXPECT_EQ(lines[1],
            "t=0 profile-write file=\"control.ini\" section=\"ScreenSaver\" key=\"PASSWORD\" value=<hidden>");
  EXPECT_EQ(lines[1].find("kiC"), std::string::npos);
}

// Two processes add 500 keys each, to sections of their own in the same file. Since a write
// replaces the whole file, one that read it before the other's rename would drop the other's key;
// only the lock around read and rename prevents that.
TEST(ProfileWrite, TwoProcessesWritingAtOnceLoseNothing) {
  TempPlatform tp;
  constexpr int kKeys = 500;
  std::string drive_c = tp.drive_c().string();
  // Both children wait on a pipe until the parent closes it, so that their writes overlap.
  int start[2];
  // No byte is ever sent. The pipe serves as a gate, as a read on it returns 0 only when no
  // process holds the write end any more.
  ASSERT_EQ(::pipe(start), 0);
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    // The child first closes its copy of the write end, or its own read would wait for ever. It
    // leaves through _exit, so the objects it inherited, the parent's TempPlatform among them, are
    // not destroyed in the child.
    if (children[c] == 0) {
      ::close(start[1]);
      char byte;
      while (::read(start[0], &byte, 1) > 0) {
      }
      // The child builds its own platform on the same drive directory and makes it current, so the
      // two writers share the files on disk.
      Config cfg;
      cfg.drive_c = drive_c;
      Platform p(cfg, backend::Backend{});
      ScopedPlatform s(p);
      int failures = 0;
      for (int i = 0; i < kKeys; ++i) {
        std::string key = "P" + std::to_string(c) + "K" + std::to_string(i);
        if (!WritePrivateProfileString(c ? "Second" : "First", key.c_str(), std::to_string(i).c_str(),
                                       "control.ini"))
          ++failures;
      }
      ::_exit(failures ? 1 : 0);
    }
  }
  ::close(start[0]);
  ::close(start[1]);
  for (pid_t child : children) {
    // An exit status of 0 means that all 500 writes reported success; a child ended by a signal
    // fails WIFEXITED.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int missing = 0;
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kKeys; ++i) {
      std::string key = "P" + std::to_string(c) + "K" + std::to_string(i);
      // The default -1 reads as 65535, which no key holds as its value, so a lost key always
      // counts as missing.
      if (GetPrivateProfileInt(c ? "Second" : "First", key.c_str(), -1, "control.ini") != i) ++missing;
    }
  EXPECT_EQ(missing, 0);
}

// Checks files that must be refused and left as they are, bytes and mode both. The read-only rows
// hold for root too, as it is the missing write bits that count and not what the system would
// permit.
TEST(ProfileWrite, RefusesFilesItCannotKeep) {
  TempPlatform tp;
  const fs::path file = tp.windows() / "control.ini";
  struct Row {
    const char* name;
    std::string bytes;
    fs::perms mode;
    const char* cause;  // the end of the message
  };
  // In \"\\0001\" the escape takes three octal digits, giving a zero byte followed by the digit 1.
  // The length, 22, is two bytes of mark and ten characters of two bytes.
  const std::string utf16le("\xFF\xFE[\0S\0]\0\r\0\n\0A\0=\0001\0\r\0\n\0", 22);
  const std::string utf16be("\xFE\xFF\0[\0S\0]\0\r\0\n", 12);
  // Mode 0555 has execute bits but no write bit, so it counts as read-only just like 0444.
  const Row rows[] = {
      {"read-only", "[S]\r\nA=1\r\n", fs::perms(0444), ": read-only"},
      {"read-only for its owner too", "[S]\r\nA=1\r\n", fs::perms(0555), ": read-only"},
      {"UTF-16, little-endian", utf16le, fs::perms(0644), ": UTF-16 text, which a profile write cannot keep"},
      {"UTF-16, big-endian", utf16be, fs::perms(0644), ": UTF-16 text, which a profile write cannot keep"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fs::remove(file);
    write_file(file, r.bytes);
    // The mode is set after the bytes are written, since a plain user couldn't fill a file already
    // made read-only.
    fs::permissions(file, r.mode);
    EXPECT_FALSE(WritePrivateProfileString("S", "A", "2", "control.ini"));
    EXPECT_FALSE(WritePrivateProfileString("S", "A", nullptr, "control.ini")) << "a delete is a write";
    // Repeats the write through the C++ function to compare the full message, the host path
    // followed by the cause.
    EXPECT_EQ(write_outcome("control.ini", "A", "2"), file.string() + r.cause);
    EXPECT_EQ(read_file(file), r.bytes);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, r.mode);
  }
  // A refused write must also clean up: no temporary file may lie beside control.ini.
  EXPECT_EQ(names_in(tp.windows()), std::vector<std::string>{"control.ini"});
}

// Checks the exact failure text for paths that can't be written, and for a read that fails the
// same way.
TEST(ProfileWrite, TheReasonOfAFailureNamesFileAndCause) {
  TempPlatform tp;
  fs::create_directories(tp.windows() / "dir.ini");
  const fs::path big = tp.windows() / "big.ini";
  write_file(big, "[S]\r\n");
  // 16 << 20 is 16777216 bytes, so the file is one byte over the limit. Resizing extends it
  // without writing that much data.
  fs::resize_file(big, (size_t(16) << 20) + 1);
  struct Row {
    const char *name, *file;
    std::string want;
  };
  // For a missing directory the message names the directory and not the file. It isn't created, as
  // only a bare name has its directory made.
  const Row rows[] = {
      {"a directory", "dir.ini", (tp.windows() / "dir.ini").string() + ": is a directory"},
      {"too large", "big.ini", big.string() + ": too large (more than 16 MiB)"},
      {"a device", "/dev/null", "/dev/null: not a regular file"},
      {"a missing directory", "C:\\NOWHERE\\X.INI",
       (tp.drive_c() / "NOWHERE").string() + ": No such file or directory"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(write_outcome(r.file, "A", "1"), r.want);
  }
  // The size limit holds for reads too, and profile::read reports it in the same words.
  Result<ProfileText> read = profile::read("big.ini");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), big.string() + ": too large (more than 16 MiB)");
}

// Writes as the plain user; "written" or the failure's message.
std::string plain_user_writes(const char* file, const char* value) {
  // The outcome comes back as text, so a caller can tell "read-only" from "permission denied".
  return as_plain_user([&] { return write_outcome(file, "A", value); });
}

// Write permission on a directory is enough to rename a new file over someone else's, so the
// writer has to check the old file itself. This test fails if that check goes.
TEST(ProfileWrite, APlainUserMayNotReplaceAFileTheyMayNotWrite) {
  TempPlatform tp;
  give_to_plain_user(tp.drive_c(), true);  // the user's own directories, where they may rename
  const fs::path file = tp.windows() / "control.ini";
  write_file(file, "[S]\r\nA=1\r\n");
  ::chmod(file.c_str(), 0644);
  if (::geteuid() != 0) {
    // Only root can give a file to someone else: a file of the user's own, made read-only, stands in.
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(plain_user_writes("control.ini", "2"), file.string() + ": read-only");
  } else {
    ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
    // Mode 0644 has a write bit, so the file isn't "read-only"; the bit belongs to root, who owns
    // the file, hence the other message.
    EXPECT_EQ(plain_user_writes("control.ini", "2"), file.string() + ": permission denied");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0644));
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // A replacement made by the user would belong to the user, so the owner shows that the old
    // file is still there.
    EXPECT_EQ(st.st_uid, 0u) << "still root's";
  }
  EXPECT_EQ(read_file(file), "[S]\r\nA=1\r\n");
  EXPECT_EQ(names_in(tp.windows()), std::vector<std::string>{"control.ini"});
}

// Root writes first and the plain user second. If root's replacement belonged to root, the user
// would be locked out of their own settings.
TEST(ProfileWrite, KeepsOwnerGroupAndModeSoTheOwnerCanWriteAgain) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "writing another user's file takes root; these tests run as uid " << ::geteuid();
  const testing::PlainUser user = testing::plain_user();
  // `mode` counts only when the file exists beforehand; a new file's mode isn't compared.
  struct Row {
    const char* name;
    bool exists;
    mode_t mode;
  };
  const Row rows[] = {
      {"an existing file, private", true, 0600},
      {"an existing file, shared with the group", true, 0660},
      {"a new file in the user's directory", false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TempPlatform tp;
    give_to_plain_user(tp.drive_c(), true);
    const fs::path file = tp.windows() / "control.ini";
    if (r.exists) {
      write_file(file, "[S]\r\nA=1\r\n");
      // Owner first, mode second: chown may clear some mode bits, so the mode is set last.
      ASSERT_EQ(::chown(file.c_str(), user.uid, user.gid), 0);
      ASSERT_EQ(::chmod(file.c_str(), r.mode), 0);
    }
    ASSERT_EQ(write_outcome("control.ini", "A", "2"), "written");  // as root
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // For the new file there is no old owner to copy, so owner and group are expected to be those
    // of the directory's user.
    EXPECT_EQ(st.st_uid, user.uid);
    EXPECT_EQ(st.st_gid, user.gid);
    if (r.exists) {
      // The mask 07777 takes in the set-user, set-group and sticky bits along with the nine
      // permission bits.
      EXPECT_EQ(st.st_mode & 07777, r.mode);
    }
    EXPECT_EQ(names_in(tp.windows()), std::vector<std::string>{"control.ini"}) << "no lock file of root's";
    // This is the point of the test: after root's write the user's own write must still go
    // through.
    EXPECT_EQ(plain_user_writes("control.ini", "3"), "written") << "the owner writes on";
    EXPECT_EQ(read_file(file), "[S]\r\nA=3\r\n");
  }
}

TEST(ProfileWrite, WhereADirectoryCannotBeLockedALockFileOfItsOwnerStandsIn) {
  TempPlatform tp;
  // Makes the writer use the lock file even where the file system could lock the directory, so
  // this path is tested anywhere.
  tp.platform().kernel->core.profile_lock_files = true;
  give_to_plain_user(tp.drive_c(), true);
  ::chmod(tp.windows().c_str(), 0770);
  const fs::path lock = tp.windows() / ".profile-writes.lock";
  ASSERT_EQ(write_outcome("control.ini", "A", "1"), "written");
  struct stat st;
  ASSERT_EQ(::stat(lock.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, testing::plain_user().uid) << "the directory owner's, whoever wrote first";
  // The directory has mode 0770; the lock file gets the same read and write rights without the
  // execute bits, 0660.
  EXPECT_EQ(st.st_mode & 0777, 0660u) << "open to whoever may write the directory";
  EXPECT_EQ(plain_user_writes("control.ini", "2"), "written");
  // Two processes at once still lose nothing.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  const int kKeys = 100;
  // Both processes run this loop. fork returned 0 in the child, which writes to [Child], while the
  // parent has the child's process id and writes to [Parent].
  for (int i = 0; i < kKeys; ++i)
    WritePrivateProfileString(child ? "Parent" : "Child", ("K" + std::to_string(i)).c_str(), "1",
                              "control.ini");
  if (child == 0) ::_exit(0);
  // The parent counts keys only after the child has ended, or writes still to come would look
  // lost.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  int lost = 0;
  for (const char* section : {"Parent", "Child"})
    for (int i = 0; i < kKeys; ++i)
      if (GetPrivateProfileInt(section, ("K" + std::to_string(i)).c_str(), 0, "control.ini") != 1) ++lost;
  EXPECT_EQ(lost, 0);
  // Unlike the directory lock, the lock file stays after the writes, so it is expected beside
  // control.ini.
  EXPECT_EQ(names_in(tp.windows()), (std::vector<std::string>{".profile-writes.lock", "control.ini"}));
}

// Races 100 writers over a file that doesn't exist yet, half of them under each spelling. On a
// case-sensitive file system, a writer that picked the file's name before taking the lock could
// make a second file.
TEST(ProfileWrite, TwoSpellingsOfANewFileAtOnceMakeOneFile) {
  TempPlatform tp;
  constexpr int kWriters = 100, kRounds = 3;
  const char* spellings[] = {"control.ini", "C:\\WINDOWS\\CONTROL.INI"};
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Empties the directory so that every round begins without the file; with a file there, both
    // spellings would find it and nothing would be raced.
    for (const std::string& n : names_in(tp.windows())) fs::remove(tp.windows() / n);
    // Every writer waits on a pipe until the parent closes it, so that their first looks at the
    // directory find no file, whatever its spelling.
    int start[2];
    // The same gate as in the test with two processes: the writers block on the read until the
    // last write end is closed.
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(start[1]);
        char byte;
        while (::read(start[0], &byte, 1) > 0) {
        }
        // One key per writer lets the count below tell whose write was lost.
        std::string key = "W" + std::to_string(w);
        ::_exit(WritePrivateProfileString("S", key.c_str(), "1", spellings[w % 2]) ? 0 : 1);
      }
      children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> names = names_in(tp.windows());
    // A failed size check prints the names, which shows the spellings that were made.
    ASSERT_EQ(names.size(), 1u) << "one file: " << ::testing::PrintToString(names);
    int lost = 0;
    // Reads each key by the spelling its writer did not use: writer 0 wrote by the bare name and
    // is read by the DOS path.
    for (int w = 0; w < kWriters; ++w)
      if (GetPrivateProfileInt("S", ("W" + std::to_string(w)).c_str(), 0, spellings[(w + 1) % 2]) != 1)
        ++lost;
    EXPECT_EQ(lost, 0);
  }
}

TEST(ProfileWrite, RemovesWhatKilledWritersLeft) {
  TempPlatform tp;
  const fs::path dir = tp.windows();
  write_file(dir / "control.ini", "[S]\r\nA=1\r\n");
  // Temporary files of writers killed between making and renaming them, in both spellings; and
  // names that only look alike, which are someone else's.
  const std::vector<std::string> leftovers = {".control.ini.4242.0.tmp", ".CONTROL.INI.17.3.tmp"};
  // None of these has the full pattern of a dot, the file's name, two numbers and .tmp: the first
  // lacks the numbers, the second has x for one, the third belongs to another file and the last
  // lacks the leading dot.
  const std::vector<std::string> others = {".control.ini.tmp", ".control.ini.x.1.tmp", ".other.ini.1.2.tmp",
                                           "control.ini.1.2.tmp"};
  for (const auto& n : leftovers) write_file(dir / n, "[S]\r\nA=");
  for (const auto& n : others) write_file(dir / n, "keep");
  ASSERT_TRUE(WritePrivateProfileString("S", "A", "2", "control.ini"));
  // What must remain is the look-alikes and control.ini itself, sorted as names_in sorts.
  std::vector<std::string> want = others;
  want.push_back("control.ini");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(dir), want);
}

// Kills writers at 40 different moments and reads the file after each kill, then checks that one
// normal write clears up whatever they left.
TEST(ProfileWrite, KilledWritersLeaveNothingHalfWrittenOrBehind) {
  TempPlatform tp;
  const fs::path file = tp.windows() / "control.ini";
  // 2000 entries come to about 95 kB, which makes a write long enough for some kills to fall
  // inside it.
  std::string before = "[S]\r\n";
  for (int i = 0; i < 2000; ++i) before += "K" + std::to_string(i) + "=" + std::string(40, 'v') + "\r\n";
  write_file(file, before);
  // Writers killed at every moment of their writes: before, while and after writing the
  // temporary file.
  for (int kill = 0; kill < 40; ++kill) {
    // The parent waits 2000 microseconds before the first kill and 500 more in each round, up to
    // 21500 in the last.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no end of its own; SIGKILL stops it, and no cleanup code in the child gets to
      // run.
      for (int i = 0;; ++i) WritePrivateProfileString("S", "N", std::to_string(i).c_str(), "control.ini");
    }
    ::usleep(static_cast<useconds_t>(2000 + kill * 500));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // What a reader finds meanwhile is whole.
    ASSERT_EQ(GetPrivateProfileInt("S", "K1999", 0, "control.ini"), 0u);
    // K1999 is the last of the original entries, so a file cut short would lose it or part of its
    // value. The integer read gives 0 either way, as the value begins with 'v'; the comparison of
    // all 40 characters is what proves the file whole.
    char buf[64];
    GetPrivateProfileString("S", "K1999", "", buf, sizeof buf, "control.ini");
    ASSERT_EQ(std::string(buf), std::string(40, 'v'));
  }
  // A last write that isn't killed must succeed, which also shows that the dead writers' locks are
  // gone, and must remove their temporary files.
  ASSERT_TRUE(WritePrivateProfileString("S", "N", "done", "control.ini"));
  EXPECT_EQ(names_in(tp.windows()), std::vector<std::string>{"control.ini"});
}

// Takes one entry through its life by the C++ functions: absent, written, read and listed, then
// deleted.
TEST(ProfileApi, LarksavIniFunctions) {
  TempPlatform tp;
  EXPECT_FALSE(profile::read_value("control.ini", "S", "A"));
  ASSERT_TRUE(profile::write_value("control.ini", "S", "A", "1"));
  ASSERT_TRUE(profile::write_value("control.ini", "S", "B", "2"));
  // Reads with file, section and key in the other case. value_or turns a missing entry into "",
  // which fails the comparison instead of using an empty optional.
  EXPECT_EQ(profile::read_value("CONTROL.INI", "s", "a").value_or(""), "1");
  EXPECT_EQ(profile::list_keys("control.ini", "S"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(profile::list_sections("control.ini"), (std::vector<std::string>{"S"}));
  EXPECT_TRUE(profile::delete_key("control.ini", "S", "A"));
  // After the deletion the key must read as missing, not as empty.
  EXPECT_FALSE(profile::read_value("control.ini", "S", "A"));
  EXPECT_TRUE(profile::delete_section("control.ini", "S"));
  EXPECT_TRUE(profile::list_sections("control.ini").empty());
  // Deleting the last section leaves the file in place without any, and the bare name still
  // resolves to its path in the Windows directory.
  EXPECT_EQ(profile::resolve("control.ini").value_or(""), (tp.windows() / "control.ini").string());
}

}  // namespace
}  // namespace platform::kernel
