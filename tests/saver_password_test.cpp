// Password protection in the running saver: the unlock dialog and its notice, headless.

#include <gtest/gtest.h>

#include "tests/saver_scenario_support.h"

namespace {

using saver_scenario::RunResult;

// Drives the saver with scripted keys and pointer moves and reads from exit code, trace and
// snapshots whether it ended or ran on. The helpers write control.ini and a one-pixel logo to the
// temporary drive, which must happen before Run because the program gets that drive at its start.
// Ended then reduces the trace to the results of one dialog: template 2001 is the unlock dialog,
// 2002 the notice after a wrong password. Exit code 0 means the saver ended, 124 that the script
// ran out while it was still running.
class SaverPassword : public saver_scenario::Scenario {
 protected:
  // Protection on, the stored password being the encoded form of "abc".
  void Protect(const std::string& stored = "kiC") { Ini("PWProtected=1\r\n", "Password=" + stored + "\r\n"); }
  // C:\WINDOWS\DOT.BMP: a logo of one black pixel, so that what is not black is the dialog.
  void PutBlackDot() {
    using namespace dib_testing;
    Info info;
    info.width = 1;
    info.height = 1;
    info.clrUsed = 1;
    // The first four zero bytes are the only colour table entry, black; the other four are the
    // pixel row, one index byte padded to four.
    Put("DOT.BMP", FileHeader(0) + InfoHeader(info) + std::string(4, '\0') + std::string(4, '\0'));
  }
  // Joins the results of every ended dialog with this template in trace order, each followed by a
  // space. Comparing with "1 " thus checks both the result and that the dialog ended exactly once;
  // two endings would give something like "0 1 ".
  static std::string Ended(const RunResult& r, int templateId) {
    std::vector<std::string> ended = r.With("dialog-ended");
    std::string results;
    for (const std::string& l : ended) {
      // The space after the number stops template 200 from matching 2001.
      if (l.find("template=" + std::to_string(templateId) + " ") != std::string::npos) {
        // Takes everything after "result=" (7 characters), so the result has to be the last item
        // on its line.
        results += l.substr(l.find("result=") + 7) + " ";
      }
    }
    return results;
  }
};

TEST_F(SaverPassword, WithoutProtectionAKeyEndsTheSaver) {
  RunResult r = Run("wait 200\nkey Shift\nwait 100\n", "/s");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.With("dialog-shown").empty());
}

