// The real `larksav` run headless: its options, the command line it hands to the saver, the script
// and its errors, the end of the script, the previous instance, snapshots and --module-info.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "tests/host_process.h"

namespace {

using larksav_test::Child;
using larksav_test::larksav_program;
using larksav_test::RunOptions;
using larksav_test::RunResult;
using larksav_test::TempDir;

// The quotes belong to the trace text. Tests look for this piece to learn that a saver window was
// made, and check that it is absent where the command line must lead elsewhere.
constexpr const char* kSaverWindow = "class=\"WindowsScreenSaverClass\"";

// One headless run on a drive of its own; the instance lock lives there too.
struct Headless {
  TempDir dir;
  std::string drive() const { return dir.file("c"); }
  // Runs at the same time need scripts of their own `name`.
  std::vector<std::string> args(const std::string& script, std::vector<std::string> rest,
                                const std::string& name = "script.txt") const {
    std::vector<std::string> a{"--headless", "--trace",  "--drive-c",
                               drive(),      "--script", dir.write(name, script)};
    a.insert(a.end(), rest.begin(), rest.end());
    return a;
  }
  RunResult run(const std::string& script, std::vector<std::string> rest) const {
    RunOptions o;
    o.cwd = dir.path();
    return larksav_test::run(larksav_program(), args(script, std::move(rest)), o);
  }
};

// Trailing newlines are dropped first, since otherwise the search for the last newline would stop
// at the final one and give an empty line. "a\nb\n\n" gives "b"; text without a newline comes back
// whole, and empty text stays empty.
std::string last_line(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  size_t nl = t.rfind('\n');
  return nl == std::string::npos ? t : t.substr(nl + 1);
}

TEST(HostOptions, GoodAndBadCommandLines) {
  struct Row {
    std::vector<std::string> args;
    int exit_code;
    const char* out;  // expected in stdout
    const char* err;  // expected in stderr
  } rows[] = {
      {{"--help"}, 0, "Usage: larksav [OPTIONS] [--] [COMMAND LINE]", ""},
      {{"--version"}, 0, "larksav 1.0.0", ""},
      {{"--bogus", "/s"}, 2, "", "larksav: unknown option '--bogus'"},
      {{"--size", "800"}, 2, "", "--size wants WIDTHxHEIGHT"},
      {{"--headless", "--size"}, 2, "", "--size needs a value"},
      {{"--script", "s.txt", "/s"}, 2, "", "--script works only with --headless"},
      {{"--headless", "--script", "/nonexistent/s.txt", "/s"}, 2, "", "cannot open the script"},
      {{"--headless", "--window", "/s"}, 2, "", "--window works only without --headless"},
      {{"--module-info", "A.DLL", "B.DLL"}, 2, "", "--module-info takes one FILE"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0] + (row.args.size() > 1 ? " " + row.args[1] : ""));
    RunResult r = larksav_test::run(larksav_program(), row.args);
    EXPECT_EQ(r.exit_code, row.exit_code) << r.err;
    EXPECT_NE(r.out.find(row.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
  }
}

TEST(HostStart, FailuresBeforeTheSaverRunsAreClearErrors) {
  TempDir dir;
  std::string not_a_dir = dir.write("file", "x");
  RunResult drive = larksav_test::run(larksav_program(), {"--headless", "--drive-c", not_a_dir + "/c", "/s"});
  EXPECT_EQ(drive.exit_code, 1);
  EXPECT_NE(drive.err.find("cannot create the drive directory"), std::string::npos) << drive.err;

  // Without a display both run modes end at once with exit code 3 and a message naming what is
  // wrong, never running invisibly.
  struct Row {
    const char* name;
    std::string display;  // "DISPLAY" alone: unset
    std::string wayland;  // the same for WAYLAND_DISPLAY
    std::string said;
  } rows[] = {
      {"no DISPLAY", "DISPLAY", "WAYLAND_DISPLAY",
       "larksav: no display: DISPLAY is not set (set it, or use --headless)"},
      {"a display that cannot be opened", "DISPLAY=:4093", "WAYLAND_DISPLAY",
       "larksav: cannot open display \":4093\""},
      {"Wayland without DISPLAY", "DISPLAY", "WAYLAND_DISPLAY=wayland-1",
       "larksav: no X display: DISPLAY is not set, only WAYLAND_DISPLAY (wayland-1); larksav needs X11, "
       "which a "
       "Wayland session gives through Xwayland: set DISPLAY to its display (e.g. DISPLAY=:0), or use "
       "--headless"},
  };
  for (const Row& row : rows) {
    for (const char* mode : {"/s", "/c"}) {
      SCOPED_TRACE(std::string(row.name) + " " + mode);
      RunOptions o;
      o.env = {row.display, row.wayland, "XDG_RUNTIME_DIR=" + dir.path()};
      RunResult r = larksav_test::run(larksav_program(), {"--drive-c", dir.file("c"), mode}, o);
      EXPECT_EQ(r.exit_code, 3);
      EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
    }
  }
}

// The saver gets the words after the options joined by single blanks, exactly: only "/s", "-s" and
// "s" (in any case) run the saver, which a key press then ends with 0.
TEST(HostCommandLine, OnlyTheExactSwitchRunsTheSaver) {
  struct Row {
    // Blanks and empty words count: {"/s", ""} becomes "/s " and {"/s", "/c"} becomes "/s /c",
    // neither being the exact switch, while {} gives an empty command line. A leading "--" ends
    // the options and is not passed on.
    std::vector<std::string> words;
    bool saver;
  } rows[] = {
      {{"/s"}, true},      {{"-S"}, true},        {{"s"}, true}, {{"--", "/s"}, true},
      {{"/s", ""}, false}, {{"/s", "/c"}, false}, {{}, false},   {{"/s "}, false},
  };
  for (const Row& row : rows) {
    std::string shown;
    for (const std::string& w : row.words) shown += "[" + w + "]";
    SCOPED_TRACE(shown);
    Headless h;
    // The key comes before the script runs out, so a saver that reacts to it leaves with 0; one
    // that ignored it would end with 124.
    RunResult r = h.run("wait 100\nkey a\nwait 100\n", row.words);
    EXPECT_EQ(r.out.find(kSaverWindow) != std::string::npos, row.saver) << r.out;
    if (row.saver) {
      EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
      EXPECT_NE(last_line(r.out).find("exit code=0"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.exit_code, 0) << r.out;
    }
  }
}

TEST(HostScript, MistakesStopTheRunBeforeAnythingHappens) {
  Headless h;
  RunResult r = h.run("wait 100\n\nclick left 10\n", {"/s"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("script.txt:3: usage: click [left|right|middle] [X Y]"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");  // no trace line: nothing ran
  // The script is thus checked before the drive directory is made; the other order would leave a
  // directory behind after a typing mistake.
  EXPECT_FALSE(std::filesystem::exists(h.drive()));
}

TEST(HostScript, ScriptEndWhileTheSaverRunsIs124) {
  Headless h;
  RunResult r = h.run("wait 500\n", {"/s"});
  EXPECT_EQ(r.exit_code, 124) << r.err;
  EXPECT_NE(r.out.find(kSaverWindow), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("t=500 script-end\n"), std::string::npos) << r.out;
  // 124 tells a script that ran out while the program was still up from the saver's own 0. The
  // time is the script's clock: one wait of 500 from a start of 0.
  EXPECT_EQ(last_line(r.out), "t=500 exit code=124");
}

// A child's output shows also when the test reads it only after the child's time is up: here the
// saver ended at once without a display while the test was busy elsewhere.
TEST(HostProcess, OutputReadAfterTheTimeLimitIsKept) {
  RunOptions o;
  o.env = {"DISPLAY", "WAYLAND_DISPLAY"};
  o.timeout_ms = 200;
  Child child(larksav_program(), {"/s"}, o);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  RunResult r = child.finish();
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

TEST(HostScript, ClockStartsWhereToldAndMovesOnlyByWaits) {
  Headless h;
  std::vector<std::string> rest{"--clock", "5000", "/s"};
  // Had the pause moved the clock, the end would read t=5450; the wait alone counts, 5000 + 250 =
  // 5250.
  std::vector<std::string> a = h.args("pause 200\nwait 250\n", rest);
  RunOptions o;
  o.cwd = h.dir.path();
  RunResult r = larksav_test::run(larksav_program(), a, o);
  EXPECT_EQ(r.exit_code, 124);
  EXPECT_NE(r.out.find("t=5250 script-end"), std::string::npos) << r.out;
}

TEST(HostStart, PreparesTheWindowsDirectoryWithTheCompanionFiles) {
  Headless h;
  std::filesystem::create_directories(h.drive() + "/windows");
  { std::ofstream(h.drive() + "/windows/LARK.BMP") << "mine"; }
  RunResult r = h.run("", {"/s"});
  EXPECT_EQ(r.exit_code, 124) << r.err;
  EXPECT_FALSE(std::filesystem::exists(h.drive() + "/WINDOWS"));  // the existing one, in its own case
  std::ifstream kept(h.drive() + "/windows/LARK.BMP");
  std::string text((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(text, "mine");
  for (const auto& shipped : std::filesystem::directory_iterator(LARKSAV_BINARY_DIR "/bin/companion")) {
    std::string name = shipped.path().filename().string();
    if (name == "LARK.BMP" || name == "control.ini") continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(std::filesystem::exists(h.drive() + "/windows/" + name));
  }
}

// A Windows directory the saver cannot write to (as a full disk would be): each companion file's
// copy fails with a warning that names the cause, and the saver runs all the same, with the logo and
// the help file read from where they are installed.
TEST(HostStart, CompanionFilesThatCannotBeCopiedAreReadWhereTheyAreInstalled) {
  const std::string setpriv = "/usr/bin/setpriv";
  if (getuid() == 0 && access(setpriv.c_str(), X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  Headless h;
  std::filesystem::create_directories(h.drive() + "/WINDOWS");
  std::filesystem::permissions(h.dir.path(), std::filesystem::perms(0755));
  std::filesystem::permissions(h.drive(), std::filesystem::perms(0755));
  std::filesystem::permissions(h.drive() + "/WINDOWS", std::filesystem::perms(0555));
  // The administrator may write anywhere: the run is a plain user's.
  std::vector<std::string> args = h.args("wait 300\n", {"/s"});
  std::string program = larksav_program();
  std::string installed = LARKSAV_BINARY_DIR "/bin";
  if (getuid() == 0) {
    // That user may not be able to enter the build tree (under root's home, say): the program and
    // the files it finds beside it are copied where everyone may read them.
    namespace fs = std::filesystem;
    const fs::path bin = h.dir.file("bin");
    fs::create_directories(bin);
    for (const char* name : {"larksav", "ZIVIRUR.DLL", "companion"})
      fs::copy(fs::path(program).parent_path() / name, bin / name, fs::copy_options::recursive);
    installed = bin.string();
    args.insert(args.begin(),
                {"--reuid=65534", "--regid=65534", "--clear-groups", (bin / "larksav").string()});
    program = setpriv;
  }
  RunOptions o;
  o.cwd = "/";
  RunResult r = larksav_test::run(program, args, o);
  EXPECT_EQ(r.exit_code, 124) << r.err << r.out;
  EXPECT_EQ(r.out.find("msgbox-shown"), std::string::npos) << "the logo loaded\n" << r.out;
  EXPECT_NE(r.out.find(kSaverWindow), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("larksav: cannot copy " + installed + "/companion/LARK.BMP to " + h.drive() +
                       "/WINDOWS/LARK.BMP: Permission denied; the saver reads it from where it is installed"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(h.drive() + "/WINDOWS"));
}

TEST(HostPreviousInstance, SecondSaverEndsAtOnceAndLeavesTheFirstAlone) {
  Headless h;
  RunOptions o;
  o.cwd = h.dir.path();
  Child first(larksav_program(), h.args("pause 6000\n", {"/s"}), o);
  ASSERT_TRUE(first.wait_for_output(kSaverWindow, 20000)) << first.out();

  RunResult second = larksav_test::run(larksav_program(), h.args("wait 100\n", {"/s"}, "second.txt"), o);
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(second.out.find("window-created"), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find("script-end"), std::string::npos) << second.out;

  RunResult r = first.finish();
  EXPECT_EQ(r.exit_code, 124);
  EXPECT_NE(r.out.find("script-end"), std::string::npos);

  // Once the first has ended, a new start runs the saver again.
  RunResult third = h.run("", {"/s"});
  EXPECT_NE(third.out.find(kSaverWindow), std::string::npos) << third.out;
}

// A settings dialog left open is no running saver: the saver starts beside it; a settings dialog
// beside a running saver shows as before.
TEST(HostPreviousInstance, OnlyARunningSaverCounts) {
  Headless h;
  RunOptions o;
  o.cwd = h.dir.path();
  Child dialog(larksav_program(), h.args("pause 6000\n", {"/c"}), o);
  ASSERT_TRUE(dialog.wait_for_output("dialog-shown", 20000)) << dialog.out();

  Child saver(larksav_program(), h.args("pause 4000\n", {"/s"}, "saver.txt"), o);
  ASSERT_TRUE(saver.wait_for_output(kSaverWindow, 20000)) << saver.out();

  RunResult beside = larksav_test::run(larksav_program(), h.args("wait 100\n", {"/c"}, "dialog2.txt"), o);
  EXPECT_EQ(beside.exit_code, 124) << beside.err;
  EXPECT_NE(beside.out.find("template=2003"), std::string::npos) << beside.out;

  EXPECT_EQ(saver.finish().exit_code, 124);
  EXPECT_EQ(dialog.finish().exit_code, 124);
}

// A protected saver keeps its protection and password when control.ini is harmed while it runs:
// only the file saying PWProtected=0 in so many words lets a key end it without the password.
TEST(HostProtection, AControlIniHarmedWhileTheSaverRunsKeepsTheLock) {
  struct Row {
    const char* name;
    std::optional<std::string> file;  // what control.ini becomes; none: removed
    bool asks;                        // the key brings the password dialog
  } rows[] = {
      {"removed", std::nullopt, true},
      {"garbage", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), true},
      {"the password gone", "[ScreenSaver.Wavelark]\r\nPWProtected=1\r\n", true},
      {"protection off in so many words", "[ScreenSaver.Wavelark]\r\nPWProtected=0\r\n", false},
  };
  struct Run {
    Headless h;
    std::unique_ptr<Child> saver;
  };
  std::vector<std::unique_ptr<Run>> runs;
  for (size_t i = 0; i < std::size(rows); ++i) {
    auto run = std::make_unique<Run>();
    std::filesystem::create_directories(run->h.drive() + "/WINDOWS");
    std::ofstream(run->h.drive() + "/WINDOWS/control.ini", std::ios::binary)
        << "[ScreenSaver.Wavelark]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=kiC\r\n";
    RunOptions o;
    o.cwd = run->h.dir.path();
    run->saver = std::make_unique<Child>(
        larksav_program(),
        run->h.args("wait 100\npause 3000\nkey a\nwait 100\ntype abc\nkey Enter\nwait 100\n", {"/s"}), o);
    runs.push_back(std::move(run));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    ASSERT_TRUE(runs[i]->saver->wait_for_output("timer-set", 20000)) << runs[i]->saver->out();
    std::string ini = runs[i]->h.drive() + "/WINDOWS/control.ini";
    std::filesystem::remove(ini);
    if (rows[i].file) std::ofstream(ini, std::ios::binary) << *rows[i].file;
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    RunResult r = runs[i]->saver->finish();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("template=2001") != std::string::npos, rows[i].asks) << r.out;
    if (rows[i].asks) {
      EXPECT_NE(r.out.find("template=2001 result=1"), std::string::npos) << r.out;
    }
  }
}

// Reads the RGB pixel at (x, y) of a PNG file; false when it cannot.
bool png_pixel(const std::string& path, int x, int y, uint32_t& rgb, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // libpng wants the version set in a zeroed structure before this call, which reads the header.
  // The format is set after it, and PNG_IMAGE_SIZE is then worked out from that format and the
  // width and height found here.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, which the index below relies on.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  if (x >= width || y >= height) return false;
  // Three bytes a pixel, row by row: (5, 5) in a picture 320 wide starts at byte (5 * 320 + 5) * 3
  // = 4815.
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * image.width + x) * 3];
  rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  return true;
}

TEST(HostSnapshot, WritesThePresentedScreenRelativeToTheCurrentDirectory) {
  Headless h;
  RunResult r = h.run("wait 100\nsnapshot shot.png\n", {"--size", "320x200", "/s"});
  EXPECT_EQ(r.exit_code, 124) << r.err;
  // A value other than black, so that the comparison below cannot pass on a variable that was
  // never filled.
  uint32_t rgb = 0xDEAD;
  int w = 0, hgt = 0;
  ASSERT_TRUE(png_pixel(h.dir.file("shot.png"), 5, 5, rgb, w, hgt));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(hgt, 200);
  EXPECT_EQ(rgb, 0u);  // the saver's black screen

  RunResult bad = h.run("snapshot /nonexistent/dir/shot.png\n", {"/s"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("script.txt:1: snapshot /nonexistent/dir/shot.png"), std::string::npos) << bad.err;
}

TEST(HostPen, PenOptionRegistersAndUnregisters) {
  Headless h;
  RunResult with = h.run("wait 10\nkey a\n", {"--pen", "/s"});
  EXPECT_NE(with.out.find("pen-register flags=1 register=1"), std::string::npos) << with.out;
  EXPECT_NE(with.out.find("pen-register flags=1 register=0"), std::string::npos) << with.out;
  RunResult without = h.run("wait 10\nkey a\n", {"/s"});
  EXPECT_EQ(without.out.find("pen-register"), std::string::npos) << without.out;
}

TEST(HostModuleInfo, DescribesTheBuiltInModule) {
  RunResult r = larksav_test::run(larksav_program(), {"--module-info"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  for (const char* text :
       {"LARKSAV", "SCRNSAVE :Wavelark Screen Saver v1.0.0", "SCREENSAVERPROC", "SCREENSAVERCONFIGUREDIALOG",
        "ARROWCONTROLPROC", "DLGCHANGEPASSWORD", "DLGGETPASSWORD", "DLGINVALIDPASSWORD",
        "HELPMESSAGEFILTERHOOKFUNCTION", "WAVELARK", "BOUNCEDIB"}) {
    SCOPED_TRACE(text);
    EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
  }
}

TEST(HostModuleInfo, DescribesTheSoundLibraryFoundBesideTheProgram) {
  if (!std::filesystem::exists(LARKSAV_BINARY_DIR "/bin/ZIVIRUR.DLL"))
    GTEST_SKIP() << "ZIVIRUR.DLL is not built";
  TempDir elsewhere;
  RunOptions o;
  // From an empty directory the bare name cannot be found through the current one, which leaves
  // the program's own directory.
  o.cwd = elsewhere.path();
  RunResult r = larksav_test::run(larksav_program(), {"--module-info", "ZIVIRUR.DLL"}, o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  for (const char* clip : {"CLIP01", "CLIP22", "WAVE"})
    EXPECT_NE(r.out.find(clip), std::string::npos) << clip;
}

TEST(HostModuleInfo, MissingOrDamagedFilesAreClearErrors) {
  TempDir dir;
  std::string damaged = dir.write("DAMAGED.DLL", std::string("\x7f"
                                                             "not a module at all",
                                                             20));
  struct Row {
    std::string file;
    // For the damaged file just the name and the colon are checked, so the wording after them is
    // free to change.
    const char* err;
  } rows[] = {
      {dir.file("MISSING.DLL"), "MISSING.DLL: no such file"},
      {damaged, "DAMAGED.DLL: "},
      {dir.path(), "not a module file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    RunResult r = larksav_test::run(larksav_program(), {"--module-info", row.file});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
  }
}

}  // namespace
