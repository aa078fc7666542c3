#pragma once
// X keysyms as Windows virtual keys (VK_*): letters and digits by the key's meaning in the user's
// layout, everything else by the key's unshifted symbol. Left and right modifiers are one virtual key
// each (VK_SHIFT, VK_CONTROL, VK_MENU), and the keypad's keys are VK_NUMPAD0..9 whatever Num Lock
// says, as Windows 3.1 reports them.

#include <X11/X.h>

#include <cstdint>

namespace platform::backend::x11 {

// The virtual key of a key: `layout` is its unshifted keysym in the active layout, `base` in the first
// layout (used where the active one has no Latin letter or digit there); 0 for keys Windows 3.1 has
// no key for.
uint16_t virtual_key(KeySym layout, KeySym base);

}  // namespace platform::backend::x11
