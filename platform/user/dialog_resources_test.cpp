// The saver's own four dialog templates, as the resource compiler builds them into the module: they
// parse into the controls their dialogs rely on, and each one runs as a dialog.

#include <gtest/gtest.h>

#include "platform/kernel/module_image.h"
#include "platform/kernel/modules.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_template.h"
#include "platform/user/dialog_test_support.h"

extern const platform::ModuleImage larksav_module_image;

namespace platform::user {
namespace {

using namespace dialog_testing;

// Takes the path a program takes to its own resources: find, load, lock, then parse exactly the
// size the module reports. A missing resource and a malformed one both come back as nullopt. The
// result holds its own copies of the strings and bytes, so it outlives FreeResource.
std::optional<DialogTemplate> module_template(HINSTANCE module, int id) {
  HRSRC r = FindResource(module, MAKEINTRESOURCE(id), RT_DIALOG);
  if (!r) return std::nullopt;
  HGLOBAL h = LoadResource(module, r);
  const void* bytes = LockResource(h);
  std::optional<DialogTemplate> t;
  if (bytes) t = parse_dialog_template({static_cast<const uint8_t*>(bytes), SizeofResource(module, r)});
  FreeResource(h);
  return t;
}

struct Control {
  // Signed, because the template stores the id as a WORD: 0xFFFF there is listed here as -1.
  int16_t id;
  const char* class_name;
  DWORD kind;  // the style's low four bits
  DWORD must;  // style bits that must be set
};

// Controls are compared by position, not looked up by id, since ids 0 and -1 occur several times
// in dialog 2003. The order matters in itself too: the dialog manager takes it as the tab and
// group order.
TEST(DialogResources, TemplatesHoldTheControlsTheDialogsUse) {
  DialogPlatform p;
  HINSTANCE module = kernel::load_main_module(larksav_module_image);
  ASSERT_TRUE(module);
  struct Row {
    int id;
    // Compared whole. 0x80C800C0 is WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME (0x80) and
    // DS_SETFONT (0x40); the last makes the parser read a point size and face name. 0x90C800C0
    // adds WS_VISIBLE.
    DWORD style;
    const char* face;
    // x, y, cx, cy in dialog units, not pixels.
    std::vector<int> geometry;
    std::vector<Control> controls;
  };
  const Row rows[] = {
      {2000,
       0x80C800C0,
       "MS Sans Serif",
       {8, 16, 174, 79},
       {{100, "STATIC", SS_LEFT, WS_GROUP},
        {104, "EDIT", 0, ES_PASSWORD | WS_TABSTOP | WS_BORDER},
        {101, "STATIC", SS_LEFT, WS_GROUP},
        {105, "EDIT", 0, ES_PASSWORD | WS_TABSTOP | WS_BORDER},
        {102, "STATIC", SS_LEFT, WS_GROUP},
        {106, "EDIT", 0, ES_PASSWORD | WS_TABSTOP | WS_BORDER},
        {1, "BUTTON", BS_DEFPUSHBUTTON, WS_TABSTOP},
        {109, "BUTTON", BS_PUSHBUTTON, WS_TABSTOP},
        {2, "BUTTON", BS_PUSHBUTTON, WS_TABSTOP}}},
      {2001,
       0x80C800C0,
       "MS Sans Serif",
       {250, 175, 170, 96},
       {{-1, "STATIC", SS_LEFT, WS_GROUP},
        {103, "STATIC", SS_LEFT, WS_GROUP},
        {107, "EDIT", 0, ES_PASSWORD | WS_TABSTOP | WS_BORDER},
        {1, "BUTTON", BS_DEFPUSHBUTTON, WS_TABSTOP},
        {2, "BUTTON", BS_PUSHBUTTON, WS_TABSTOP},
        {108, "STATIC", SS_ICON, 0}}},
      {2002,
       0x80C800C0,
       "MS Sans Serif",
       {8, 16, 174, 79},
       {{108, "STATIC", SS_ICON, 0},
        {-1, "STATIC", SS_LEFT, WS_GROUP},
        {1, "BUTTON", BS_DEFPUSHBUTTON, WS_TABSTOP}}},
      {2003,
       0x90C800C0,
       "Helv",
       {34, 32, 262, 292},
       {{0, "STATIC", SS_LEFT, 0},
        {101, "EDIT", 0, WS_TABSTOP | WS_BORDER},
        {0, "STATIC", SS_LEFT, 0},
        {0, "STATIC", SS_LEFT, 0},
        {105, "EDIT", 0, WS_TABSTOP | WS_BORDER},
        {106, "BUTTON", BS_AUTOCHECKBOX, WS_GROUP | WS_TABSTOP},
        {1, "BUTTON", BS_DEFPUSHBUTTON, WS_GROUP | WS_TABSTOP},
        {2, "BUTTON", BS_PUSHBUTTON, WS_TABSTOP},
        {-1, "BUTTON", BS_GROUPBOX, 0},
        {109, "BUTTON", BS_PUSHBUTTON, WS_TABSTOP},
        {108, "BUTTON", BS_AUTOCHECKBOX, WS_TABSTOP},
        {1005, "STATIC", SS_CENTER, WS_GROUP},
        {-1, "STATIC", SS_LEFT, WS_GROUP},
        {-1, "STATIC", SS_BLACKFRAME, 0},
        {1006, "STATIC", SS_WHITEFRAME, 0},
        {102, "BUTTON", BS_AUTOCHECKBOX, WS_TABSTOP},
        {-1, "BUTTON", BS_GROUPBOX, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("dialog " + std::to_string(row.id));
    std::optional<DialogTemplate> t = module_template(module, row.id);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->style, row.style);
    EXPECT_EQ(t->face_name, row.face);
    EXPECT_EQ(t->point_size, 8);
    EXPECT_EQ((std::vector<int>{t->x, t->y, t->cx, t->cy}), row.geometry);
    // Has to be an ASSERT: the loop below indexes t->items by the expected count and would run
    // past the end of a shorter list.
    ASSERT_EQ(t->items.size(), row.controls.size());
    for (size_t i = 0; i < row.controls.size(); ++i) {
      SCOPED_TRACE("control " + std::to_string(i));
      const Control& c = row.controls[i];
      EXPECT_EQ(static_cast<int16_t>(t->items[i].id), c.id);
      EXPECT_EQ(t->items[i].class_name, c.class_name);
      // The button mask serves for all three classes, as the low four bits also hold the static's
      // type. For an edit, 0 there means left-aligned and single-line; ES_PASSWORD lies above
      // these bits and so is listed in must.
      EXPECT_EQ(t->items[i].style & BS_TYPEMASK, c.kind);
      // Only the listed bits are required: other bits may be set without failing, and a must of 0
      // accepts any style.
      EXPECT_EQ(t->items[i].style & c.must, c.must);
      EXPECT_EQ(t->items[i].style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    }
  }
}

// Set by plain_proc and read by the queued input step, because a dialog procedure has no captures
// to pass the handle through. Each new dialog overwrites it.
HWND g_dialog;
// Returning TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager; FALSE for
// everything else sends it to the default handling.
BOOL CALLBACK plain_proc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) g_dialog = dialog;
  return message == WM_INITDIALOG;
}

TEST(DialogResources, EachTemplateRunsAsADialog) {
  for (int id : {2000, 2001, 2002, 2003}) {
    SCOPED_TRACE("dialog " + std::to_string(id));
    DialogPlatform p;
    HINSTANCE module = kernel::load_main_module(larksav_module_image);
    int controls = 0;
    // Queued before DialogBox is called, because that call does not return until this step has
    // ended the dialog.
    p.input().then([&] {
      // Each template holds some of these ids, none holds all six: 2000 has 1, 2, 101 and 104;
      // 2001 has 1, 2, 107 and 108; 2002 has 1 and 108; 2003 has 1, 2, 101 and 108.
      for (int c : {1, 2, 101, 104, 107, 108}) controls += GetDlgItem(g_dialog, c) ? 1 : 0;
      EndDialog(g_dialog, 5);
      // EndDialog only marks the dialog as ended; the empty message gives a waiting modal loop
      // something to wake up for, so that it notices.
      PostMessage(g_dialog, WM_NULL, 0, 0);
    });
    // 5 can only come from the EndDialog above; a dialog that could not be created would give -1.
    EXPECT_EQ(DialogBox(module, MAKEINTRESOURCE(id), HWND(), plain_proc), 5);
    EXPECT_GT(controls, 0);
    EXPECT_EQ(p.trace("dialog-shown").size(), 1u);
  }
}

}  // namespace
}  // namespace platform::user
