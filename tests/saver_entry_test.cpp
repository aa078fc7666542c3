// The program entry, headless: the run mode each command line picks, the exit codes, the pen
// extension's registration around the run.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "tests/saver_scenario_support.h"

namespace {

using saver_scenario::RunResult;

// Starts the real program with a key script and a command line through Run, then judges it by its
// exit code and by the trace lines it left. Windows, dialogs and pen registrations are recognised
// by searching those lines for fixed pieces of text. The last test has three programs running
// against one temporary drive, so there the start times and the file tags matter as well.
class SaverEntry : public saver_scenario::Scenario {};

TEST_F(SaverEntry, CommandLinePicksTheRunMode) {
  struct Row {
    const char* commandLine;
    bool saver;
  };
  // Run pastes the command line unquoted into a shell command. The row with inner quotes therefore
  // arrives as one argument, "/s" with a trailing space, while "/s /c" arrives as two and the last
  // row as none.
  const Row rows[] = {
      {"/s", true},       {"-S", true},     {"s", true},   {"/c", false}, {"C", false},
      {"\"/s \"", false}, {"/s /c", false}, {"/p", false}, {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.commandLine);
    RunResult r = Run("wait 100\nkey Escape\nwait 100\n", row.commandLine);
    bool saverWindow = !r.With("window-created").empty() &&
                       r.With("window-created")[0].find("WindowsScreenSaverClass") != std::string::npos;
    EXPECT_EQ(saverWindow, row.saver) << r.Text();
    EXPECT_EQ(r.With("template=2003").empty(), row.saver);
    EXPECT_EQ(r.code, row.saver ? 0 : 1) << "saver mode ends with 0, configuration mode with 1";
  }
}

TEST_F(SaverEntry, PenExtensionIsRegisteredAroundTheRunOnlyWhenThere) {
  RunResult pen = Run("wait 100\nkey Escape\nwait 100\n", "/c", "--pen");
  std::vector<std::string> calls = pen.With("pen-register");
  ASSERT_EQ(calls.size(), 2u) << pen.Text();
  EXPECT_NE(calls[0].find("flags=1 register=1"), std::string::npos);
  EXPECT_NE(calls[1].find("flags=1 register=0"), std::string::npos);
  EXPECT_LT(pen.Text().find("register=0"), pen.Text().find("exit code"));

  RunResult none = Run("wait 100\nkey Escape\nwait 100\n", "/c");
  EXPECT_TRUE(none.With("pen-register").empty());
}

TEST_F(SaverEntry, ASecondSaverEndsAtOnceAndLeavesTheFirstAlone) {
  // The first saver holds on for two seconds of real time; the others start meanwhile on the same drive.
  auto first = std::async(std::launch::async,
                          [&] { return Run("wait 100\npause 2500\nkey a\nwait 100\n", "/s", "", "-first"); });
  // 800 ms falls within the first saver's 2500 ms pause, so the other two start while it is up.
  // The tags keep the runs' script, trace and stderr files apart under the shared root.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  RunResult second = Run("wait 100\n", "/s", "", "-second");
  RunResult configure = Run("wait 100\nkey Escape\nwait 100\n", "/c", "", "-configure");
  RunResult one = first.get();

  EXPECT_EQ(second.code, 0) << second.Text();
  EXPECT_TRUE(second.With("WindowsScreenSaverClass").empty()) << "no window for the second saver";
  EXPECT_EQ(configure.code, 1) << "the configuration dialog shows all the same";
  // One line for the dialog being shown and one for its end.
  EXPECT_EQ(configure.With("template=2003").size(), 2u) << configure.Text();
  EXPECT_EQ(one.code, 0) << "the first saver ran on until its key\n" << one.Text();
  EXPECT_FALSE(one.With("WindowsScreenSaverClass").empty());
}

}  // namespace
