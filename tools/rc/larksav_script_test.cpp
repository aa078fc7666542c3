// The saver's own resource script and module definition, checked against what the module relies on:
// every control of the four dialogs with its class, id, text, place, size and whole style word, the
// string table, and the exports.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/rc/def_parser.h"
#include "tools/rc/script_parser.h"

namespace larksav::rc {
namespace {

constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000;
// WS_CAPTION already contains the WS_BORDER bit (0x00C00000 covers 0x00800000).
constexpr uint32_t WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000;
constexpr uint32_t DS_MODALFRAME = 0x80, DS_SETFONT = 0x40;
// The SS_ kinds are numbers in the low bits, not flags, so a control takes one of them: SS_ICON |
// SS_WHITEFRAME would be 11, another kind altogether. The BS_ kinds below work alike and reuse the
// same numbers, told apart by the control's class.
constexpr uint32_t SS_LEFT = 0, SS_CENTER = 1, SS_ICON = 3, SS_BLACKFRAME = 7, SS_WHITEFRAME = 9;
constexpr uint32_t ES_LEFT = 0, ES_PASSWORD = 0x20;
constexpr uint32_t BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, BS_AUTOCHECKBOX = 3, BS_GROUPBOX = 7;
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

// The tests read the real files under res/ in the source tree, whose root the build passes in as
// this macro.
const std::string kSource = LARKSAV_SOURCE_DIR;

// A file that cannot be opened gives an empty string, which the definition parser then reports as
// having no NAME or LIBRARY statement.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The script is parsed on the first call and shared by the tests after that. It lives until the
// program ends, so pointers and references into it stay valid. If parsing throws, the static stays
// unset and the next call tries again.
const Script& script() {
  static const Script s = [] {
    DiskFiles files({});
    return parse_script(tokenize_script(kSource + "/res/larksav.rc", files, nullptr));
  }();
  return s;
}

// Null when no dialog has the id. The control tests dereference the result at once, so the ids
// they pass must exist in the script.
const Dialog* dialog(uint16_t id) {
  for (const Dialog& d : script().dialogs)
    if (d.name.id == id) return &d;
  return nullptr;
}

// What one control must look like. An id of 0xFFFF is -1 in 16 bits, the customary id for a
// control that the program does not address.
struct ControlRow {
  uint16_t id;
  uint8_t class_atom;
  const char* text;
  int16_t x, y, cx, cy;
  uint32_t style;
};

// Compares by position, so the order of controls in the script counts too: Windows takes the tab
// order from it.
void expect_controls(const Dialog& d, const std::vector<ControlRow>& rows) {
  // A fatal assertion leaves only this helper, not the calling test, so a second dialog checked by
  // the same test is still compared.
  ASSERT_EQ(d.controls.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const ControlRow& r = rows[i];
    const DialogControl& c = d.controls[i];
    SCOPED_TRACE("control " + std::to_string(i) + " (id " + std::to_string(r.id) + ")");
    EXPECT_EQ(c.id, r.id);
    EXPECT_EQ(c.class_atom, r.class_atom);
    // The text field can hold a number in place of a string; a numeric one must not pass as an
    // empty name.
    EXPECT_FALSE(c.text.is_id());
    EXPECT_EQ(c.text.name, r.text);
    EXPECT_EQ(c.x, r.x);
    EXPECT_EQ(c.y, r.y);
    EXPECT_EQ(c.cx, r.cx);
    EXPECT_EQ(c.cy, r.cy);
    EXPECT_EQ(c.style, r.style) << std::hex << "0x" << c.style << " want 0x" << r.style;
  }
}

struct DialogRow {
  uint16_t id;
  uint32_t style;
  const char* caption;
  int16_t x, y, cx, cy;
  const char* face;
};

TEST(LarksavScript, DialogTemplates) {
  // The configuration dialog, 2003, is the odd one: its style adds WS_VISIBLE (0x80C800C0 |
  // 0x10000000 = 0x90C800C0), its caption is empty and its font is Helv.
  const DialogRow rows[] = {
      {2000, 0x80C800C0, "Change Password", 8, 16, 174, 79, "MS Sans Serif"},
      {2001, 0x80C800C0, "<name of screensaver>", 250, 175, 170, 96, "MS Sans Serif"},
      {2002, 0x80C800C0, "<name of screen saver>", 8, 16, 174, 79, "MS Sans Serif"},
      {2003, 0x90C800C0, "", 34, 32, 262, 292, "Helv"},
  };
  // Ties the number in the rows to its flags: 0x80000000 + 0x00C00000 + 0x00080000 + 0x80 + 0x40.
  EXPECT_EQ(uint32_t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT), 0x80C800C0u);
  // With each of the four rows found below, this count shows that the script has no further
  // dialog.
  EXPECT_EQ(script().dialogs.size(), 4u);
  for (const DialogRow& r : rows) {
    SCOPED_TRACE("dialog " + std::to_string(r.id));
    const Dialog* d = dialog(r.id);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->style, r.style) << std::hex << d->style;
    EXPECT_EQ(d->caption, r.caption);
    EXPECT_EQ(d->x, r.x);
    EXPECT_EQ(d->y, r.y);
    EXPECT_EQ(d->cx, r.cx);
    EXPECT_EQ(d->cy, r.cy);
    EXPECT_TRUE(d->has_font);
    EXPECT_EQ(d->font_size, 8);
    EXPECT_EQ(d->font_face, r.face);
    // Neither a name nor a number means that the dialog has no menu.
    EXPECT_TRUE(d->menu.name.empty() && !d->menu.is_id());
    EXPECT_EQ(d->class_name, "");
    EXPECT_EQ(d->flags, 0x1030);
  }
}

