#pragma once
// SDL's keys as Windows virtual keys (VK_*): letters and digits by the key's meaning in the user's
// layout, everything else by its position on the keyboard. Left and right modifiers are one virtual
// key each (VK_SHIFT, VK_CONTROL, VK_MENU), as Windows 3.1 reports them.

#include <SDL.h>

#include <cstdint>

namespace platform::backend::sdl {

// The virtual key of a key event; 0 for keys Windows 3.1 has no key for.
uint16_t virtual_key(SDL_Scancode scancode, SDL_Keycode keycode);

}  // namespace platform::backend::sdl
