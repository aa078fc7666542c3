#pragma once
// The text of a single-line edit control and what the keyboard does to it: the caret, the
// selection (anchor to caret), the length limit of EM_LIMITTEXT, and the editing keys. Plain logic,
// no window: the EDIT class (edit.cpp) draws it and sends the notifications.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::user {

class EditBuffer {
 public:
  static constexpr size_t kDefaultLimit = 30000;  // Windows' limit for a single-line edit

  const std::string& text() const { return m_text; }
  size_t caret() const { return m_caret; }
  size_t selection_start() const { return m_anchor < m_caret ? m_anchor : m_caret; }
  size_t selection_end() const { return m_anchor < m_caret ? m_caret : m_anchor; }
  bool has_selection() const { return m_anchor != m_caret; }
  size_t limit() const { return m_limit; }

  // WM_SETTEXT: the whole text, caret at the start, nothing selected. The limit does not apply.
  void set_text(std::string_view text);
  // EM_LIMITTEXT: 0 means the default limit. Text already longer stays.
  void set_limit(size_t limit) { m_limit = limit == 0 ? kDefaultLimit : limit; }
  // EM_SETSEL: `end` past the text means its end; a start past the end is clamped too.
  void select(size_t start, size_t end);
  void select_all() { select(0, m_text.size()); }

  // A typed character replaces the selection; false (nothing changes) when it would pass the limit.
  bool insert(char c);
  // Backspace and Delete: the selection, else the character before / after the caret. False when
  // nothing was removed.
  bool backspace();
  bool delete_forward();
  // Caret keys; with `extend` the selection grows from its anchor (Shift held).
  void home(bool extend);
  void end(bool extend);
  void left(bool extend);
  void right(bool extend);
  // Places the caret (a click), dropping the selection.
  void place_caret(size_t pos) { m_caret = m_anchor = pos > m_text.size() ? m_text.size() : pos; }
  // Moves the caret keeping the anchor (dragging, Shift+click): the selection grows or shrinks.
  void extend_to(size_t pos) { m_caret = pos > m_text.size() ? m_text.size() : pos; }

 private:
  void move(size_t pos, bool extend);
  bool erase_selection();
  std::string m_text;
  size_t m_caret = 0;
  size_t m_anchor = 0;
  size_t m_limit = kDefaultLimit;
};

}  // namespace platform::user