// The saver's window appears under the pointer (the middle of the 1024 x 768 screen), which takes the
// reference: the user's first movement of 4 pixels or more ends the saver.
TEST_F(SaverPassword, WithoutProtectionTheFirstNudgeEndsTheSaver) {
  struct Row {
    const char* name;
    const char* script;
    int code;
  };
  // Distances add both axes, counted from (512, 384): the second row reaches 2 + 1 = 3 and the
  // saver runs on, the third ends at 1 + 3 = 4. Neither axis alone gets to 4 there.
  const Row rows[] = {
      {"one move of 10 pixels", "wait 200\nmove 522 384\nwait 100\n", 0},
      {"one move of 3 pixels", "wait 200\nmove 514 385\nwait 100\n", 124},
      {"small moves adding up to 4", "wait 200\nmove 514 384\nwait 50\nmove 513 387\nwait 100\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunResult r = Run(row.script, "/s");
    EXPECT_EQ(r.code, row.code) << r.Text();
  }
}

TEST_F(SaverPassword, TheRightPasswordInAnyCaseUnlocks) {
  for (const char* typed : {"abc", "ABC", "aBc"}) {
    SCOPED_TRACE(typed);
    Protect();
    RunResult r =
        Run(std::string("wait 200\nkey a\nwait 100\ntype ") + typed + "\nkey Enter\nwait 100\n", "/s");
    EXPECT_EQ(r.code, 0) << r.Text();
    ASSERT_EQ(r.With("dialog-shown").size(), 1u);
    EXPECT_NE(r.With("dialog-shown")[0].find("template=2001 caption=\"Wavelark Screen Saver v1.0\""),
              std::string::npos);
    EXPECT_EQ(Ended(r, 2001), "1 ");
    EXPECT_EQ(r.Text().find(typed), std::string::npos) << "a typed password never shows";
    // The field's text is traced more than once while typing, so only the last line holds all
    // three asterisks.
    EXPECT_NE(r.With("id=107 text=").back().find("text=\"***\""), std::string::npos) << "shown as asterisks";
  }
}

TEST_F(SaverPassword, AWrongPasswordBringsTheNoticeAndTheSaverRunsOn) {
  Protect();
  // The first Enter submits the wrong password, the second closes the notice. The long wait
  // afterwards gives the saver time to end if it were going to.
  RunResult r = Run("wait 200\nkey a\nwait 100\ntype abd\nkey Enter\nwait 100\nkey Enter\nwait 500\n", "/s");
  EXPECT_EQ(r.code, 124) << "still running when the script ends\n" << r.Text();
  std::vector<std::string> shown = r.With("dialog-shown");
  ASSERT_EQ(shown.size(), 2u) << r.Text();
  EXPECT_NE(shown[1].find("template=2002 caption=\"Wavelark Screen Saver v1.0\""), std::string::npos);
  EXPECT_EQ(Ended(r, 2002), "1 ");
  // A single 0: the unlock dialog closes along with the failed attempt and does not come back by
  // itself.
  EXPECT_EQ(Ended(r, 2001), "0 ");
}

TEST_F(SaverPassword, CancelAndEscapeReturnToTheSaver) {
  for (const char* how : {"key Escape", "key Tab\nkey Tab\nkey Space"}) {
    SCOPED_TRACE(how);
    Protect();
    // The text typed is the right password, so a result of 0 shows that the way of closing
    // decides, not the content of the field.
    RunResult r = Run(std::string("wait 200\nkey a\nwait 100\ntype abc\n") + how + "\nwait 300\n", "/s");
    EXPECT_EQ(r.code, 124) << r.Text();
    EXPECT_EQ(Ended(r, 2001), "0 ");
    EXPECT_TRUE(r.With("template=2002").empty());
  }
}

TEST_F(SaverPassword, WithNoStoredPasswordOnlyAnEmptyEntryUnlocks) {
  // Without a second argument Ini leaves out the whole [ScreenSaver] section, so there is no
  // Password entry at all. Both runs below use this same file.
  Ini("PWProtected=1\r\n");
  RunResult typed =
      Run("wait 200\nkey a\nwait 100\ntype x\nkey Enter\nwait 100\nkey Enter\nwait 200\n", "/s");
  EXPECT_EQ(typed.code, 124);
  EXPECT_EQ(Ended(typed, 2002), "1 ");
  RunResult empty = Run("wait 200\nkey a\nwait 100\nkey Enter\nwait 100\n", "/s");
  EXPECT_EQ(empty.code, 0) << empty.Text();
}

// A protected saver is a lock also when its picture does not load: the picture's message, then the
// screen stays covered, black, and only the right password ends the saver.
TEST_F(SaverPassword, APictureThatDoesNotLoadLeavesTheScreenLocked) {
  struct Row {
    const char* name;
    const char* typed;
    int code;
  } rows[] = {{"the right password", "abc", 0}, {"a wrong one", "abd", 124}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ini("PWProtected=1\r\nLogoFile=C:\\WINDOWS\\NOPE.BMP\r\n", "Password=kiC\r\n");
    RunResult r =
        Run("wait 100\nkey Enter\nwait 300\nsnapshot " + Snapshot("locked.png") + "\nkey a\nwait 100\ntype " +
                row.typed + "\nkey Enter\nwait 100\nkey Enter\nwait 300\n",
            "/s");
    EXPECT_EQ(r.code, row.code) << r.Text();
    saver_scenario::ExpectCantOpenBox(r, "C:\\WINDOWS\\NOPE.BMP");
    EXPECT_EQ(r.With("class=\"WindowsScreenSaverClass\" rect=0,0,1024,768").size(), 1u) << r.Text();
    platform::Surface s = ReadPng(Snapshot("locked.png"));
    ASSERT_EQ(s.width, 1024);
    int lit = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) lit += s.at(x, y) != 0;
    EXPECT_EQ(lit, 0) << "the screen is black: no picture, nothing of the desktop";
    EXPECT_EQ(Ended(r, 2001), row.code == 0 ? "1 " : "0 ");
  }
}

