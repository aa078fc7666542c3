// The configuration dialog and the change-password dialog, headless: what they show, what OK writes
// to control.ini and in which order, and the password flows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "password/password_encoding.h"
#include "tests/saver_scenario_support.h"
#include "tests/saver_test_support.h"

namespace {

namespace fs = std::filesystem;
using saver_scenario::RunResult;

// The keys of the profile writes, in order, as "section/key=value".
std::vector<std::string> Writes(const RunResult& r) {
  std::vector<std::string> writes;
  // With returns the matching trace lines in the order they were logged, which makes this vector
  // usable as a check on write order as well as content.
  for (const std::string& l : r.With("profile-write")) {
    // Cuts one value out of a trace line. A missing name gives an empty string, and so does
    // "name=" at the very end of the line, because index 0 of an empty std::string reads as the
    // null character and matches no quote.
    auto field = [&](const std::string& name) {
      size_t at = l.find(name + "=");
      if (at == std::string::npos) return std::string();
      std::string rest = l.substr(at + name.size() + 1);
      // A quoted value runs to the next quote and may hold spaces. For "50" the closing quote is
      // at index 3, so the length is 3 - 1 = 2.
      if (rest[0] == '"') return rest.substr(1, rest.find('"', 1) - 1);
      // A bare value ends at the first space. Where none follows, find gives npos and substr takes
      // the rest of the line.
      return rest.substr(0, rest.find(' '));
    };
    writes.push_back(field("section") + "/" + field("key") + "=" + field("value"));
  }
  return writes;
}

class SaverConfig : public saver_scenario::Scenario {};

TEST_F(SaverConfig, OkWritesTheFiveSettingsInOrder) {
  RunResult r = Run("wait 100\nkey Enter\nwait 100\n", "/c");
  // The exit code is 1 after Cancel too, so it does not tell the two apart; the writes do.
  EXPECT_EQ(r.code, 1);
  // The three controls hold what is written further down: 101 the Speed value, 105 the Gravity
  // value and 106 the Sound check box.
  EXPECT_NE(r.Text().find("id=101 text=\"50\""), std::string::npos) << r.Text();
  EXPECT_NE(r.Text().find("id=105 text=\"3\""), std::string::npos);
  EXPECT_NE(r.Text().find("id=106 check=1"), std::string::npos);
  // Tests below pick writes by their place in this list, index 1 for Gravity and index 4 for
  // Speed, so a change of order must be carried over to them.
  std::vector<std::string> expected = {"ScreenSaver.Wavelark/TripOut=0", "ScreenSaver.Wavelark/Gravity=3",
                                       "ScreenSaver.Wavelark/Sound=1", "ScreenSaver.Wavelark/PWProtected=0",
                                       "ScreenSaver.Wavelark/Speed=50"};
  EXPECT_EQ(Writes(r), expected);
  // The picture paths are not among the values OK writes, so saving the settings must not add
  // either key to the file.
  std::string ini = Get("control.ini");
  EXPECT_EQ(ini.find("LogoFile"), std::string::npos);
  EXPECT_EQ(ini.find("FractalFile"), std::string::npos);
}

TEST_F(SaverConfig, CancelWritesNothing) {
  // An empty command line opens the configuration dialog just as /c does, and with both switches
  // given /c wins over /s.
  for (const char* command : {"/c", "", "/s /c"}) {
    SCOPED_TRACE(command);
    RunResult r = Run("wait 100\nkey Escape\nwait 100\n", command);
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.With("dialog-shown").size(), 1u) << r.Text();
    EXPECT_NE(r.With("dialog-shown")[0].find("template=2003"), std::string::npos);
    EXPECT_TRUE(Writes(r).empty());
  }
}

TEST_F(SaverConfig, NegativeGravityIsShownWithItsSignAndWrittenBack) {
  // 65533 is 65536 - 3, the unsigned 16-bit form of -3. The dialog shows the signed value, and OK
  // stores the unsigned form again.
  Ini("Gravity=65533\r\n");
  RunResult r = Run("wait 100\nkey Enter\nwait 100\n", "/c");
  EXPECT_NE(r.Text().find("id=105 text=\"-3\""), std::string::npos) << r.Text();
  EXPECT_EQ(Writes(r)[1], "ScreenSaver.Wavelark/Gravity=65533");
}

