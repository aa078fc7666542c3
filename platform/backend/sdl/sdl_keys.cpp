/*
 * Turns an SDL key event into the virtual key that SdlInput::translate puts into KeyDown and KeyUp
 * events. The keycode, which follows the user's layout, is tried first for letters and digits. The
 * scancode, which is a position, then serves for letters and digits the layout did not give, and
 * last as the key into a constant table. No state is kept between calls; only the order of the
 * steps matters.
 */
#include "platform/backend/sdl/sdl_keys.h"

#include <array>

#include "platform/api/user.h"
#include "platform/backend/oem_keys.h"

namespace platform::backend::sdl {
namespace {

// Lookup goes from scancode to vk, so several rows may share a vk, as the two Enter keys do, but a
// second row for one scancode would never be reached.
struct KeyRow {
  SDL_Scancode scancode;
  uint16_t vk;
};

// Keys by position; letters and digits are handled before this table is read.
constexpr std::array kKeys = {
    KeyRow{SDL_SCANCODE_RETURN, VK_RETURN},
    KeyRow{SDL_SCANCODE_KP_ENTER, VK_RETURN},
    KeyRow{SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    KeyRow{SDL_SCANCODE_BACKSPACE, VK_BACK},
    KeyRow{SDL_SCANCODE_TAB, VK_TAB},
    KeyRow{SDL_SCANCODE_SPACE, VK_SPACE},
    KeyRow{SDL_SCANCODE_LSHIFT, VK_SHIFT},
    KeyRow{SDL_SCANCODE_RSHIFT, VK_SHIFT},
    KeyRow{SDL_SCANCODE_LCTRL, VK_CONTROL},
    KeyRow{SDL_SCANCODE_RCTRL, VK_CONTROL},
    KeyRow{SDL_SCANCODE_LALT, VK_MENU},
    KeyRow{SDL_SCANCODE_RALT, VK_MENU},
    KeyRow{SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    KeyRow{SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    KeyRow{SDL_SCANCODE_PAUSE, VK_PAUSE},
    KeyRow{SDL_SCANCODE_INSERT, VK_INSERT},
    KeyRow{SDL_SCANCODE_DELETE, VK_DELETE},
    KeyRow{SDL_SCANCODE_HOME, VK_HOME},
    KeyRow{SDL_SCANCODE_END, VK_END},
    KeyRow{SDL_SCANCODE_PAGEUP, VK_PRIOR},
    KeyRow{SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    KeyRow{SDL_SCANCODE_LEFT, VK_LEFT},
    KeyRow{SDL_SCANCODE_RIGHT, VK_RIGHT},
    KeyRow{SDL_SCANCODE_UP, VK_UP},
    KeyRow{SDL_SCANCODE_DOWN, VK_DOWN},
    KeyRow{SDL_SCANCODE_F1, VK_F1},
    KeyRow{SDL_SCANCODE_F2, VK_F2},
    KeyRow{SDL_SCANCODE_F3, VK_F3},
    KeyRow{SDL_SCANCODE_F4, VK_F4},
    KeyRow{SDL_SCANCODE_F5, VK_F5},
    KeyRow{SDL_SCANCODE_F6, VK_F6},
    KeyRow{SDL_SCANCODE_F7, VK_F7},
    KeyRow{SDL_SCANCODE_F8, VK_F8},
    KeyRow{SDL_SCANCODE_F9, VK_F9},
    KeyRow{SDL_SCANCODE_F10, VK_F10},
    KeyRow{SDL_SCANCODE_F11, VK_F11},
    KeyRow{SDL_SCANCODE_F12, VK_F12},
    KeyRow{SDL_SCANCODE_SEMICOLON, kVkOemSemicolon},
    KeyRow{SDL_SCANCODE_EQUALS, kVkOemPlus},
    KeyRow{SDL_SCANCODE_COMMA, kVkOemComma},
    KeyRow{SDL_SCANCODE_MINUS, kVkOemMinus},
    KeyRow{SDL_SCANCODE_PERIOD, kVkOemPeriod},
    KeyRow{SDL_SCANCODE_SLASH, kVkOemSlash},
    KeyRow{SDL_SCANCODE_GRAVE, kVkOemBacktick},
    KeyRow{SDL_SCANCODE_LEFTBRACKET, kVkOemLBracket},
    KeyRow{SDL_SCANCODE_BACKSLASH, kVkOemBackslash},
    KeyRow{SDL_SCANCODE_RIGHTBRACKET, kVkOemRBracket},
    KeyRow{SDL_SCANCODE_APOSTROPHE, kVkOemQuote},
    KeyRow{SDL_SCANCODE_KP_0, VK_NUMPAD0},
    KeyRow{SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1},
    KeyRow{SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2},
    KeyRow{SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3},
    KeyRow{SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4},
    KeyRow{SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
    KeyRow{SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6},
    KeyRow{SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7},
    KeyRow{SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8},
    KeyRow{SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},
    KeyRow{SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    KeyRow{SDL_SCANCODE_KP_PLUS, VK_ADD},
    KeyRow{SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    KeyRow{SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    KeyRow{SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
};

}  // namespace

// Letters and digits come back as their ASCII codes, letters in upper case. With the layout asked
// first, the key at the Q position of a French layout has keycode SDLK_a and gives 'A'.
uint16_t virtual_key(SDL_Scancode scancode, SDL_Keycode keycode) {
  // A letter or digit as the layout says, so that a password typed on any layout is what it shows.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<uint16_t>('A' + (keycode - SDLK_a));
  // Keypad digits have keycodes outside this range, so they go on to the table and become
  // VK_NUMPAD0 and up.
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return static_cast<uint16_t>('0' + (keycode - SDLK_0));
  // Reached when the layout gives no Latin letter or digit, as a Cyrillic one does: position C is
  // two past A, so 'A' + 2 gives 'C'.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<uint16_t>('A' + (scancode - SDL_SCANCODE_A));
  // SDL numbers the digit row 1 to 9 and then 0, so 0 needs its own test below.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<uint16_t>('1' + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return '0';
  for (const KeyRow& row : kKeys) {
    if (row.scancode == scancode) return row.vk;
  }
  // On 0 translate drops the event, so neither press nor release reaches the platform.
  return 0;
}

}  // namespace platform::backend::sdl
