/*
 * Checks the key tables row by row: names to virtual keys, combinations to ordered key lists, and
 * characters to a key with its Shift state. Refusals are tested next to the accepted input, since
 * a script is rejected on the strength of them.
 */
#include "platform/backend/headless/key_names.h"

#include <gtest/gtest.h>

#include "platform/api/user.h"

namespace platform::backend {
namespace {

TEST(KeyNames, NamesGiveWindowsVirtualKeys) {
  struct Row {
    const char* name;
    uint16_t vk;
  } rows[] = {
      {"a", 'A'},
      {"Z", 'Z'},
      {"7", '7'},
      {"F1", VK_F1},
      {"f12", VK_F12},
      {"Enter", VK_RETURN},
      {"escape", VK_ESCAPE},
      {"Tab", VK_TAB},
      {"Space", VK_SPACE},
      {"Shift", VK_SHIFT},
      {"Ctrl", VK_CONTROL},
      {"Alt", VK_MENU},
      {"Backspace", VK_BACK},
      {"Delete", VK_DELETE},
      {"Home", VK_HOME},
      {"End", VK_END},
      {"Left", VK_LEFT},
      {"Down", VK_DOWN},
      {";", kVkOemSemicolon},
      {"/", kVkOemSlash},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // ASSERT leaves the test before an empty optional is dereferenced below.
    ASSERT_TRUE(key_from_name(row.name).has_value());
    EXPECT_EQ(*key_from_name(row.name), row.vk);
  }
}

// These go through keys_from_combo, which also covers empty parts: Alt++ splits into Alt and two
// empty names. F0, F13 and F01 probe the edges of the function key range.
TEST(KeyNames, UnknownNamesAreRefused) {
  for (const char* name : {"", "F0", "F13", "F01", "Enterr", "é", "Shift+", "+Tab", "Alt++"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(keys_from_combo(name).has_value());
  }
}

TEST(KeyNames, CombinationsListKeysInPressingOrder) {
  // Comparing the optional itself with a vector makes a refused combination fail the check without
  // dereferencing it.
  EXPECT_EQ(keys_from_combo("Alt+F4"), (std::vector<uint16_t>{VK_MENU, VK_F4}));
  EXPECT_EQ(keys_from_combo("Alt+Shift+Escape"), (std::vector<uint16_t>{VK_MENU, VK_SHIFT, VK_ESCAPE}));
  EXPECT_EQ(keys_from_combo("+"), (std::vector<uint16_t>{kVkOemPlus}));
}

TEST(KeyNames, CharactersTypeOnAUsKeyboard) {
  struct Row {
    char c;
    uint16_t vk;
    bool shift;
  } rows[] = {
      {'a', 'A', false},        {'A', 'A', true},         {'1', '1', false},
      {'!', '1', true},         {')', '0', true},         {' ', VK_SPACE, false},
      {'_', kVkOemMinus, true}, {'"', kVkOemQuote, true}, {'\\', kVkOemBackslash, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(1, row.c));
    std::optional<CharKey> key = key_for_char(row.c);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->vk, row.vk);
    EXPECT_EQ(key->shift, row.shift);
  }
  // A control character other than tab and a byte above 0x7E have no key.
  EXPECT_FALSE(key_for_char('\x01').has_value());
  EXPECT_FALSE(key_for_char('\xe9').has_value());
}

}  // namespace
}  // namespace platform::backend
