// X keysyms to Windows virtual keys: the layout's letters and digits, one key for left and right
// modifiers, the keypad as numbers whatever Num Lock says, and the first layout where the active one
// has no Latin letter.

// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include "platform/backend/x11/x11_keys.h"

#include <X11/keysym.h>

#include "platform/api/user.h"
#include "platform/backend/oem_keys.h"

namespace platform::backend::x11 {
namespace {

TEST(X11Keys, KeysymsBecomeVirtualKeys) {
  struct Row {
    const char* name;
    KeySym layout;
    KeySym base;
    uint16_t vk;
  } rows[] = {
      {"letter", XK_a, XK_a, 'A'},
      {"the layout's letter (AZERTY's A where QWERTY has Q)", XK_a, XK_q, 'A'},
      {"digit", XK_0, XK_0, '0'},
      {"a Cyrillic layout: the first layout's letter", XK_Cyrillic_ef, XK_a, 'A'},
      {"right shift", XK_Shift_R, XK_Shift_R, VK_SHIFT},
      {"left alt", XK_Alt_L, XK_Alt_L, VK_MENU},
      {"right control", XK_Control_R, XK_Control_R, VK_CONTROL},
      {"F1", XK_F1, XK_F1, VK_F1},
      {"escape", XK_Escape, XK_Escape, VK_ESCAPE},
      {"keypad enter", XK_KP_Enter, XK_KP_Enter, VK_RETURN},
      {"keypad 7 with Num Lock off", XK_KP_Home, XK_KP_Home, VK_NUMPAD0 + 7},
      {"keypad 0 with Num Lock on", XK_KP_0, XK_KP_0, VK_NUMPAD0},
      {"shift-tab", XK_ISO_Left_Tab, XK_Tab, VK_TAB},
      {"delete", XK_Delete, XK_Delete, VK_DELETE},
      {"left arrow", XK_Left, XK_Left, VK_LEFT},
      {"semicolon", XK_semicolon, XK_semicolon, kVkOemSemicolon},
      {"a key Windows 3.1 lacks", XK_Super_L, XK_Super_L, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(virtual_key(row.layout, row.base), row.vk);
  }
}

}  // namespace
}  // namespace platform::backend::x11
