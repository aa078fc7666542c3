/*
 * Turns the two keysyms of a key into one Windows virtual key, with no state and no calls to the X
 * server. Each keysym goes through the same two steps: letters and digits are computed from their
 * ranges, and the rest is looked up in a fixed table. The active layout's keysym gets both steps
 * before the first layout's keysym is tried, so the second counts only when the first has no match
 * at all.
 */
#include "platform/backend/x11/x11_keys.h"

#include <X11/keysym.h>

#include <array>

#include "platform/api/user.h"
#include "platform/backend/oem_keys.h"

namespace platform::backend::x11 {
namespace {

// One keysym and its virtual key. Several keysyms may share a virtual key, but a keysym should
// have one row only, because the search stops at the first match.
struct KeyRow {
  KeySym sym;
  uint16_t vk;
};

// Keys by their unshifted symbol; letters and digits are handled before this table is read.
constexpr std::array kKeys = {
    KeyRow{XK_Return, VK_RETURN},
    KeyRow{XK_KP_Enter, VK_RETURN},
    KeyRow{XK_Escape, VK_ESCAPE},
    KeyRow{XK_BackSpace, VK_BACK},
    KeyRow{XK_Tab, VK_TAB},
    KeyRow{XK_ISO_Left_Tab, VK_TAB},
    KeyRow{XK_space, VK_SPACE},
    KeyRow{XK_Shift_L, VK_SHIFT},
    KeyRow{XK_Shift_R, VK_SHIFT},
    KeyRow{XK_Control_L, VK_CONTROL},
    KeyRow{XK_Control_R, VK_CONTROL},
    KeyRow{XK_Alt_L, VK_MENU},
    KeyRow{XK_Alt_R, VK_MENU},
    KeyRow{XK_Meta_L, VK_MENU},
    KeyRow{XK_Meta_R, VK_MENU},
    KeyRow{XK_ISO_Level3_Shift, VK_MENU},  // AltGr
    KeyRow{XK_Caps_Lock, VK_CAPITAL},
    KeyRow{XK_Num_Lock, VK_NUMLOCK},
    KeyRow{XK_Pause, VK_PAUSE},
    KeyRow{XK_Insert, VK_INSERT},
    KeyRow{XK_Delete, VK_DELETE},
    KeyRow{XK_Home, VK_HOME},
    KeyRow{XK_End, VK_END},
    KeyRow{XK_Prior, VK_PRIOR},
    KeyRow{XK_Next, VK_NEXT},
    KeyRow{XK_Left, VK_LEFT},
    KeyRow{XK_Right, VK_RIGHT},
    KeyRow{XK_Up, VK_UP},
    KeyRow{XK_Down, VK_DOWN},
    KeyRow{XK_F1, VK_F1},
    KeyRow{XK_F2, VK_F2},
    KeyRow{XK_F3, VK_F3},
    KeyRow{XK_F4, VK_F4},
    KeyRow{XK_F5, VK_F5},
    KeyRow{XK_F6, VK_F6},
    KeyRow{XK_F7, VK_F7},
    KeyRow{XK_F8, VK_F8},
    KeyRow{XK_F9, VK_F9},
    KeyRow{XK_F10, VK_F10},
    KeyRow{XK_F11, VK_F11},
    KeyRow{XK_F12, VK_F12},
    KeyRow{XK_semicolon, kVkOemSemicolon},
    KeyRow{XK_equal, kVkOemPlus},
    KeyRow{XK_comma, kVkOemComma},
    KeyRow{XK_minus, kVkOemMinus},
    KeyRow{XK_period, kVkOemPeriod},
    KeyRow{XK_slash, kVkOemSlash},
    KeyRow{XK_grave, kVkOemBacktick},
    KeyRow{XK_bracketleft, kVkOemLBracket},
    KeyRow{XK_backslash, kVkOemBackslash},
    KeyRow{XK_bracketright, kVkOemRBracket},
    KeyRow{XK_apostrophe, kVkOemQuote},
    // The keypad: its digit keys are numbers whether Num Lock is on (KP_0) or off (KP_Insert).
    KeyRow{XK_KP_0, VK_NUMPAD0},
    KeyRow{XK_KP_Insert, VK_NUMPAD0},
    KeyRow{XK_KP_1, VK_NUMPAD0 + 1},
    KeyRow{XK_KP_End, VK_NUMPAD0 + 1},
    KeyRow{XK_KP_2, VK_NUMPAD0 + 2},
    KeyRow{XK_KP_Down, VK_NUMPAD0 + 2},
    KeyRow{XK_KP_3, VK_NUMPAD0 + 3},
    KeyRow{XK_KP_Next, VK_NUMPAD0 + 3},
    KeyRow{XK_KP_4, VK_NUMPAD0 + 4},
    KeyRow{XK_KP_Left, VK_NUMPAD0 + 4},
    KeyRow{XK_KP_5, VK_NUMPAD0 + 5},
    KeyRow{XK_KP_Begin, VK_NUMPAD0 + 5},
    KeyRow{XK_KP_6, VK_NUMPAD0 + 6},
    KeyRow{XK_KP_Right, VK_NUMPAD0 + 6},
    KeyRow{XK_KP_7, VK_NUMPAD0 + 7},
    KeyRow{XK_KP_Home, VK_NUMPAD0 + 7},
    KeyRow{XK_KP_8, VK_NUMPAD0 + 8},
    KeyRow{XK_KP_Up, VK_NUMPAD0 + 8},
    KeyRow{XK_KP_9, VK_NUMPAD0 + 9},
    KeyRow{XK_KP_Prior, VK_NUMPAD0 + 9},
    KeyRow{XK_KP_Multiply, VK_MULTIPLY},
    KeyRow{XK_KP_Add, VK_ADD},
    KeyRow{XK_KP_Subtract, VK_SUBTRACT},
    KeyRow{XK_KP_Decimal, VK_DECIMAL},
    KeyRow{XK_KP_Delete, VK_DECIMAL},
    KeyRow{XK_KP_Divide, VK_DIVIDE},
};

// Both cases give the capital's code, which is the virtual key of a letter: XK_c is 'A' + 2, so
// 'C'. The 0 for anything else doubles as "no match" in the caller's conditions.
uint16_t letter_or_digit(KeySym s) {
  if (s >= XK_a && s <= XK_z) return static_cast<uint16_t>('A' + (s - XK_a));
  if (s >= XK_A && s <= XK_Z) return static_cast<uint16_t>('A' + (s - XK_A));
  if (s >= XK_0 && s <= XK_9) return static_cast<uint16_t>('0' + (s - XK_0));
  return 0;
}

}  // namespace

// NoSymbol (0) matches no range and no row, so an empty `layout` falls through to `base`.
uint16_t virtual_key(KeySym layout, KeySym base) {
  // A letter or digit as the layout says, so that a password typed on any layout is what it shows.
  if (uint16_t vk = letter_or_digit(layout)) return vk;
  // This search comes before any look at `base`, so punctuation follows the layout too:
  // XK_semicolon gives kVkOemSemicolon even where `base` is a letter.
  for (const KeyRow& row : kKeys) {
    if (row.sym == layout) return row.vk;
  }
  // A layout without Latin letters: the key's place on the first layout.
  if (uint16_t vk = letter_or_digit(base)) return vk;
  // Reached for keys such as XK_Cyrillic_zhe over XK_semicolon, which becomes kVkOemSemicolon.
  for (const KeyRow& row : kKeys) {
    if (row.sym == base) return row.vk;
  }
  return 0;
}

}  // namespace platform::backend::x11
