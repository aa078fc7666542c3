#include "apps/larksav-ini/ini_tool.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace larksav::ini_tool {
namespace {

namespace fs = std::filesystem;

class IniTool : public ::testing::Test {
 protected:
  IniTool() {
    std::string tmpl = (fs::temp_directory_path() / "larksav-ini-XXXXXX").string();
    m_root = ::mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::path();
  }
  ~IniTool() override {
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  struct Result {
    int code;
    std::string out, err;
  };
  Result run_tool(std::vector<std::string> args, Environment env = {}) {
    if (!env.home && !env.xdg_data_home) args.insert(args.begin(), {"--drive-c", m_root.string()});
    std::ostringstream out, err;
    int code = run(args, env, out, err);
    return {code, out.str(), err.str()};
  }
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
  EXPECT_EQ(control_ini(), "[ScreenSaver.Wavelark]\r\nLogoFile=C:\\PICS\\MINE.BMP\r\nGravity=65533\r\n");
  Result r = run_tool({"get", "CONTROL.INI", "screensaver.wavelark", "logofile"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "C:\\PICS\\MINE.BMP\n");
  EXPECT_EQ(run_tool({"getint", "control.ini", "ScreenSaver.Wavelark", "Gravity"}).out, "65533\n");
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
  for (const auto& args : rows) {
    SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
    Result r = run_tool(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("larksav-ini: no "), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(m_root / "WINDOWS" / "control.ini")) << "nothing was written";
}

TEST_F(IniTool, UsageErrorsExitWithTwo) {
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
  std::ostringstream out, err;
  EXPECT_EQ(run({"--drive-c"}, {}, out, err), 2);
  EXPECT_EQ(run({"get", "control.ini", "S", "K"}, {}, out, err), 2) << "no drive C: at all";
  EXPECT_FALSE(fs::exists(m_root / "WINDOWS" / "control.ini"));
}

TEST_F(IniTool, DefaultDriveFollowsXdgDataHomeThenHome) {
  Environment xdg{m_root.string(), std::string("/nonexistent")};
  EXPECT_EQ(run_tool({"set", "control.ini", "S", "K", "1"}, xdg).code, 0);
  EXPECT_TRUE(fs::exists(m_root / "larksav" / "c" / "WINDOWS" / "control.ini"));
  Environment home{std::nullopt, m_root.string()};
  EXPECT_EQ(run_tool({"set", "control.ini", "S", "K", "2"}, home).code, 0);
  EXPECT_TRUE(fs::exists(m_root / ".local" / "share" / "larksav" / "c" / "WINDOWS" / "control.ini"));
}

}  // namespace
}  // namespace larksav::ini_tool
