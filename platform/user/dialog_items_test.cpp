// The calls that reach controls by id: GetDlgItemInt's reading of numbers, SetDlgItemInt's signed
// and unsigned forms, texts, check boxes, and SendDlgItemMessage without the control.

#include <gtest/gtest.h>

#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_test_support.h"

namespace platform::user {
namespace {

using namespace dialog_testing;

// Runs each test body inside a live dialog: with_dialog builds a two-control template, parks the
// body in g_init, and items_proc calls it from WM_INITDIALOG. The dialog ends as soon as the body
// returns, so these tests need no scripted input. The pointer refers to with_dialog's own
// parameter, so it is set before the dialog is created and cleared once the call is back.
std::function<void(HWND)>* g_init = nullptr;

BOOL CALLBACK items_proc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  (*g_init)(dialog);
  EndDialog(dialog, 0);
  return TRUE;
}

// Runs `f` inside WM_INITDIALOG of a dialog with edit 101 and check box 102.
void with_dialog(std::function<void(HWND)> f) {
  DialogPlatform p;
  g_init = &f;
  TemplateBuilder b(kDialogStyle, 0, 0, 100, 50, "Items");
  b.item(4, 4, 40, 12, 101, WS_BORDER | WS_TABSTOP, kEdit, "");
  b.item(4, 20, 60, 10, 102, BS_AUTOCHECKBOX | WS_TABSTOP, kButton, "Check");
  // The result 0 is the one items_proc passes to EndDialog; a dialog that could not be created
  // would give -1.
  EXPECT_EQ(dialog_box_indirect(HINSTANCE(), b.bytes(), HWND(), items_proc, 0, "items", false), 0);
  g_init = nullptr;
}

TEST(DialogItems, GetDlgItemIntReadsAsWindows31Does) {
  // For "-3" signed, the value is -3 cast to a 16-bit UINT, 65536 - 3 = 65533. The twenty nines
  // stop at the fifth digit, since 99999 is past 65535, so the running sum cannot overflow.
  struct Row {
    const char* text;
    bool is_signed;
    UINT value;
    BOOL translated;
  };
  const Row rows[] = {
      {"50", false, 50, TRUE},       {"-3", true, 65533, TRUE},  {"-3", false, 0, FALSE},
      {"65533", false, 65533, TRUE}, {"65533", true, 0, FALSE},  // past 32767
      {"65535", false, 65535, TRUE}, {"65536", false, 0, FALSE}, {"32767", true, 32767, TRUE},
      {"-32768", true, 32768, TRUE}, {"-32769", true, 0, FALSE}, {"99999999999999999999", false, 0, FALSE},
      {"   42", false, 42, TRUE},    {"42 ", false, 0, FALSE},   {"4 2", false, 0, FALSE},
      {"abc", false, 0, FALSE},      {"12abc", false, 0, FALSE}, {"", false, 0, FALSE},
      {"-", true, 0, FALSE},         {"+5", true, 0, FALSE},     {"0", true, 0, TRUE},
      {"-0", true, 0, TRUE},
  };
  with_dialog([&](HWND d) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string("\"") + row.text + (row.is_signed ? "\" signed" : "\" unsigned"));
      SetDlgItemText(d, 101, row.text);
      // 7 is neither TRUE nor FALSE, so a call that left the flag unwritten would fail on either
      // kind of row.
      BOOL translated = 7;
      EXPECT_EQ(GetDlgItemInt(d, 101, &translated, row.is_signed), row.value);
      EXPECT_EQ(translated, row.translated);
      EXPECT_EQ(GetDlgItemInt(d, 101, nullptr, row.is_signed), row.value);  // the flag is optional
    }
  });
}

TEST(DialogItems, SetDlgItemIntShowsSignedAndUnsignedForms) {
  with_dialog([](HWND d) {
    char text[16];
    // 65533 as a signed 16-bit number is 65533 - 65536 = -3.
    SetDlgItemInt(d, 101, 65533, TRUE);
    GetDlgItemText(d, 101, text, sizeof text);
    EXPECT_STREQ(text, "-3");
    SetDlgItemInt(d, 101, 65533, FALSE);
    GetDlgItemText(d, 101, text, sizeof text);
    EXPECT_STREQ(text, "65533");
    SetDlgItemInt(d, 101, 50, FALSE);
    EXPECT_EQ(GetDlgItemInt(d, 101, nullptr, FALSE), 50);
  });
}

TEST(DialogItems, TextsChecksAndMissingControls) {
  with_dialog([](HWND d) {
    // Room for three characters and the terminating zero.
    char text[4];
    SetDlgItemText(d, 101, "truncated");
    EXPECT_EQ(GetDlgItemText(d, 101, text, sizeof text), 3);
    EXPECT_STREQ(text, "tru");
    EXPECT_EQ(IsDlgButtonChecked(d, 102), 0u);
    CheckDlgButton(d, 102, 1);
    EXPECT_EQ(IsDlgButtonChecked(d, 102), 1u);
    EXPECT_EQ(SendDlgItemMessage(d, 102, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(d, 102)), 102);
    EXPECT_FALSE(GetDlgItem(d, 555));
    EXPECT_EQ(SendDlgItemMessage(d, 555, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(GetDlgItemText(d, 555, text, sizeof text), 0);
    // The buffer still held "tru", so this shows that the missing control's path empties it.
    EXPECT_STREQ(text, "");
    // Starts as TRUE to show that the flag is cleared even when the control is not found.
    BOOL translated = TRUE;
    EXPECT_EQ(GetDlgItemInt(d, 555, &translated, FALSE), 0u);
    EXPECT_FALSE(translated);
    EXPECT_EQ(GetDlgCtrlID(d), 0);  // a top-level window has no id
  });
}

TEST(DialogItems, CheckChangesAreTraced) {
  with_dialog([](HWND d) {
    CheckDlgButton(d, 102, 1);
    CheckDlgButton(d, 102, 1);  // no change, no line
    CheckDlgButton(d, 102, 0);
    std::vector<std::string> lines;
    // Keeps the check lines of controls and cuts each after its first blank, so the leading field
    // does not take part in the comparison.
    for (const std::string& l : current().trace.lines())
      if (l.find(" control ") != std::string::npos && l.find("check=") != std::string::npos)
        lines.push_back(l.substr(l.find(' ') + 1));
    std::string head = "control window=" + std::to_string(GetDlgItem(d, 102).value) + " id=102 check=";
    EXPECT_EQ(lines, (std::vector<std::string>{head + "1", head + "0"}));
  });
}

}  // namespace
}  // namespace platform::user
