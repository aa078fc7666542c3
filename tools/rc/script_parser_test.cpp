/*
 * Checks the parser on scripts written as text, which parse() first sends through the real lexer,
 * so a change in tokens or line counting can fail these tests too. Three tests compare parsed
 * fields: control styles, dialog headers, and files with strings. The last one compares complete
 * error messages, including file and line.
 */
#include "tools/rc/script_parser.h"

#include <gtest/gtest.h>

namespace larksav::rc {
namespace {

// The file name given here is the prefix of every error text expected below.
Script parse(const std::string& text) {
  return parse_script(tokenize_text(text, "t.rc"));
}

// WS_CHILD 0x40000000 plus WS_VISIBLE 0x10000000, which each control starts with.
constexpr uint32_t kChildVisible = 0x50000000;

// Each row is one control statement placed in a minimal dialog. The NOT WS_VISIBLE | WS_DISABLED
// row starts at 0x50020000, loses 0x10000000 and gains 0x08000000, giving 0x48020000. The CONTROL
// rows show that a class name matches in mixed case and without quotes.
TEST(RcParser, ControlKeywordsImplyTheirStyles) {
  struct Row {
    const char* statement;
    uint8_t class_atom;
    uint32_t style;
  } rows[] = {
      {"LTEXT \"a\", 1, 0, 0, 10, 10", kClassStatic, kChildVisible | 0x00020000},
      {"CTEXT \"a\", 1, 0, 0, 10, 10", kClassStatic, kChildVisible | 0x00020001},
      {"RTEXT \"a\", 1, 0, 0, 10, 10", kClassStatic, kChildVisible | 0x00020002},
      {"EDITTEXT 1, 0, 0, 10, 10", kClassEdit, kChildVisible | 0x00810000},
      {"EDITTEXT 1, 0, 0, 10, 10, ES_PASSWORD", kClassEdit, kChildVisible | 0x00810020},
      {"PUSHBUTTON \"a\", 1, 0, 0, 10, 10", kClassButton, kChildVisible | 0x00010000},
      {"DEFPUSHBUTTON \"a\", 1, 0, 0, 10, 10", kClassButton, kChildVisible | 0x00010001},
      {"DEFPUSHBUTTON \"a\", 1, 0, 0, 10, 10, WS_GROUP", kClassButton, kChildVisible | 0x00030001},
      {"CHECKBOX \"a\", 1, 0, 0, 10, 10", kClassButton, kChildVisible | 0x00010002},
      {"AUTOCHECKBOX \"a\", 1, 0, 0, 10, 10", kClassButton, kChildVisible | 0x00010003},
      {"GROUPBOX \"a\", 1, 0, 0, 10, 10", kClassButton, kChildVisible | 0x00000007},
      {"ICON \"\", 1, 0, 0", kClassStatic, kChildVisible | 0x00000003},
      {"ICON \"\", 1, 0, 0, 32, 32", kClassStatic, kChildVisible | 0x00000003},
      {"LTEXT \"a\", 1, 0, 0, 10, 10, NOT WS_GROUP", kClassStatic, kChildVisible},
      {"LTEXT \"a\", 1, 0, 0, 10, 10, NOT WS_VISIBLE | WS_DISABLED", kClassStatic, 0x48020000},
      {"CONTROL \"\", 1, \"Static\", SS_WHITEFRAME, 0, 0, 10, 10", kClassStatic, kChildVisible | 9},
      {"CONTROL \"\", 1, BUTTON, 0x3 | WS_TABSTOP, 0, 0, 10, 10", kClassButton, kChildVisible | 0x00010003},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.statement);
    Script s = parse(std::string("1 DIALOG 0, 0, 10, 10\nBEGIN\n") + r.statement + "\nEND\n");
    ASSERT_EQ(s.dialogs.size(), 1u);
    ASSERT_EQ(s.dialogs[0].controls.size(), 1u);
    const DialogControl& c = s.dialogs[0].controls[0];
    EXPECT_EQ(c.class_atom, r.class_atom);
    EXPECT_EQ(c.style, r.style) << std::hex << c.style;
  }
}

// The STYLE line alone gives 0x80080080; the caption adds 0x00C00000 and the font 0x40, which
// makes 0x80C800C0. The dialog's name is upper-cased, while the control's class name keeps its
// case.
TEST(RcParser, DialogHeaderStatements) {
  Script s = parse(
      "Main DIALOG DISCARDABLE 8, 16, 174, -79\n"
      "STYLE WS_POPUP | WS_SYSMENU | DS_MODALFRAME\n"
      "CAPTION \"Hello\"\n"
      "FONT 8, \"Helv\"\n"
      "BEGIN\n"
      "  CONTROL \"x\", -1, \"MyClass\", 0, 1, 2, 3, 4\n"
      "END\n");
  ASSERT_EQ(s.dialogs.size(), 1u);
  const Dialog& d = s.dialogs[0];
  EXPECT_EQ(d.name.name, "MAIN");
  // Sizes are signed, so a negative height is kept as written.
  EXPECT_EQ(d.cy, -79);
  // CAPTION adds WS_CAPTION and FONT adds DS_SETFONT, as the ordinary rc does.
  EXPECT_EQ(d.style, 0x80C800C0u);
  EXPECT_EQ(d.caption, "Hello");
  EXPECT_EQ(d.font_size, 8);
  EXPECT_EQ(d.font_face, "Helv");
  ASSERT_EQ(d.controls.size(), 1u);
  // The -1 in the script, cut to 16 bits.
  EXPECT_EQ(d.controls[0].id, 0xFFFF);
  EXPECT_EQ(d.controls[0].class_atom, 0);
  EXPECT_EQ(d.controls[0].class_name, "MyClass");
}

// Covers ids and names, quoted and bare file names, and named and numeric user types. The second
// string has a comma after its id and the first has none, as both forms are allowed.
TEST(RcParser, ResourcesFromFilesAndNames) {
  Script s = parse(
      "100 ICON \"app.ico\"\n"
      "Wavelark BITMAP wavelark.bmp\n"
      "Clip01 WAVE LOADONCALL \"clip01.wav\"\n"
      "7 300 FIXED \"data.bin\"\n"
      "STRINGTABLE PRELOAD\nBEGIN\n 1000 \"a\"\n 1001, \"b\"\nEND\n");
  ASSERT_EQ(s.files.size(), 4u);
  EXPECT_EQ(s.files[0].kind, FileResourceKind::Icon);
  EXPECT_EQ(s.files[0].name.id, 100);
  EXPECT_EQ(s.files[1].name.name, "WAVELARK");
  EXPECT_EQ(s.files[1].file, "wavelark.bmp");
  EXPECT_EQ(s.files[2].type.name, "WAVE");
  EXPECT_EQ(s.files[2].name.name, "CLIP01");
  // LOADONCALL clears 0x0040, which the default flags do not have, so this is the default itself.
  EXPECT_EQ(s.files[2].flags, 0x1030);
  EXPECT_EQ(s.files[3].type.id, 300);
  // FIXED removes 0x0010 from the default 0x1030.
  EXPECT_EQ(s.files[3].flags, 0x1020);
  ASSERT_EQ(s.strings.size(), 2u);
  EXPECT_EQ(s.strings[1].id, 1001);
  // PRELOAD adds 0x0040, and the table's flags reach each of its strings.
  EXPECT_EQ(s.strings[1].flags, 0x1070);
}

TEST(RcParser, FaultsNameTheirLine) {
  struct Row {
    const char* name;
    std::string script;
    const char* error;
  } rows[] = {
      {"unknown control keyword", "1 DIALOG 0,0,1,1\nBEGIN\n  BUTTONX \"a\", 1, 0, 0, 1, 1\nEND\n",
       "t.rc:3: unknown control keyword 'BUTTONX'"},
      {"unknown dialog statement", "1 DIALOG 0,0,1,1\nSTILE 0\nBEGIN\nEND\n",
       "t.rc:2: unknown dialog statement 'STILE'"},
      {"unknown style name", "1 DIALOG 0,0,1,1\nSTYLE WS_POPUP | WS_FLOAT\nBEGIN\nEND\n",
       "t.rc:2: unknown name 'WS_FLOAT'"},
      {"missing comma", "1 DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"a\" 1, 0, 0, 1, 1\nEND\n",
       "t.rc:3: expected ',', found '1'"},
      {"no END", "1 DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 1\n", "t.rc:3: DIALOG without END"},
      {"coordinate too large", "1 DIALOG 0,0,40000,1\nBEGIN\nEND\n", "t.rc:1: width 40000 out of range"},
      {"resource id 0", "0 BITMAP \"a.bmp\"\n", "t.rc:1: resource id 0 out of range"},
      {"name without type", "\n\nLONELY\n", "t.rc:3: expected a resource type after the name"},
      {"inline data", "1 RCDATA\nBEGIN\n 1, 2\nEND\n",
       "t.rc:2: resource data written in the script is not supported; name a file"},
      {"duplicate", "A BITMAP \"a.bmp\"\na BITMAP \"b.bmp\"\n", "t.rc:2: resource defined twice"},
      {"string twice", "STRINGTABLE\nBEGIN\n 1, \"a\"\n 1, \"b\"\nEND\n", "t.rc:4: string 1 defined twice"},
      {"string too long", ("STRINGTABLE\nBEGIN\n 1, \"" + std::string(256, 'x') + "\"\nEND\n"),
       "t.rc:3: string 1 is longer than 255 characters"},
      {"reserved type", "1 5 \"a.bin\"\n", "t.rc:1: resource type 5 is reserved"},
      {"menu", "1 MENU\nBEGIN\nEND\n", "t.rc:1: resource type MENU is not supported"},
      {"deep parentheses", "1 DIALOG 0,0,1," + std::string(100000, '(') + "1\n",
       "t.rc:1: expression nested too deeply"},
      {"deep NOT", "1 DIALOG 0,0,1,1\nSTYLE " + std::string(50000, '-') + "1\n",
       "t.rc:2: expression nested too deeply"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      parse(r.script);
      // ADD_FAILURE records the miss and lets the loop go on; FAIL() would return and leave the
      // remaining rows untested.
      ADD_FAILURE() << "no error";
    } catch (const CompileFailure& f) {
      EXPECT_EQ(f.diagnostic.text(), r.error);
    }
  }
}

}  // namespace
}  // namespace larksav::rc
