/*
 * Edits a string through two offsets, caret and anchor, whose span is the selection. Typing and
 * deleting first drop that span through erase_selection; the caret keys go through move, which
 * leaves the anchor behind when extending. Both offsets stay within the text after each change.
 */
#include "platform/user/edit_buffer.h"

namespace platform::user {

void EditBuffer::set_text(std::string_view text) {
  m_text.assign(text);
  m_caret = m_anchor = 0;
}

void EditBuffer::select(size_t start, size_t end) {
  size_t n = m_text.size();
  m_anchor = start > n ? n : start;
  m_caret = end > n ? n : end;
}

bool EditBuffer::erase_selection() {
  if (!has_selection()) return false;
  size_t s = selection_start();
  m_text.erase(s, selection_end() - s);
  m_caret = m_anchor = s;
  return true;
}

bool EditBuffer::insert(char c) {
  // Computes the resulting length before touching anything, so a refusal keeps the selection. With
  // limit 3 and four of six characters selected, 6 - 4 + 1 = 3 still fits.
  size_t after = m_text.size() - (selection_end() - selection_start()) + 1;
  if (after > m_limit) return false;
  erase_selection();
  m_text.insert(m_text.begin() + static_cast<std::ptrdiff_t>(m_caret), c);
  m_anchor = ++m_caret;
  return true;
}

bool EditBuffer::backspace() {
  if (erase_selection()) return true;
  if (m_caret == 0) return false;
  m_text.erase(--m_caret, 1);
  m_anchor = m_caret;
  return true;
}

bool EditBuffer::delete_forward() {
  if (erase_selection()) return true;
  if (m_caret >= m_text.size()) return false;
  m_text.erase(m_caret, 1);
  return true;
}

// Does not clamp: callers must pass a position already inside the text.
void EditBuffer::move(size_t pos, bool extend) {
  m_caret = pos;
  if (!extend) m_anchor = pos;
}

void EditBuffer::home(bool extend) {
  move(0, extend);
}
void EditBuffer::end(bool extend) {
  move(m_text.size(), extend);
}

void EditBuffer::left(bool extend) {
  // Without Shift, Left on a selection goes to its start, as Windows' edit does.
  if (!extend && has_selection()) return move(selection_start(), false);
  move(m_caret > 0 ? m_caret - 1 : 0, extend);
}

void EditBuffer::right(bool extend) {
  if (!extend && has_selection()) return move(selection_end(), false);
  move(m_caret < m_text.size() ? m_caret + 1 : m_caret, extend);
}

}  // namespace platform::user
