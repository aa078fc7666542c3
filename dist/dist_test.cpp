// What `cmake --install` ships: a prefix that runs wherever it is moved, man pages that describe
// every option, an XScreenSaver settings file whose arguments the program takes, the desktop entry
// and the icon drawn from the module's own resource.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "anim/motion.h"
#include "platform/host/host_options.h"
#include "tests/host_process.h"

namespace {

namespace fs = std::filesystem;
using larksav_test::RunOptions;
using larksav_test::RunResult;
using larksav_test::TempDir;

// Binary mode keeps the bytes as they are, so this also serves to compare bitmaps. A file that
// cannot be opened gives an empty string.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Installed as the README says (stripped), moved elsewhere, it runs.
TEST(Install, AMovedPrefixRunsOnItsOwn) {
  TempDir dir;
  const fs::path first = fs::path(dir.path()) / "first";
  RunResult install = larksav_test::run(
      LARKSAV_CMAKE_COMMAND, {"--install", LARKSAV_BINARY_DIR, "--strip", "--prefix", first.string()});
  ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  const fs::path prefix = fs::path(dir.path()) / "moved" / "elsewhere";
  fs::create_directories(prefix.parent_path());
  fs::rename(first, prefix);

  for (const char* file :
       {"bin/larksav", "bin/larksav-dib", "bin/larksav-ini", "share/larksav/ZIVIRUR.DLL",
        "share/larksav/companion/LARK.BMP", "share/larksav/companion/LKFRACT.BMP",
        "share/larksav/companion/control.hlp", "share/man/man1/larksav.1", "share/man/man1/larksav-dib.1",
        "share/man/man1/larksav-ini.1", "share/xscreensaver/config/larksav.xml",
        "share/applications/larksav.desktop", "share/icons/hicolor/32x32/apps/larksav.png",
        "share/icons/hicolor/128x128/apps/larksav.png"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }

  // The moved saver, started from a directory of its own, finds its companion files and library.
  RunOptions o;
  o.cwd = dir.path();
  const std::string drive = dir.file("c");
  const std::string larksav = (prefix / "bin/larksav").string();
  RunResult run = larksav_test::run(
      larksav,
      {"--headless", "--trace", "--drive-c", drive, "--script", dir.write("s.txt", "wait 300\n"), "/s"}, o);
  EXPECT_EQ(run.exit_code, 124) << run.err;
  EXPECT_TRUE(has(run.out, "class=\"WindowsScreenSaverClass\"")) << run.out;
  EXPECT_FALSE(has(run.out, "msgbox-shown")) << run.out;  // the logo loaded
  EXPECT_EQ(read_text(drive + "/WINDOWS/LARK.BMP"), read_text(prefix / "share/larksav/companion/LARK.BMP"));
  RunResult library = larksav_test::run(larksav, {"--module-info", "ZIVIRUR.DLL"}, o);
  EXPECT_EQ(library.exit_code, 0) << library.err;
  EXPECT_TRUE(has(library.out, "CLIP22")) << library.out;

  RunResult dib = larksav_test::run((prefix / "bin/larksav-dib").string(),
                                    {"--drive-c", drive, "C:\\WINDOWS\\LARK.BMP"}, o);
  EXPECT_EQ(dib.exit_code, 0) << dib.out << dib.err;
  RunResult ini =
      larksav_test::run((prefix / "bin/larksav-ini").string(),
                        {"--drive-c", drive, "set", "control.ini", "ScreenSaver.Wavelark", "Speed", "9"}, o);
  EXPECT_EQ(ini.exit_code, 0) << ini.err;
}

// Whether `word` appears in `text` as a whole word (--sound is not found in --sound-x).
bool mentions(const std::string& text, const std::string& word) {
  // The search moves on one character after a rejected hit, so a longer option that comes first
  // does not hide the exact one later.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    // The end of the text counts as a space, so a word that closes the text is still found.
    char next = at + word.size() < text.size() ? text[at + word.size()] : ' ';
    bool before_ok = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n';
    // A backslash after the word means that an escaped hyphen follows: `\-\-sound` is rejected
    // inside `\-\-sound\-x`. On the other side only a space, a line break or the start of the text
    // will do, so a font escape directly before the option would hide it.
    if (before_ok && !std::isalnum(static_cast<unsigned char>(next)) && next != '\\') return true;
  }
  return false;
}

// Every option --help lists, as the man page spells it in roff (each '-' escaped).
TEST(ManPages, DescribeEveryOptionOfTheProgram) {
  const std::string man = read_text(LARKSAV_SOURCE_DIR "/dist/man/larksav.1");
  // The usage text needs a variable of its own because the regex iterator keeps pointing into it.
  std::string usage = platform::host::host_usage();
  int seen = 0;
  // An option counts only at the start of a line after exactly two spaces, so options named within
  // a description are passed over.
  const std::regex option(R"((?:^|\n)  (--[a-z-]+))");
  for (std::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it) {
    std::string name = (*it)[1];
    // `--drive-c` becomes `\-\-drive\-c`; a backslash has no special meaning in the replacement
    // text.
    std::string roff = std::regex_replace(name, std::regex("-"), "\\-");
    EXPECT_TRUE(mentions(man, roff)) << name;
    ++seen;
  }
  // Without a minimum, a change in the layout of the usage text could leave the loop with no
  // matches and the test would still pass.
  EXPECT_GT(seen, 20);
  for (const char* section : {".SH OPTIONS", ".SH SETTINGS", ".SH FILES", ".SH EXIT STATUS", ".SH TRACE"}) {
    EXPECT_TRUE(has(man, section)) << section;
  }
  for (const char* page : {"larksav.1", "larksav-dib.1", "larksav-ini.1"}) {
    // The skip leaves the test at once, but the checks on options and sections have already run.
    if (!larksav_test::on_path("groff")) GTEST_SKIP() << "no groff";
    SCOPED_TRACE(page);
    RunResult lint = larksav_test::run(
        "/usr/bin/groff", {"-man", "-ww", "-z", std::string(LARKSAV_SOURCE_DIR "/dist/man/") + page});
    EXPECT_EQ(lint.exit_code, 0);
    // groff can print warnings and still exit with 0, so its error output has to be empty as well.
    EXPECT_EQ(lint.err, "");
  }
}

// Each argument XScreenSaver can put on the command line, with a value in place of '%', is one the
// program takes.
TEST(XScreenSaverSettings, EveryArgumentIsAnOptionOfTheProgram) {
  const std::string xml = read_text(LARKSAV_SOURCE_DIR "/dist/larksav.xml");
  // The raw string uses `#` in its delimiter because the pattern itself contains a parenthesis
  // followed by a quote, which would end a plain one. Group 2 is the value of the attribute.
  std::regex attribute(R"#(\b(arg|arg-set|arg-unset)="([^"]*)")#");
  std::vector<std::string> args;
  for (std::sregex_iterator it(xml.begin(), xml.end(), attribute), end; it != end; ++it) {
    args.push_back(std::regex_replace(std::string((*it)[2]), std::regex("%"), "7"));
  }
  // Guards against a pattern that finds too little, which would make the loop below prove nothing.
  ASSERT_GE(args.size(), 10u);
  for (const std::string& arg : args) {
    SCOPED_TRACE(arg);
    std::vector<std::string> words;
    std::istringstream split(arg);
    // Splits at white space only, so one argument can hold an option and its value; quotes get no
    // special treatment.
    for (std::string w; split >> w;) words.push_back(w);
    std::string error;
    std::optional<platform::host::HostOptions> o = platform::host::parse_host_options(words, &error);
    ASSERT_TRUE(o) << error;
    // Words that choose a hack target must also imply the saver switch `/s`; the others must leave
    // the command line empty.
    EXPECT_EQ(o->command_line, o->hack_target == platform::HackTarget::None ? "" : "/s");
  }
  EXPECT_TRUE(has(xml, "<command arg=\"--root\"/>"));
  if (larksav_test::on_path("xmllint")) {
    RunResult lint =
        larksav_test::run("/usr/bin/xmllint", {"--noout", LARKSAV_SOURCE_DIR "/dist/larksav.xml"});
    EXPECT_EQ(lint.exit_code, 0) << lint.err;
  }
}

// Every gravity the settings window offers keeps the logo (200 x 150) on screens of the usual sizes:
// it is never gone for long (a negative one takes it out through the top for good, and above 16 the
// rebounds on screens narrower than 1024 cannot always lift it back over the bottom edge: measured
// with 3000 seeds).
TEST(XScreenSaverSettings, EveryGravityOfferedKeepsTheLogoOnTheScreen) {
  const std::string xml = read_text(LARKSAV_SOURCE_DIR "/dist/larksav.xml");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(xml, m, std::regex(R"#(id="gravity"[^>]*low="(-?\d+)" high="(-?\d+)")#")));
  const int low = std::stoi(m[1]), high = std::stoi(m[2]);
  EXPECT_LE(low, 3);
  EXPECT_GE(high, 3);
  for (int gravity = low; gravity <= high; ++gravity) {
    for (const auto& [width, height] :
         {std::pair{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}}) {
      SCOPED_TRACE(std::to_string(gravity) + " on " + std::to_string(width) + "x" + std::to_string(height));
      int longest_away = 0;
      for (WORD seed = 1; seed <= 16; ++seed) {
        MotionState state;
        state.gravity = static_cast<int16_t>(gravity);
        state.width = 200;
        state.height = 150;
        ScaleForScreen(&state, static_cast<int16_t>(width));
        SeedRandom(static_cast<WORD>(seed * 7919));
        const RECT client{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
        for (int tick = 0, away = 0; tick < 5000; ++tick) {
          POINT previous;
          AdvanceMotion(&state, &client, &previous);
          const bool shown = state.y + state.height > 0 && state.y < height;
          away = shown ? 0 : away + 1;
          longest_away = std::max(longest_away, away);
        }
      }
      EXPECT_LT(longest_away, 50) << "ticks in a row with nothing of the logo on the screen";
    }
  }
}

TEST(DesktopEntry, OpensTheSettingsDialogUnderTheModulesIcon) {
  const std::string entry = read_text(LARKSAV_SOURCE_DIR "/dist/larksav.desktop");
  // The line breaks on both sides pin the whole line, so `Exec=larksav /s` would not pass.
  EXPECT_TRUE(has(entry, "\nExec=larksav\n"));  // an empty command line: the settings on their own
  EXPECT_TRUE(has(entry, "\nIcon=larksav\n"));
  if (larksav_test::on_path("desktop-file-validate")) {
    RunResult lint =
        larksav_test::run("/usr/bin/desktop-file-validate", {LARKSAV_SOURCE_DIR "/dist/larksav.desktop"});
    EXPECT_EQ(lint.exit_code, 0) << lint.out << lint.err;
    // The validator can print remarks and still exit with 0, so silence is checked separately.
    EXPECT_EQ(lint.out, "");
  }
}

// Returns the pixels as 0xAARRGGBB, row by row. On failure the result is empty and `side` keeps
// its value, so a caller that starts it at 0 notices at its size check.
std::vector<uint32_t> read_rgba(const std::string& path, png_uint_32& side) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Set between the two read calls: libpng converts to this format, and PNG_IMAGE_SIZE below
  // depends on it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
  side = image.width;
  std::vector<uint32_t> out(bytes.size() / 4);
  for (size_t i = 0; i < out.size(); ++i) {
    // The bytes lie as red, green, blue, alpha: 10 20 30 FF becomes 0xFF102030.
    out[i] = uint32_t(bytes[4 * i + 3]) << 24 | uint32_t(bytes[4 * i]) << 16 |
             uint32_t(bytes[4 * i + 1]) << 8 | bytes[4 * i + 2];
  }
  return out;
}

TEST(DesktopIcon, IsTheModulesIconTransparentWhereItsMaskIs) {
  png_uint_32 small_side = 0, big_side = 0;
  std::vector<uint32_t> small =
      read_rgba(LARKSAV_BINARY_DIR "/icons/hicolor/32x32/apps/larksav.png", small_side);
  std::vector<uint32_t> big =
      read_rgba(LARKSAV_BINARY_DIR "/icons/hicolor/128x128/apps/larksav.png", big_side);
  ASSERT_EQ(small_side, 32u);
  ASSERT_EQ(big_side, 128u);
  size_t opaque = 0, clear = 0;
  for (uint32_t p : small) {
    opaque += (p >> 24) == 0xFF;
    clear += (p >> 24) == 0;
  }
  // The sum reaches the pixel count only if no pixel is partly transparent.
  EXPECT_EQ(opaque + clear, small.size());  // a mask: each pixel is the icon's or the screen's
  // The picture has 1024 pixels, so more than 256 must be opaque; an almost empty icon fails.
  EXPECT_GT(opaque, small.size() / 4);
  EXPECT_GT(clear, 0u);
  // Each small pixel must fill a 4 by 4 block: (5, 9) in the big picture is compared with (1, 2)
  // in the small one. The first difference ends the test.
  for (png_uint_32 y = 0; y < big_side; ++y)
    for (png_uint_32 x = 0; x < big_side; ++x)
      ASSERT_EQ(big[y * big_side + x], small[(y / 4) * small_side + x / 4]) << x << "," << y;
}

}  // namespace
