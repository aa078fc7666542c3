#pragma once
// What the saver's scenario tests share: a temporary drive C: with its Windows directory, pictures
// and control.ini written into it, and a run of the real `larksav` program, headless, with a script,
// whose trace lines and exit code come back. Snapshots are read back as surfaces.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dib/dib_test_files.h"
#include "platform/core/surface.h"
#include "platform/gdi/png_writer.h"

namespace saver_scenario {

namespace fs = std::filesystem;

struct RunResult {
  int code = -1;
  std::vector<std::string> lines;  // the trace
  std::string errors;              // stderr

  // The trace lines that contain `what`.
  std::vector<std::string> With(const std::string& what) const {
    std::vector<std::string> found;
    for (const std::string& l : lines) {
      if (l.find(what) != std::string::npos) found.push_back(l);
    }
    return found;
  }
  std::string Text() const {
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t;
  }
};

// The run showed one message box, the picture loader's for the file `path` that cannot be opened.
inline void ExpectCantOpenBox(const RunResult& r, const std::string& path) {
  std::vector<std::string> boxes = r.With("msgbox-shown");
  ASSERT_EQ(boxes.size(), 1u) << r.Text();
  std::string quoted;
  for (char c : path) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_NE(boxes[0].find("caption=\"Error\" text=\"Can't open file '" + quoted + "'\" style=0x30"),
            std::string::npos)
      << boxes[0];
}

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "larksav-scenario-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::create_directories(Windows());
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(Windows(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }
  fs::path Windows() const { return root / "c" / "WINDOWS"; }
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(Windows() / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Windows() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Ini(const std::string& saverSection, const std::string& passwordSection = "") {
    std::string text = "[ScreenSaver.Wavelark]\r\n" + saverSection;
    if (!passwordSection.empty()) text += "[ScreenSaver]\r\n" + passwordSection;
    Put("control.ini", text);
  }
  std::string Snapshot(const std::string& name) const { return (root / name).string(); }

  // Runs larksav headless with `script` and `commandLine`; the options come before it. Runs at the
  // same time need their own `tag` for their files.
  RunResult Run(const std::string& script, const std::string& commandLine, const std::string& options = "",
                const std::string& tag = "") {
    const fs::path scriptFile = root / ("script" + tag + ".txt");
    std::ofstream(scriptFile) << script;
    const fs::path out = root / ("trace" + tag + ".txt");
    const fs::path err = root / ("stderr" + tag + ".txt");
    std::string command = "'" LARKSAV_BINARY_DIR "/bin/larksav' --headless --trace --drive-c '" +
                          (root / "c").string() + "' --script '" + scriptFile.string() + "' " + options +
                          " -- " + commandLine + " >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(command.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    std::ifstream e(err);
    r.errors.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    return r;
  }

  static platform::Surface ReadPng(const std::string& path) {
    platform::Result<platform::Surface> s = platform::gdi::read_png(path);
    EXPECT_TRUE(s) << path << ": " << (s ? std::string() : s.error());
    return s ? *s : platform::Surface();
  }

  fs::path root;
};

// An 8-bit DIB of w x h with no black pixel: pixel (x, y), rows top first, has the palette index
// 16 + (x + 3y) mod 200, and entry i is blue i, green 2i, red 3i (mod 256).
inline std::string PatternDib(int w, int h) {
  using namespace dib_testing;
  Info info;
  info.width = w;
  info.height = h;
  int row = (w + 3) / 4 * 4;
  std::string pixels;
  for (int fileRow = 0; fileRow < h; ++fileRow) {
    int y = h - 1 - fileRow;
    std::string r(static_cast<size_t>(row), '\0');
    for (int x = 0; x < w; ++x) r[static_cast<size_t>(x)] = static_cast<char>(16 + (x + 3 * y) % 200);
    pixels += r;
  }
  return FileHeader(0) + InfoHeader(info) + ColorTable(256) + pixels;
}

inline uint32_t PatternPixel(int x, int y) {
  uint32_t i = static_cast<uint32_t>(16 + (x + 3 * y) % 200);
  return ((3 * i) & 0xFF) << 16 | ((2 * i) & 0xFF) << 8 | i;
}

}  // namespace saver_scenario
