// The real `larksav` run headless with the options that shape one run: settings for the run only,
// the hack mode's rules that the platform keeps, and the scale.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/host_process.h"

namespace {

using larksav_test::larksav_program;
using larksav_test::RunOptions;
using larksav_test::RunResult;
using larksav_test::TempDir;

// A protected saver whose settings differ from every default.
const std::string kControlIni =
    "[ScreenSaver.Wavelark]\r\n"
    "Speed=70\r\n"
    "Gravity=5\r\n"
    "Sound=0\r\n"
    "PWProtected=1\r\n"
    "[ScreenSaver]\r\n"
    "Password=kiC\r\n";

// Each test builds its own, so a run that changed control.ini could not affect another test.
struct Drive {
  TempDir dir;
  Drive() {
    std::filesystem::create_directories(dir.file("c/WINDOWS"));
    dir.write("c/WINDOWS/control.ini", kControlIni);
  }
  std::string control_ini() const {
    std::ifstream in(dir.file("c/WINDOWS/control.ini"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The script file is rewritten on each call while the rest of the drive stays, so successive
  // runs on one Drive see what earlier ones left. The working directory is the temporary one,
  // which is where a relative name such as shot.png ends up.
  RunResult run(const std::string& script, std::vector<std::string> rest) const {
    std::vector<std::string> a{"--headless",  "--trace",  "--drive-c",
                               dir.file("c"), "--script", dir.write("script.txt", script)};
    a.insert(a.end(), rest.begin(), rest.end());
    RunOptions o;
    o.cwd = dir.path();
    return larksav_test::run(larksav_program(), a, o);
  }
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(HostSettingsOptions, TheDialogShowsThemAndTheFileStaysAsItWas) {
  Drive d;
  RunResult r = d.run("wait 100\n", {"--speed", "33", "--gravity", "-3", "--tripout", "--sound", "/c"});
  EXPECT_EQ(r.exit_code, 124) << r.err;
  // The file holds Speed=70, Gravity=5 and Sound=0, so 33, -3 and the checked 106 can only come
  // from the options.
  for (const char* line : {"id=101 text=\"33\"", "id=105 text=\"-3\"", "id=102 check=1", "id=106 check=1"}) {
    EXPECT_TRUE(has(r.out, line)) << line << "\n" << r.out;
  }
  EXPECT_EQ(d.control_ini(), kControlIni);

  // The same drive without the options must show 70 again, which proves that nothing of the first
  // run was kept.
  RunResult plain = d.run("wait 100\n", {"/c"});
  EXPECT_TRUE(has(plain.out, "id=101 text=\"70\"")) << plain.out;
  EXPECT_FALSE(has(plain.out, "id=106 check=1")) << plain.out;
}

TEST(HostSettingsOptions, TheSaverRunsWithThemAndSaysSoInItsOwnWords) {
  Drive d;
  RunResult r = d.run("wait 10\n", {"--speed", "20", "/s"});
  // The speed arrives as the timer period: 20 from the option, not the file's 70.
  EXPECT_TRUE(has(r.out, "timer-set window=3 id=200 period=20")) << r.out;

  // A picture the saver cannot find gets the saver's own message, naming the path it was given.
  RunResult missing = d.run("wait 10\nkey Enter\nwait 10\n", {"--logo", "C:\\NOPE.BMP", "/s"});
  EXPECT_TRUE(has(missing.out, "msgbox-shown")) << missing.out;
  EXPECT_TRUE(has(missing.out, "NOPE.BMP")) << missing.out;

  // Bad values end the run before anything happens.
  struct Row {
    // Each row pairs a command line with a part of the expected stderr. Unlike C:\NOPE.BMP above,
    // which the saver itself reports, the plain name no-such.bmp is refused before the saver
    // starts.
    std::vector<std::string> args;
    const char* err;
  } rows[] = {
      {{"--speed", "-1", "/s"}, "larksav: --speed wants milliseconds from 0 to 65535, not '-1'"},
      {{"--gravity", "x", "/s"}, "larksav: --gravity wants a number from -32768 to 32767, not 'x'"},
      {{"--logo", "no-such.bmp", "/s"}, "no-such.bmp: no readable file there"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.err);
    RunResult bad = d.run("wait 10\n", row.args);
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_TRUE(has(bad.err, row.err)) << bad.err;
    // Tracing is on, so an empty stdout shows that not even the first window was created.
    EXPECT_EQ(bad.out, "");
  }
}

TEST(HostHackMode, AHackNeverAsksForThePassword) {
  Drive d;
  const std::string script = "wait 100\nkey a\nwait 100\n";
  // The control run: with the same script and drive, /s does bring up the password dialog. Without
  // it, the missing dialog in the hack runs would prove nothing.
  RunResult own = d.run(script, {"/s"});
  EXPECT_TRUE(has(own.out, "dialog-shown window=4 template=2001")) << own.out;

  // The first element names its type because the loop's list type is deduced from it; a bare
  // braced list such as the second gives nothing to deduce from.
  for (std::vector<std::string> hack : {std::vector<std::string>{"--root"}, {"-window-id", "0x400007"}}) {
    SCOPED_TRACE(hack[0]);
    RunResult r = d.run(script, hack);  // no "/s": XScreenSaver gives none
    // Shows that the saver really started, so that the absent dialog is not just the result of a
    // failed run.
    EXPECT_TRUE(has(r.out, "class=\"WindowsScreenSaverClass\"")) << r.out;
    EXPECT_FALSE(has(r.out, "dialog-shown")) << r.out;
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  }
  EXPECT_EQ(d.control_ini(), kControlIni);
}

// The whole PNG as 0xRRGGBB pixels.
std::vector<uint32_t> read_png(const std::string& path, int& width, int& height) {
  // libpng requires the structure zeroed and its version set before reading begins. On failure the
  // result is empty and width and height keep the caller's values, here 0, so the size assertions
  // stop the test before any pixel is indexed.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Set after the header is read, which fills in the file's own format, and before the buffer is
  // sized from it. RGB gives three bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<uint32_t> out(bytes.size() / 3);
  // Bytes 0x12, 0x34, 0x56 become 0x123456.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
  return out;
}

TEST(HostScale, TheScreenIsTheNativeSizeDividedAndTheSnapshotShowsItEnlarged) {
  Drive d;
  const std::string script = "wait 100\nsnapshot shot.png\n";
  RunResult plain = d.run(script, {"--size", "400x300", ""});
  ASSERT_EQ(plain.exit_code, 124) << plain.err;
  int pw = 0, ph = 0;
  // Must be read before the scaled run, which writes its snapshot under the same name.
  std::vector<uint32_t> small = read_png(d.dir.file("shot.png"), pw, ph);

  RunResult scaled = d.run(script, {"--size", "1200x900", "--scale", "3", ""});
  ASSERT_EQ(scaled.exit_code, 124) << scaled.err;
  // The platform saw the same 400x300 screen: the same dialog at the same place.
  auto created = [](const std::string& out) {
    // Keeps the trace up to the end of the first window-created line, so later output is not
    // compared.
    return out.substr(0, out.find("\n", out.find("window-created")));
  };
  EXPECT_EQ(created(scaled.out), created(plain.out));
  int sw = 0, sh = 0;
  std::vector<uint32_t> big = read_png(d.dir.file("shot.png"), sw, sh);
  // Assertions, not expectations, since the loop below indexes both images by these sizes.
  ASSERT_EQ(pw, 400);
  ASSERT_EQ(ph, 300);
  ASSERT_EQ(sw, 1200);
  ASSERT_EQ(sh, 900);
  int wrong = 0;
  // Each screen pixel must fill a 3x3 block. Native pixel (4,7) is compared with screen pixel
  // (1,2): big[8404] against small[801]. Mismatches are counted so that a bad picture gives one
  // failure, not up to 1,080,000.
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) wrong += big[y * sw + x] != small[(y / 3) * pw + x / 3];
  EXPECT_EQ(wrong, 0) << "native pixels that are not their screen pixel's copy";
}

}  // namespace
