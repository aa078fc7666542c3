/*
 * Builds small directory trees of dummy files under a temporary root and checks which of the two
 * layouts find_program_files settles on.
 */
#include "platform/host/program_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace platform::host {
namespace {

namespace fs = std::filesystem;

class ProgramFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "larksav-files-XXXXXX").string();
    // mkdtemp replaces the X characters in the string's own buffer, so m_root may be set only
    // afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    m_root = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(m_root, ec);
  }
  // Creates the missing parent directories first, since ofstream makes none. The temporary stream
  // closes at the end of its statement, so the file is complete on return.
  void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  fs::path m_root;
};

TEST_F(ProgramFilesTest, AnInstalledTreeIsFoundBesideBin) {
  touch(m_root / "usr/bin/larksav");
  touch(m_root / "usr/share/larksav/ZIVIRUR.DLL");
  // The library lies in usr/share/larksav, reached by going up from usr/bin, so both results must
  // point there and not into bin.
  ProgramFiles f = find_program_files((m_root / "usr/bin").string());
  EXPECT_EQ(f.library_dir, (m_root / "usr/share/larksav").string());
  EXPECT_EQ(f.companion_dir, (m_root / "usr/share/larksav/companion").string());
}

TEST_F(ProgramFilesTest, TheBuildTreeKeepsEverythingInBin) {
  touch(m_root / "build/bin/larksav");
  touch(m_root / "build/bin/ZIVIRUR.DLL");
  touch(m_root / "build/share/larksav/LARK.BMP");  // no sound library: not an installed tree
  ProgramFiles f = find_program_files((m_root / "build/bin").string());
  EXPECT_EQ(f.library_dir, (m_root / "build/bin").string());
  EXPECT_EQ(f.companion_dir, (m_root / "build/bin/companion").string());
}

}  // namespace
}  // namespace platform::host
