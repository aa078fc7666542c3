/*
 * Runs the command-line tool in process through run() and checks its exit code, both output
 * streams and the bytes it leaves on disk. Each test gets a fresh temporary directory that serves
 * as drive C:, where a bare file name is looked up under WINDOWS. Tests that need a particular
 * starting file write it there themselves, then compare the file afterwards to show that a refused
 * command changed nothing.
 */
#include "apps/larksav-ini/ini_tool.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/kernel/core_test_support.h"

namespace larksav::ini_tool {
namespace {

namespace fs = std::filesystem;

class IniTool : public ::testing::Test {
 protected:
  IniTool() {
    // mkdtemp creates the directory and overwrites the six X characters in place, so it needs a
    // writable buffer and tmpl holds the real path only after the call.
    std::string tmpl = (fs::temp_directory_path() / "larksav-ini-XXXXXX").string();
    m_root = ::mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::path();
  }
  ~IniTool() override {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the whole test program.
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  struct Result {
    int code;
    std::string out, err;
  };
  Result run_tool(std::vector<std::string> args, Environment env = {}) {
    // Tests that fill in env are about the default drive, so they get no --drive-c. For the others
    // it goes in front of the command, which means an empty argument list still reaches run() as
    // two arguments.
    if (!env.home && !env.xdg_data_home) args.insert(args.begin(), {"--drive-c", m_root.string()});
    std::ostringstream out, err;
    int code = run(args, env, out, err);
    return {code, out.str(), err.str()};
  }
  // Reads in binary so that the CR LF line ends take part in the comparison. A file that cannot be
  // opened also yields an empty string.
  std::string control_ini() {
    std::ifstream in(m_root / "WINDOWS" / "control.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path m_root;
};

TEST_F(IniTool, SetGetGetintDelete) {
  EXPECT_EQ(run_tool({"set", "control.ini", "ScreenSaver.Wavelark", "LogoFile", "C:\\PICS\\MINE.BMP"}).code,
            0);
  EXPECT_EQ(run_tool({"set", "control.ini", "ScreenSaver.Wavelark", "Gravity", "65533"}).code, 0);
  // The directory started empty, so the first set has created both WINDOWS and the file. The
  // second adds its key after the first in the same section.
  EXPECT_EQ(control_ini(), "[ScreenSaver.Wavelark]\r\nLogoFile=C:\\PICS\\MINE.BMP\r\nGravity=65533\r\n");
  // File, section and key are all spelled in another case than they were written, and must still
  // match.
  Result r = run_tool({"get", "CONTROL.INI", "screensaver.wavelark", "logofile"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "C:\\PICS\\MINE.BMP\n");
  // 65533 lies above 32767, so a signed 16-bit reading would print -3 here.
  EXPECT_EQ(run_tool({"getint", "control.ini", "ScreenSaver.Wavelark", "Gravity"}).out, "65533\n");
  // Without a key, get lists the section's key names, one per line and in file order.
  EXPECT_EQ(run_tool({"get", "control.ini", "ScreenSaver.Wavelark"}).out, "LogoFile\nGravity\n");
  EXPECT_EQ(run_tool({"delete", "control.ini", "ScreenSaver.Wavelark", "Gravity"}).code, 0);
  EXPECT_EQ(control_ini(), "[ScreenSaver.Wavelark]\r\nLogoFile=C:\\PICS\\MINE.BMP\r\n");
  EXPECT_EQ(run_tool({"delete", "control.ini", "SCREENSAVER.WAVELARK"}).code, 0);
  EXPECT_EQ(control_ini(), "");
}

TEST_F(IniTool, MissingKeyOrSectionExitsWithOne) {
  const std::vector<std::vector<std::string>> rows = {
      {"get", "control.ini", "S", "K"},    {"getint", "control.ini", "S", "K"}, {"get", "control.ini", "S"},
      {"delete", "control.ini", "S", "K"}, {"delete", "control.ini", "S"},
  };
  // The file has to exist, since a missing one gives a different message. Its K sits under another
  // section, so a search that ignored section names would wrongly find it.
  fs::create_directories(m_root / "WINDOWS");
  std::ofstream(m_root / "WINDOWS" / "control.ini", std::ios::binary) << "[Other]\r\nK=1\r\n";
  for (const auto& args : rows) {
    SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
    Result r = run_tool(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("larksav-ini: no "), std::string::npos) << r.err;
  }
  EXPECT_EQ(control_ini(), "[Other]\r\nK=1\r\n") << "nothing was written";
}

// A file that is not there is named as missing, not read as one without the entry.
TEST_F(IniTool, AMissingFileIsSaidToBeMissing) {
  const std::string path = (m_root / "typo.ini").string();
  for (std::vector<std::string> args : {std::vector<std::string>{"get", path, "S", "k"},
                                        {"getint", path, "S", "k"},
                                        {"get", path, "S"},
                                        {"delete", path, "S"},
                                        {"get", "nothere.ini", "S", "k"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    Result r = run_tool(args);
    EXPECT_EQ(r.code, 1);
    // A path with directories is used as given, while the bare name is reported with the WINDOWS
    // directory it was looked up in.
    const std::string shown = args[1] == path ? path : (m_root / "WINDOWS" / "nothere.ini").string();
    EXPECT_EQ(r.err, "larksav-ini: cannot read " + shown + ": no such file\n");
  }
  // Neither reading nor deleting may create the file it failed to find.
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(IniTool, HelpAndVersionAnswerOnStandardOutput) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    Result r = run_tool({option});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // The character after the two dashes picks the expected text: 'h' for the usage, otherwise the
    // version.
    EXPECT_NE(r.out.find(option[2] == 'h' ? "usage: larksav-ini" : "larksav-ini 1."), std::string::npos)
        << r.out;
  }
}

TEST_F(IniTool, UsageErrorsExitWithTwo) {
  // The rows cover a missing or unknown command, too few or too many arguments, an unknown option,
  // and text that would break the file format: a key "K=J" with value "v" would be stored as K=J=v
  // and read back as key K.
  const std::vector<std::vector<std::string>> rows = {
      {},
      {"frobnicate", "control.ini", "S", "K"},
      {"get", "control.ini"},
      {"set", "control.ini", "S", "K"},
      {"getint", "control.ini", "S", "K", "extra"},
      {"--bogus", "get", "control.ini", "S", "K"},
      {"set", "control.ini", "S", "K", "two\nlines"},
      {"set", "control.ini", "S]", "K", "v"},
      {"set", "control.ini", "S", "K=J", "v"},
      {"get", "", "S", "K"},
  };
  for (const auto& args : rows) {
    SCOPED_TRACE(args.empty() ? "(nothing)" : args[0] + " " + std::to_string(args.size()));
    Result r = run_tool(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("usage: larksav-ini"), std::string::npos);
  }
  // These two call run() directly because run_tool would supply the very drive option that has to
  // be incomplete or absent.
  std::ostringstream out, err;
  EXPECT_EQ(run({"--drive-c"}, {}, out, err), 2);
  EXPECT_EQ(run({"get", "control.ini", "S", "K"}, {}, out, err), 2) << "no drive C: at all";
  EXPECT_FALSE(fs::exists(m_root / "WINDOWS" / "control.ini"));
}

TEST_F(IniTool, ErrorsNameTheFileAndTheCause) {
  const fs::path windows = m_root / "WINDOWS";
  fs::create_directories(windows / "dir.ini");
  std::ofstream(windows / "ro.ini", std::ios::binary) << "[S]\r\nK=1\r\n";
  fs::permissions(windows / "ro.ini", fs::perms(0444));
  std::ofstream(windows / "big.ini", std::ios::binary) << "[S]\r\n";
  // 16 << 20 is 16777216 bytes, so the file is one byte over the limit.
  fs::resize_file(windows / "big.ini", (size_t(16) << 20) + 1);
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  };
  const Row rows[] = {
      {"read-only",
       {"set", "ro.ini", "S", "K", "2"},
       "cannot write " + (windows / "ro.ini").string() + ": read-only"},
      {"read-only, delete",
       {"delete", "ro.ini", "S", "K"},
       "cannot write " + (windows / "ro.ini").string() + ": read-only"},
      {"a directory, set",
       {"set", "dir.ini", "S", "K", "2"},
       "cannot write " + (windows / "dir.ini").string() + ": is a directory"},
      {"a directory, get",
       {"get", "dir.ini", "S", "K"},
       "cannot read " + (windows / "dir.ini").string() + ": is a directory"},
      {"too large",
       {"getint", "big.ini", "S", "K"},
       "cannot read " + (windows / "big.ini").string() + ": too large (more than 16 MiB)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Result got = run_tool(r.args);
    EXPECT_EQ(got.code, 1);
    EXPECT_EQ(got.err, "larksav-ini: " + r.err + "\n");
  }
  // The refused set and delete must have left the old value in place.
  std::ifstream in(windows / "ro.ini", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "[S]\r\nK=1\r\n");
}

TEST_F(IniTool, AnUnreadableFileIsNoMissingKey) {
  const fs::path file = m_root / "WINDOWS" / "control.ini";
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "[S]\r\nK=1\r\n";
  fs::permissions(file, fs::perms(0000));
  // mkdtemp gives access to the owner alone, so the plain user needs both directories to reach the
  // file. Otherwise the refusal would come from a directory and not from the file's own mode.
  platform::kernel::testing::give_to_plain_user(m_root);
  platform::kernel::testing::give_to_plain_user(m_root / "WINDOWS");
  // The file stays root's (or, run as a plain user, the user's own with no permission at all).
  std::string got = platform::kernel::testing::as_plain_user([&] {
    Result r = run_tool({"get", "control.ini", "S", "K"});
    return std::to_string(r.code) + " " + r.err;
  });
  EXPECT_EQ(got, "1 larksav-ini: cannot read " + file.string() + ": permission denied\n");
}

TEST_F(IniTool, DefaultDriveFollowsXdgDataHomeThenHome) {
  // With both variables set, XDG_DATA_HOME wins; the home given here does not exist, so falling
  // back to it would show.
  Environment xdg{m_root.string(), std::string("/nonexistent")};
  EXPECT_EQ(run_tool({"set", "control.ini", "S", "K", "1"}, xdg).code, 0);
  EXPECT_TRUE(fs::exists(m_root / "larksav" / "c" / "WINDOWS" / "control.ini"));
  Environment home{std::nullopt, m_root.string()};
  EXPECT_EQ(run_tool({"set", "control.ini", "S", "K", "2"}, home).code, 0);
  EXPECT_TRUE(fs::exists(m_root / ".local" / "share" / "larksav" / "c" / "WINDOWS" / "control.ini"));
}

}  // namespace
}  // namespace larksav::ini_tool
