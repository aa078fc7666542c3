// The edit control's text logic: the limit, the editing keys and the selection.

#include "platform/user/edit_buffer.h"

#include <gtest/gtest.h>

namespace platform::user {
namespace {

TEST(EditBuffer, LimitRefusesTheCharacterPastIt) {
  EditBuffer e;
  e.set_limit(20);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(e.insert('a' + i % 26));
  // Nothing is selected, so the length would become 20 + 1 = 21 and insert returns before changing
  // the text.
  EXPECT_FALSE(e.insert('x'));
  EXPECT_EQ(e.text(), "abcdefghijklmnopqrst");
  // Typing over a selection needs no room beyond it.
  e.select(0, 1);
  EXPECT_TRUE(e.insert('Z'));
  EXPECT_EQ(e.text(), "Zbcdefghijklmnopqrst");
  // 0 restores Windows' default limit.
  e.set_limit(0);
  EXPECT_EQ(e.limit(), EditBuffer::kDefaultLimit);
}

// Each row runs its keys on a fresh "abcd" and gives the text and caret expected afterwards.
TEST(EditBuffer, EditingKeys) {
  struct Row {
    const char* name;
    std::function<void(EditBuffer&)> keys;
    const char* text;
    size_t caret;
  };
  const Row rows[] = {
      {"backspace at the end", [](EditBuffer& e) { e.backspace(); }, "abc", 3},
      {"home then delete",
       [](EditBuffer& e) {
         e.home(false);
         e.delete_forward();
       },
       "bcd", 0},
      {"left twice then type",
       [](EditBuffer& e) {
         // The caret goes from 4 to 2, X lands at index 2, and the caret ends after it at 3.
         e.left(false);
         e.left(false);
         e.insert('X');
       },
       "abXcd", 3},
      {"backspace at the start",
       [](EditBuffer& e) {
         e.home(false);
         e.backspace();
       },
       "abcd", 0},
      {"delete at the end", [](EditBuffer& e) { e.delete_forward(); }, "abcd", 4},
      {"right stops at the end", [](EditBuffer& e) { e.right(false); }, "abcd", 4},
      {"shift+home then type replaces all",
       [](EditBuffer& e) {
         // The anchor stays at 4 while the caret moves to 0, so the typed character replaces the
         // whole span.
         e.home(true);
         e.insert('Q');
       },
       "Q", 1},
      {"shift+left twice then backspace",
       [](EditBuffer& e) {
         // The selection runs from 2 to 4, so one backspace removes both characters.
         e.left(true);
         e.left(true);
         e.backspace();
       },
       "ab", 2},
      {"select all then delete",
       [](EditBuffer& e) {
         // This leaves the caret at 4, where Delete alone would remove nothing; the selection is
         // what makes it erase the text.
         e.select_all();
         e.delete_forward();
       },
       "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditBuffer e;
    e.set_text("abcd");
    // set_text leaves the caret at 0, so it is moved to 4 before the keys run.
    e.end(false);
    row.keys(e);
    EXPECT_EQ(e.text(), row.text);
    EXPECT_EQ(e.caret(), row.caret);
    // Edits and unextended moves both bring the anchor back to the caret.
    EXPECT_FALSE(e.has_selection());
  }
}

TEST(EditBuffer, SetTextIgnoresTheLimitAndSelectClamps) {
  EditBuffer e;
  e.set_limit(3);
  e.set_text("longer");
  EXPECT_EQ(e.text(), "longer");
  EXPECT_EQ(e.caret(), 0u);
  // The end is clamped to the text's length, 6.
  e.select(2, 0x7FFF);
  EXPECT_EQ(e.selection_start(), 2u);
  EXPECT_EQ(e.selection_end(), 6u);
  // Replacing the selection leaves three characters: within the limit; one more is not.
  EXPECT_TRUE(e.insert('x'));
  EXPECT_EQ(e.text(), "lox");
  EXPECT_FALSE(e.insert('y'));
}

}  // namespace
}  // namespace platform::user