TEST_F(SaverConfig, LettersInTheTimeIntervalGiveZero) {
  // The time interval field has the focus with its text selected: typing replaces it.
  RunResult r = Run("wait 100\ntype ab\nkey Enter\nwait 100\n", "/c");
  // ASSERT leaves the test on failure, which keeps index 4 below from reading past the end of a
  // shorter list.
  ASSERT_EQ(Writes(r).size(), 5u) << r.Text();
  EXPECT_EQ(Writes(r)[4], "ScreenSaver.Wavelark/Speed=0");
}

TEST_F(SaverConfig, ProtectionCheckBoxEnablesSetPasswordAndCancelKeepsTheFile) {
  Ini("PWProtected=0\r\n");
  RunResult r = Run("wait 100\nkey Alt+p\nwait 100\nkey Escape\nwait 100\n", "/c");
  std::vector<std::string> enables = r.With("enabled=");
  // The last line gives the state the button is left in. At least two are asked for, since a
  // single one would show no change.
  ASSERT_GE(enables.size(), 2u) << r.Text();
  EXPECT_NE(enables.back().find("enabled=1"), std::string::npos) << "Set Password follows the check box";
  EXPECT_NE(Get("control.ini").find("PWProtected=0"), std::string::npos);
  EXPECT_TRUE(Writes(r).empty());
}

