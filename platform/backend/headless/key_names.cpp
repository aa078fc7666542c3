/*
 * Translates between key names, characters and virtual keys by searching small constant tables,
 * and keeps no state. A combination is split at its plus signs and each part is looked up as a
 * single key name. Typing goes from a character to a key and a Shift flag. Both directions share
 * the punctuation table, but names match its unshifted column alone, because a name stands for a
 * key and not for a character.
 */
#include "platform/backend/headless/key_names.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/api/user.h"

namespace platform::backend {
namespace {

// Several names may give the same key, as Enter and Return do. Plus needs a name because the +
// sign separates the parts of a combination: Ctrl+Plus works where Ctrl++ is refused.
struct NamedKey {
  const char* name;
  uint16_t vk;
};

// Names of the keys that are not a single character. Left and right modifiers are one virtual key
// each, as Windows 3.1 reports them.
constexpr std::array kNamedKeys = {
    NamedKey{"Enter", VK_RETURN},     NamedKey{"Return", VK_RETURN},   NamedKey{"Escape", VK_ESCAPE},
    NamedKey{"Esc", VK_ESCAPE},       NamedKey{"Tab", VK_TAB},         NamedKey{"Space", VK_SPACE},
    NamedKey{"Backspace", VK_BACK},   NamedKey{"Delete", VK_DELETE},   NamedKey{"Del", VK_DELETE},
    NamedKey{"Insert", VK_INSERT},    NamedKey{"Ins", VK_INSERT},      NamedKey{"Home", VK_HOME},
    NamedKey{"End", VK_END},          NamedKey{"PageUp", VK_PRIOR},    NamedKey{"PageDown", VK_NEXT},
    NamedKey{"Left", VK_LEFT},        NamedKey{"Right", VK_RIGHT},     NamedKey{"Up", VK_UP},
    NamedKey{"Down", VK_DOWN},        NamedKey{"Shift", VK_SHIFT},     NamedKey{"Ctrl", VK_CONTROL},
    NamedKey{"Control", VK_CONTROL},  NamedKey{"Alt", VK_MENU},        NamedKey{"Pause", VK_PAUSE},
    NamedKey{"CapsLock", VK_CAPITAL}, NamedKey{"NumLock", VK_NUMLOCK}, NamedKey{"Plus", kVkOemPlus},
    NamedKey{"Minus", kVkOemMinus},
};

// The US layout: each printable character, its key, and whether Shift is held for it.
struct CharRow {
  char plain;
  char shifted;
  uint16_t vk;
};
constexpr std::array kPunctuation = {
    CharRow{';', ':', kVkOemSemicolon},  CharRow{'=', '+', kVkOemPlus},
    CharRow{',', '<', kVkOemComma},      CharRow{'-', '_', kVkOemMinus},
    CharRow{'.', '>', kVkOemPeriod},     CharRow{'/', '?', kVkOemSlash},
    CharRow{'`', '~', kVkOemBacktick},   CharRow{'[', '{', kVkOemLBracket},
    CharRow{'\\', '|', kVkOemBackslash}, CharRow{']', '}', kVkOemRBracket},
    CharRow{'\'', '"', kVkOemQuote},
};
// The index is the digit, so the order matters: position 1 holds ! and position 0 holds the
// closing parenthesis.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";  // Shift + 0..9

bool equal_no_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for negative values other than EOF, which a
    // plain char above 0x7F can be.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::optional<uint16_t> key_from_name(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    // The virtual key of a letter is its uppercase ASCII code and that of a digit its own code, so
    // neither needs a table.
    if (std::isalpha(c)) return static_cast<uint16_t>(std::toupper(c));
    if (std::isdigit(c)) return static_cast<uint16_t>(c);
    if (c == ' ') return static_cast<uint16_t>(VK_SPACE);
    for (const CharRow& row : kPunctuation) {
      if (row.plain == name[0]) return row.vk;
    }
    return std::nullopt;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (equal_no_case(name, key.name)) return key.vk;
  }
  // F1 .. F12
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    // At most two characters follow the F, so n stays below 100. F12 gives 1, then 12; F13 fails
    // the range test, and F01 is refused for its leading zero.
    int n = 0;
    for (char c : name.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12 && name[1] != '0') return static_cast<uint16_t>(VK_F1 + n - 1);
  }
  return std::nullopt;
}

std::optional<std::vector<uint16_t>> keys_from_combo(std::string_view combo) {
  // Splitting a lone + would give two empty parts, and key_from_name refuses an empty name.
  if (combo == "+") return std::vector<uint16_t>{kVkOemPlus};
  std::vector<uint16_t> keys;
  size_t start = 0;
  for (;;) {
    size_t plus = combo.find('+', start);
    std::string_view part =
        combo.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
    std::optional<uint16_t> vk = key_from_name(part);
    // One bad part refuses the whole combination, so a caller never gets half of it. A trailing
    // plus, as in Shift+, leaves an empty last part and fails here.
    if (!vk) return std::nullopt;
    keys.push_back(*vk);
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  return keys;
}

std::optional<CharKey> key_for_char(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (std::islower(u)) return CharKey{static_cast<uint16_t>(std::toupper(u)), false};
  if (std::isupper(u)) return CharKey{static_cast<uint16_t>(u), true};
  if (std::isdigit(u)) return CharKey{static_cast<uint16_t>(u), false};
  if (c == ' ') return CharKey{VK_SPACE, false};
  if (c == '\t') return CharKey{VK_TAB, false};
  // The bound of 10 keeps the string's terminator out of the search; otherwise a NUL character
  // would match it.
  for (int d = 0; d < 10; ++d) {
    if (kShiftedDigits[d] == c) return CharKey{static_cast<uint16_t>('0' + d), true};
  }
  // The column that matches decides Shift: = and + give the same key, without and with it.
  for (const CharRow& row : kPunctuation) {
    if (row.plain == c) return CharKey{row.vk, false};
    if (row.shifted == c) return CharKey{row.vk, true};
  }
  return std::nullopt;
}

}  // namespace platform::backend