TEST_F(SaverPassword, SwitchingAwayDoesNothingWhileTheDialogIsUp) {
  Protect();
  // The switching keys come before the password. Had one of them closed the dialog, the password
  // would have gone elsewhere and Ended would not give a single 1.
  RunResult r =
      Run("wait 200\nkey a\nwait 100\nkey Alt+F4\nkey Ctrl+Escape\nkey Alt+Escape\nkey "
          "Alt+Shift+Escape\nwait 100\n"
          "type abc\nkey Enter\nwait 100\n",
          "/s");
  EXPECT_EQ(r.code, 0) << r.Text();
  EXPECT_EQ(Ended(r, 2001), "1 ") << "the dialog stayed up until the password";
  EXPECT_EQ(r.With("id=0xF060 state=grayed").size(), 1u) << "the Close item is greyed";
}

TEST_F(SaverPassword, TheFieldTakesAtMostTwentyCharacters) {
  Protect();
  // 25 letters are typed. The closing quote in the expected text makes a 21st asterisk fail the
  // match.
  RunResult r = Run("wait 200\nkey a\nwait 100\ntype abcdefghijklmnopqrstuvwxy\nwait 100\n", "/s");
  std::vector<std::string> shown = r.With("id=107 text=");
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().find("text=\"" + std::string(20, '*') + "\""), std::string::npos) << shown.back();
}

TEST_F(SaverPassword, WhereTheClosedDialogWasTheSaverPaintsAgain) {
  // The saver draws straight into the screen, under the dialog too: once the dialog is gone, its
  // area holds only what the saver paints (black, and the fractal where the shape shows it).
  PutBlackDot();
  // The picture has the size of the screen, so screen pixel (x, y) can be compared directly with
  // PatternPixel(x, y).
  Put("LKFRACT.BMP", saver_scenario::PatternDib(1024, 768));
  struct Case {
    const char* name;
    const char* settings;
  } cases[] = {
      {"bouncing logo", "PWProtected=1\r\nLogoFile=C:\\WINDOWS\\DOT.BMP\r\n"},
      {"trip-out", "PWProtected=1\r\nTripOut=1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ini(c.settings, "Password=kiC\r\n");
    // The first snapshot is taken with the dialog up, the second 300 ms after Escape, which leaves
    // the saver time to paint over the area.
    RunResult r = Run("wait 200\nkey a\nwait 100\nsnapshot " + Snapshot("open.png") +
                          "\nkey Escape\nwait 300\nsnapshot " + Snapshot("closed.png") + "\n",
                      "/s");
    EXPECT_EQ(Ended(r, 2001), "0 ") << r.Text();
    // Pixels the saver could not have drawn: neither black nor the fractal's own.
    auto foreign = [](const platform::Surface& s) {
      int n = 0;
      for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
          n += s.at(x, y) != 0 && s.at(x, y) != saver_scenario::PatternPixel(x, y);
      return n;
    };
    // Without this check the zero below would prove nothing, as a dialog that never appeared
    // leaves no foreign pixels either.
    EXPECT_GT(foreign(ReadPng(Snapshot("open.png"))), 1000) << "the dialog shows";
    EXPECT_EQ(foreign(ReadPng(Snapshot("closed.png"))), 0) << "nothing of the dialog is left";
  }
}

TEST_F(SaverPassword, TheDialogIsCentredOnTheScreen) {
  // A one-pixel black logo: the dialog is all that is not black on the snapshot.
  PutBlackDot();
  Ini("PWProtected=1\r\nLogoFile=C:\\WINDOWS\\DOT.BMP\r\n", "Password=kiC\r\n");
  for (const char* size : {"1024x768", "1023x767"}) {
    SCOPED_TRACE(size);
    RunResult r = Run("wait 200\nkey a\nwait 100\nsnapshot " + Snapshot("centre.png") + "\n", "/s",
                      std::string("--size ") + size);
    platform::Surface s = ReadPng(Snapshot("centre.png"));
    // Bounds of all pixels that are not black. The start values are inverted, so an entirely black
    // snapshot leaves right at -1 and fails the assertion below instead of yielding a bogus size.
    int left = s.width, right = -1, top = s.height, bottom = -1;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        if (s.at(x, y) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, left) << r.Text();
    int w = right - left + 1, h = bottom - top + 1;
    // Screen and dialog are halved separately, each rounding down. With a 1024 wide screen and a
    // dialog 301 wide this gives 512 - 150 = 362, where halving the difference would give 361; the
    // odd screen size exercises the rounding too.
    EXPECT_EQ(left, s.width / 2 - w / 2);
    EXPECT_EQ(top, s.height / 2 - h / 2);
  }
}

}  // namespace
