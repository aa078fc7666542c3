#pragma once
// Keyboard names of the headless script, on a US keyboard: key names and their Windows virtual keys
// ("a", "F1", "Enter", "Alt+F4"), and the key presses that type a character ('A' is Shift and A).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/backend/oem_keys.h"

namespace platform::backend {

// The virtual key of one key name, without regard to case ("enter", "F1", "a", "5", ";"); none when
// the name is unknown.
std::optional<uint16_t> key_from_name(std::string_view name);

// The keys of a combination "Ctrl+Shift+Escape" in the order they go down; none when a part is
// unknown or empty. A lone "+" names the = + key.
std::optional<std::vector<uint16_t>> keys_from_combo(std::string_view combo);

struct CharKey {
  uint16_t vk = 0;
  bool shift = false;
};

// The key that types `c` on a US keyboard, and whether Shift is held; none for characters that no
// key types (control characters other than tab, bytes above 0x7E).
std::optional<CharKey> key_for_char(char c);

}  // namespace platform::backend