TEST(LarksavScript, ChangePasswordControls) {
  // Comes to 0x50020000; the password style below comes to 0x50810020.
  const uint32_t label = kChild | SS_LEFT | WS_GROUP;
  const uint32_t password = kChild | ES_LEFT | ES_PASSWORD | WS_BORDER | WS_TABSTOP;
  // Each label stands right before its edit field. Windows moves the focus from a label's & letter
  // to the next control that can take it, so separating a pair would break Alt+O, Alt+N or Alt+R.
  expect_controls(*dialog(2000),
                  {
                      {100, kClassStatic, "&Old Password:", 4, 3, 80, 14, label},
                      {104, kClassEdit, "", 84, 3, 80, 14, password},
                      {101, kClassStatic, "&New Password:", 4, 21, 80, 14, label},
                      {105, kClassEdit, "", 84, 21, 80, 14, password},
                      {102, kClassStatic, "&Retype New Password:", 4, 39, 80, 14, label},
                      {106, kClassEdit, "", 84, 39, 80, 14, password},
                      {1, kClassButton, "OK", 4, 59, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
                      {109, kClassButton, "&Help", 64, 59, 40, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
                      {2, kClassButton, "Cancel", 124, 59, 40, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
                  });
}

TEST(LarksavScript, UnlockDialogControls) {
  const uint32_t label = kChild | SS_LEFT | WS_GROUP;
  expect_controls(
      *dialog(2001),
      {
          {0xFFFF, kClassStatic,
           "The screen saver you are using is password protected.  You must type in the screen saver "
           "password to turn off the screen saver.",
           31, 3, 140, 40, label},
          {103, kClassStatic, "Password:", 31, 45, 40, 14, label},
          {107, kClassEdit, "", 71, 45, 80, 14, kChild | ES_LEFT | ES_PASSWORD | WS_BORDER | WS_TABSTOP},
          {1, kClassButton, "OK", 31, 66, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
          {2, kClassButton, "Cancel", 111, 66, 40, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
          {108, kClassStatic, "", 3, 3, 32, 32, kChild | SS_ICON},
      });
  // The icon is 0 by 0 here and 32 by 32 in the dialog above; Windows sizes an SS_ICON control
  // from its icon and ignores both.
  expect_controls(
      *dialog(2002),
      {
          {108, kClassStatic, "", 3, 3, 0, 0, kChild | SS_ICON},
          {0xFFFF, kClassStatic, "Incorrect password;\n\nCheck your screen saver password and try again.", 40,
           3, 130, 40, label},
          {1, kClassButton, "OK", 70, 50, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
      });
}

TEST(LarksavScript, ConfigurationDialogControls) {
  const Dialog& d = *dialog(2003);
  const uint32_t edit = kChild | ES_LEFT | WS_BORDER | WS_TABSTOP;
  const uint32_t check = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
  // The credits are taken from the parsed dialog and used as their own expected text in row 12, so
  // that row checks only place, id and style; the wording is tested after the table. The size
  // guard leaves a dialog that is too short to the count check in expect_controls.
  const std::string credits = d.controls.size() > 12 ? d.controls[12].text.name : "";
  expect_controls(
      d,
      {
          {0, kClassStatic, "&Time interval:", 143, 42, 55, 8, kChild | SS_LEFT},
          {101, kClassEdit, "", 202, 40, 17, 12, edit},
          {0, kClassStatic, "ms", 223, 42, 12, 10, kChild | SS_LEFT},
          {0, kClassStatic, "&Gravity:", 143, 58, 30, 10, kChild | SS_LEFT},
          {105, kClassEdit, "", 202, 55, 17, 12, edit},
          {106, kClassButton, "Enable &sound", 150, 97, 60, 13, check | WS_GROUP},
          {1, kClassButton, "OK", 136, 255, 67, 16, kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
          {2, kClassButton, "Cancel", 60, 255, 67, 16, kChild | BS_PUSHBUTTON | WS_TABSTOP},
          {0xFFFF, kClassButton, "Password Options", 28, 158, 206, 30, kChild | BS_GROUPBOX},
          {109, kClassButton, "&Set Password...", 142, 167, 66, 16, kChild | BS_PUSHBUTTON | WS_TABSTOP},
          {108, kClassButton, "&Password Protected", 33, 169, 78, 10, check},
          {1005, kClassStatic, "Wavelark Screen Saver v1.0.3", 5, 7, 251, 19, kChild | SS_CENTER | WS_GROUP},
          {0xFFFF, kClassStatic, credits.c_str(), 30, 202, 201, 34, kChild | SS_LEFT | WS_GROUP},
          {0xFFFF, kClassStatic, "", 26, 199, 209, 42, kChild | SS_BLACKFRAME},
          {1006, kClassStatic, "", 27, 38, 95, 105, kChild | SS_WHITEFRAME},
          {102, kClassButton, "Trip out mode", 150, 113, 83, 10, check},
          {0xFFFF, kClassButton, "Multimedia options", 142, 86, 92, 49, kChild | BS_GROUPBOX},
      });
  // The credits: four short lines naming the authors, the sounds, the licence and where faults go.
  EXPECT_NE(credits.find("the LARKSAV developers"), std::string::npos);
  EXPECT_NE(credits.find("issue tracker"), std::string::npos);
  int lines = 1;
  size_t longest = 0, start = 0;
  // The end of the text closes the last line as a newline would, but only real newlines add to the
  // count. For "ab\ncde" the lengths are 2 and 3, and `lines` ends at 2.
  for (size_t i = 0; i <= credits.size(); ++i)
    if (i == credits.size() || credits[i] == '\n') {
      longest = std::max(longest, i - start);
      start = i + 1;
      lines += i < credits.size();
    }
  // A line of text is 8 dialog units high, so the control's 34 units have room for four.
  EXPECT_LE(lines, 4);
  EXPECT_LE(longest, 50u);  // 201 dialog units hold about 50 average characters
}

TEST(LarksavScript, StringTable) {
  const std::pair<uint16_t, const char*> rows[] = {
      {1000, "PWProtected"},
      {1001, "control.ini"},
      {1002, "ScreenSaver"},
      {1003, "Password"},
      {1004, "The values for New Password and Retype New Password do not match.\n\nTry again."},
      {1005, "Change Password"},
      {1006,
       "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again."},
      {1007, "ScreenSaver.Wavelark"},
      {1008,
       "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, "
       "and then try again."},
      {1009, "control.hlp"},
  };
  // Ten entries, and each of the ten distinct ids found below, leave no room for an extra or a
  // doubled string.
  ASSERT_EQ(script().strings.size(), std::size(rows));
  for (const auto& [id, text] : rows) {
    SCOPED_TRACE(id);
    // Looked up by id, so the order of strings in the script is free. The lambda copies `id` by
    // name because a structured binding cannot be captured directly before C++20.
    auto it = std::find_if(script().strings.begin(), script().strings.end(),
                           [id = id](const StringEntry& s) { return s.id == id; });
    ASSERT_NE(it, script().strings.end());
    EXPECT_EQ(it->text, text);
    EXPECT_EQ(it->flags, 0x1070);  // moveable, pure, discardable and preloaded
  }
}

TEST(LarksavScript, PicturesAndIcon) {
  const auto& files = script().files;
  // The files are checked in script order, and the assertion guards the fixed indexes below.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].kind, FileResourceKind::Icon);
  EXPECT_EQ(files[0].name.id, 100);
  EXPECT_EQ(files[1].kind, FileResourceKind::Bitmap);
  EXPECT_EQ(files[1].name.name, "WAVELARK");
  EXPECT_EQ(files[2].kind, FileResourceKind::Bitmap);
  EXPECT_EQ(files[2].name.name, "BOUNCEDIB");
}

TEST(LarksavScript, ModuleDefinition) {
  // The name passed here only labels faults; the text has already been read.
  ModuleDefinition d = parse_module_definition(read_text(kSource + "/res/larksav.def"), "larksav.def");
  EXPECT_EQ(d.name, "LARKSAV");
  EXPECT_EQ(d.kind, platform::kernel::ModuleKind::Application);
  EXPECT_EQ(d.description, "SCRNSAVE :Wavelark Screen Saver v1.0.0");
  // Windows 3.x recognises a screen saver by this start of its description, so it must survive a
  // change to the rest of the text, even if the line above is updated.
  EXPECT_EQ(d.description.rfind("SCRNSAVE :", 0), 0u);
  EXPECT_EQ(d.heap_size, 4000);
  EXPECT_EQ(d.stack_size, 5000);
  // Listed by ordinal: the entry at index i must be exported as i + 1, so an export added in the
  // middle of the definition fails the loop below.
  const char* names[] = {"SCREENSAVERPROC",
                         "SCREENSAVERCONFIGUREDIALOG",
                         "ARROWCONTROLPROC",
                         "DLGCHANGEPASSWORD",
                         "DLGGETPASSWORD",
                         "DLGINVALIDPASSWORD",
                         "HELPMESSAGEFILTERHOOKFUNCTION"};
  ASSERT_EQ(d.exports.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(d.exports[i].ordinal, i + 1);
    EXPECT_EQ(d.exports[i].name, names[i]);
  }
}

}  // namespace
}  // namespace larksav::rc