TEST_F(SaverConfig, AFailedWriteIsReportedAndTheDialogStaysOpen) {
  // control.ini cannot be written in either of these ways; Alt+P ticks "Password Protected", OK
  // must not end the dialog as if protection were now on.
  struct Row {
    const char* name;
    // Kept as a function so that it runs inside the loop. Both rows use the same path, and the
    // directory can be created only after the first row's file is gone.
    std::function<void()> make_unwritable;
  };
  const Row rows[] = {
      {"a read-only control.ini",
       [&] {
         Ini("PWProtected=0\r\n");
         // The permissions go on after Ini has written the file; the other way round, Ini itself
         // would meet a read-only file.
         fs::permissions(Windows() / "control.ini", fs::perms(0444));
       }},
      {"a directory where control.ini would be", [&] { fs::create_directory(Windows() / "control.ini"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::error_code ec;
    // Clears whatever the previous row left, file or directory. The overload with an error code
    // does not throw if the removal fails.
    fs::remove_all(Windows() / "control.ini", ec);
    row.make_unwritable();
    // Stays empty in the directory row, where there is no text to read, and the comparison at the
    // end of the loop is then skipped.
    const std::string before = fs::is_regular_file(Windows() / "control.ini") ? Get("control.ini") : "";
    // Alt+P ticks the box, the first Enter presses OK and brings up the message, the second closes
    // the message, and Escape cancels the dialog.
    RunResult r =
        Run("wait 100\nkey Alt+p\nkey Enter\nwait 100\nkey Enter\nwait 100\nkey Escape\nwait 100\n", "/c");
    std::vector<std::string> boxes = r.With("msgbox-shown");
    ASSERT_EQ(boxes.size(), 1u) << r.Text();
    EXPECT_NE(
        boxes[0].find("caption=\"Wavelark Screen Saver v1.0\" text=\"The settings could not be saved to "
                      "control.ini.\" style=0x10"),
        std::string::npos)
        << boxes[0];
    // The box comes and goes while the dialog is up, with the box still ticked; only Escape ends it.
    const std::string text = r.Text();
    const size_t shown = text.find("msgbox-shown"), closed = text.find("msgbox-closed"),
                 ended = text.find("dialog-ended");
    // Checking this one position for npos is enough. npos is the largest size_t, so if either
    // message box line were missing, one of the two comparisons below would fail.
    ASSERT_NE(ended, std::string::npos) << text;
    EXPECT_LT(shown, closed);
    EXPECT_LT(closed, ended) << "the dialog stayed up after the box";
    EXPECT_EQ(r.With("dialog-ended").size(), 1u);
    EXPECT_NE(r.With("dialog-ended")[0].find("result=0"), std::string::npos) << "ended by Cancel, not OK";
    EXPECT_EQ(r.With("id=108 check=0").size(), 0u) << "what the user chose stays";
    EXPECT_TRUE(Writes(r).empty()) << "no write is reported as done";
    if (!before.empty()) {
      EXPECT_EQ(Get("control.ini"), before);
    }
  }
}

TEST_F(SaverConfig, TheLogoIsStretchedIntoItsFrame) {
  RunResult r = Run("wait 100\nsnapshot " + Snapshot("config.png") + "\nkey Escape\nwait 100\n", "/c");
  // The white frame is the static control of style SS_WHITEFRAME (9).
  std::vector<std::string> frame = r.With("style=0x50000009");
  ASSERT_EQ(frame.size(), 1u) << r.Text();
  int left, top, right, bottom;
  // All four numbers must be read before they are used, since the variables have no initial
  // values.
  ASSERT_EQ(std::sscanf(frame[0].substr(frame[0].find("rect=")).c_str(), "rect=%d,%d,%d,%d", &left, &top,
                        &right, &bottom),
            4);
  platform::Surface s = ReadPng(Snapshot("config.png"));
  int coloured = 0, pixels = 0;
  // Staying 2 pixels inside the rectangle keeps the white frame line out of the count. The traced
  // coordinates index the snapshot directly, so both must share one origin.
  for (int y = top + 2; y < bottom - 2; ++y) {
    for (int x = left + 2; x < right - 2; ++x, ++pixels) {
      uint32_t p = s.at(x, y);
      int r8 = p >> 16 & 0xFF, g8 = p >> 8 & 0xFF, b8 = p & 0xFF;
      // The spread between the strongest and weakest channel separates colour from grey. Pure red
      // gives 255 - 0 = 255 and counts, while white, black and any even grey give 0 and do not.
      if (std::max({r8, g8, b8}) - std::min({r8, g8, b8}) > 60) ++coloured;
    }
  }
  // An empty rectangle fails here as well, because 0 is not greater than 0.
  EXPECT_GT(coloured, pixels / 4) << "the rainbow hexagon fills most of the frame";
}

TEST_F(SaverConfig, F1ShowsTheHelpNotice) {
  // Enter closes the notice and Escape then ends the dialog behind it.
  RunResult r = Run("wait 100\nkey F1\nwait 100\nkey Enter\nwait 100\nkey Escape\nwait 100\n", "/c");
  std::vector<std::string> boxes = r.With("msgbox-shown");
  ASSERT_EQ(boxes.size(), 1u) << r.Text();
  EXPECT_NE(boxes[0].find(
                "caption=\"Wavelark Screen Saver v1.0\" text=\"On-line help not yet implemented\" style=0x0"),
            std::string::npos)
      << boxes[0];
}

// Opens the change-password dialog from the configuration dialog with protection on: "&Set Password..."
// is the sixth tab stop (the time interval, gravity, sound, OK, Cancel, then it).
const char kOpenChangePassword[] =
    "wait 100\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Space\nwait 100\n";

// Adds nothing to the scenario; a fixture name of its own puts these tests in a separate suite.
class ChangePassword : public saver_scenario::Scenario {};

TEST_F(ChangePassword, FirstPasswordTypedTwiceIsStoredEncoded) {
  Ini("PWProtected=1\r\n");
  // The second opening takes two Tabs instead of five, because it starts from OK: one to Cancel,
  // one to the password button. The two entries differ in case on purpose, as "abc" and "ABC" must
  // count as the same password.
  RunResult r = Run(std::string(kOpenChangePassword) +
                        "key Enter\nwait 50\n" +  // Enter on empty fields: Cancel; the focus is back on OK
                        "key Tab\nkey Tab\nkey Space\nwait 100\ntype abc\nkey Tab\ntype ABC\nkey Enter\nwait "
                        "100\nkey Escape\nwait 100\n",
                    "/c");
  std::vector<std::string> ended = r.With("template=2000 result=");
  ASSERT_EQ(ended.size(), 2u) << r.Text();
  EXPECT_NE(ended[0].find("result=0"), std::string::npos) << "Enter in the empty dialog acts as Cancel";
  EXPECT_NE(ended[1].find("result=1"), std::string::npos);
  // The trace hides the password's value, so the encoded form has to be checked in control.ini
  // itself.
  EXPECT_EQ(Writes(r), std::vector<std::string>{"ScreenSaver/Password=<hidden>"})
      << "Cancel afterwards writes nothing";
  EXPECT_NE(Get("control.ini").find("Password=kiC"), std::string::npos) << Get("control.ini");
  std::vector<std::string> focus = r.With("focus window");
  EXPECT_NE(focus.back().find("id=1"), std::string::npos) << "the focus is back on OK: " << focus.back();
}

// The "enable" trace lines of the change-password dialog once it is shown, as "enabled=N" words.
std::vector<std::string> EnablesAfterShown(const RunResult& r) {
  std::vector<std::string> found;
  // Once set, the flag is not cleared when the dialog closes. Enable lines of the configuration
  // dialog that follow are therefore returned too, and callers must allow for them at the end of
  // the list.
  bool shown = false;
  for (const std::string& l : r.lines) {
    if (l.find("template=2000") != std::string::npos && l.find("dialog-shown") != std::string::npos)
      shown = true;
    if (shown && l.find(" enable window=") != std::string::npos)
      found.push_back(l.substr(l.find("enabled=")));
  }
  return found;
}

TEST_F(ChangePassword, TheOldFieldOpensTheNewOnesWhileItHoldsText) {
  // With a password stored, the typing that follows the opening lands in the old password field.
  Ini("PWProtected=1\r\n", "Password=kiC\r\n");
  RunResult r = Run(std::string(kOpenChangePassword) +
                        "type a\nkey Backspace\nwait 100\nkey Escape\nwait 100\n" + "key Escape\nwait 100\n",
                    "/c");
  // The new and retype fields and their labels: enabled by the first character, disabled again by
  // the Backspace that empties the old field (the configuration dialog's own line follows).
  std::vector<std::string> enables = EnablesAfterShown(r);
  ASSERT_GE(enables.size(), 8u) << r.Text();
  // Two fields and two labels make four lines for each change: indexes 0 to 3 for the typed
  // character, 4 to 7 for the Backspace.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(enables[i], "enabled=1") << i;
  for (int i = 4; i < 8; ++i) EXPECT_EQ(enables[i], "enabled=0") << i;
}

TEST_F(ChangePassword, WithoutAStoredPasswordOkFollowsTheNewField) {
  Ini("PWProtected=1\r\n");
  RunResult r =
      Run(std::string(kOpenChangePassword) + "type abc\nkey Tab\ntype abd\nkey Enter\nwait 100\nkey Enter\n" +
              "wait 100\nkey Escape\nwait 100\nkey Escape\nwait 100\n",
          "/c");
  // OK: enabled by the first character of the new field; disabled again once the refused pair is
  // emptied, so that Enter cancels.
  std::vector<std::string> enables = EnablesAfterShown(r);
  ASSERT_GE(enables.size(), 2u) << r.Text();
  EXPECT_EQ(enables[0], "enabled=1");
  EXPECT_EQ(enables.back().substr(0, 9), "enabled=1")
      << "the configuration dialog is enabled again at the end";
  // The search starts after the first entry, already known to be the enabling one, and so finds a
  // disabling that came later.
  EXPECT_NE(std::find(enables.begin() + 1, enables.end(), "enabled=0"), enables.end());
  EXPECT_NE(r.Text().find("template=2000 result=0"), std::string::npos) << "Escape after the refusal cancels";
}

TEST_F(ChangePassword, MismatchedNewPasswordsAreRefused) {
  Ini("PWProtected=1\r\n");
  RunResult r = Run(std::string(kOpenChangePassword) + "type abc\nkey Tab\ntype abd\nkey Enter\nwait 100\n" +
                        "key Enter\nwait 100\nkey Escape\nwait 100\nkey Escape\nwait 100\n",
                    "/c");
  std::vector<std::string> boxes = r.With("msgbox-shown");
  ASSERT_EQ(boxes.size(), 1u) << r.Text();
  // The trace writes a line break in the text as a backslash and an n, hence the doubled
  // backslashes in the literal.
  EXPECT_NE(
      boxes[0].find("caption=\"Change Password\" text=\"The values for New Password and Retype New Password "
                    "do not match.\\n\\nTry again.\" style=0x10"),
      std::string::npos)
      << boxes[0];
  EXPECT_TRUE(Writes(r).empty());
}

// "axix" is stored as 'Lz', in quote marks that reading a profile strips: it is written so that it
// reads back whole, unlocks the saver, and is taken as the old password when it is changed.
TEST_F(ChangePassword, APasswordWhoseStoredFormIsQuotedUnlocksAndChanges) {
  {
    saver_testing::SaverPlatform sp;
    // EncodePassword works in place and needs a writable array. The encoded form is four
    // characters long like the password, so it fits the same five bytes.
    char encoded[] = "axix";
    EncodePassword(encoded);
    ASSERT_STREQ(encoded, "'Lz'") << "the real encoding quotes it";
  }
  Ini("PWProtected=1\r\n");
  RunResult set = Run(std::string(kOpenChangePassword) +
                          "type axix\nkey Tab\ntype axix\nkey Enter\nwait 100\nkey Escape\nwait 100\n",
                      "/c");
  ASSERT_EQ(Writes(set), std::vector<std::string>{"ScreenSaver/Password=<hidden>"}) << set.Text();
  // Reading strips the outer double quotes and leaves 'Lz' whole. Without them the single quotes
  // would be stripped instead, and Lz would no longer match the encoded entry.
  EXPECT_NE(Get("control.ini").find("Password=\"'Lz'\"\r\n"), std::string::npos) << Get("control.ini");

  // No Ini call comes between the runs: this one and the next work on the control.ini that the
  // first run wrote, so their order matters.
  RunResult unlock = Run("wait 200\nkey a\nwait 100\ntype axix\nkey Enter\nwait 100\n", "/s");
  EXPECT_EQ(unlock.code, 0) << unlock.Text();
  EXPECT_FALSE(unlock.With("template=2001 result=1").empty()) << unlock.Text();

  RunResult change =
      Run(std::string(kOpenChangePassword) +
              "type axix\nkey Tab\ntype abc\nkey Tab\ntype abc\nkey Enter\nwait 100\nkey Escape\nwait 100\n",
          "/c");
  EXPECT_TRUE(change.With("msgbox-shown").empty()) << "the old password is right\n" << change.Text();
  // The line end is part of the search, which shows that a stored form without quote marks gets no
  // extra ones.
  EXPECT_NE(Get("control.ini").find("Password=kiC\r\n"), std::string::npos) << Get("control.ini");
}

TEST_F(ChangePassword, WrongOldPasswordIsRefused) {
  Ini("PWProtected=1\r\n", "Password=kiC\r\n");
  // The two new entries agree, so the wrong old password is the one reason left for a refusal.
  RunResult r =
      Run(std::string(kOpenChangePassword) + "type abd\nkey Tab\ntype x\nkey Tab\ntype x\nkey Enter\n" +
              "wait 100\nkey Enter\nwait 100\nkey Escape\nwait 100\nkey Escape\nwait 100\n",
          "/c");
  std::vector<std::string> boxes = r.With("msgbox-shown");
  ASSERT_EQ(boxes.size(), 1u) << r.Text();
  EXPECT_NE(boxes[0].find("text=\"The value for Old Password is not correct."), std::string::npos)
      << boxes[0];
  EXPECT_NE(Get("control.ini").find("Password=kiC"), std::string::npos);
}

TEST_F(ChangePassword, RightOldPasswordAndEmptyNewOnesClearThePassword) {
  Ini("PWProtected=1\r\n", "Password=kiC\r\n");
  // "ABC" passes for the stored "abc", as case does not count. Enter with both new fields empty is
  // then accepted as a change to no password, and still makes one write.
  RunResult r =
      Run(std::string(kOpenChangePassword) + "type ABC\nkey Enter\nwait 100\nkey Escape\nwait 100\n", "/c");
  EXPECT_EQ(Writes(r), std::vector<std::string>{"ScreenSaver/Password=<hidden>"}) << r.Text();
  std::string ini = Get("control.ini");
  EXPECT_EQ(ini.find("kiC"), std::string::npos) << ini;
}

TEST_F(ChangePassword, AFailedWriteIsReportedAndTheDialogStaysOpen) {
  Ini("PWProtected=1\r\n");
  // The password cannot be written where control.ini is a directory.
  fs::remove(Windows() / "control.ini");
  // The file Ini wrote has to be removed first, as a directory cannot be created where a file of
  // that name stands.
  fs::create_directory(Windows() / "control.ini");
  // The protection flag reads as 0 there: Alt+P checks it, and "&Set Password..." comes before it.
  RunResult r =
      Run(std::string("wait 100\nkey Alt+p\nkey Shift+Tab\nkey Space\nwait 100\n") +
              "type abc\nkey Tab\ntype abc\nkey Enter\nwait 100\nkey Enter\nwait 100\nkey Escape\nwait 100\n"
              "key Escape\nwait 100\n",
          "/c");
  std::vector<std::string> boxes = r.With("msgbox-shown");
  ASSERT_EQ(boxes.size(), 1u) << r.Text();
  EXPECT_NE(boxes[0].find(
                "caption=\"Change Password\" text=\"The new password could not be saved to control.ini.\" "
                "style=0x10"),
            std::string::npos)
      << boxes[0];
  std::vector<std::string> ended = r.With("template=2000 result=");
  // Had the failed OK closed the dialog, its end would be traced with another result; a single end
  // with 0 belongs to the Escape.
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_NE(ended[0].find("result=0"), std::string::npos) << "the dialog stayed open until Cancel";
}

TEST_F(ChangePassword, HelpOpensTopic9000AndClosesWithTheDialog) {
  for (const char* how : {"key Alt+h", "key F1"}) {
    SCOPED_TRACE(how);
    Ini("PWProtected=1\r\n");
    // The first Escape closes the change-password dialog, and with it the help, and the second
    // closes the configuration dialog.
    RunResult r = Run(
        std::string(kOpenChangePassword) + how + "\nwait 100\nkey Escape\nwait 100\nkey Escape\nwait 100\n",
        "/c");
    ASSERT_EQ(r.With("help-opened").size(), 1u) << r.Text();
    EXPECT_NE(r.With("help-opened")[0].find("topic=9000"), std::string::npos) << r.With("help-opened")[0];
    EXPECT_EQ(r.With("help-closed").size(), 1u) << "Cancel quits the help it started";
  }
}

TEST_F(ChangePassword, WithoutTheHelpFileTheNoticeShows) {
  Ini("PWProtected=1\r\n");
  // A directory where the help file would be: the host copies nothing over it, and it opens no help.
  fs::create_directory(Windows() / "control.hlp");
  RunResult r = Run(std::string(kOpenChangePassword) +
                        "key Alt+h\nwait 100\nkey Enter\nwait 100\nkey Escape\nwait 100\n"
                        "key Escape\nwait 100\n",
                    "/c");
  std::vector<std::string> boxes = r.With("msgbox-shown");
  ASSERT_FALSE(boxes.empty()) << r.Text();
  // The literal has no closing quote, so just the start of the notice is compared and the text
  // after it is left open.
  EXPECT_NE(boxes[0].find("text=\"Not enough memory to start Help."), std::string::npos) << boxes[0];
}

}  // namespace
