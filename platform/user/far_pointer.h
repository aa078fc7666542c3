#pragma once
// Pointer arguments of messages. A 64-bit pointer does not fit into Windows 3.1's 32-bit lParam, so a
// message that Windows sends with a far pointer (WM_SETTEXT, WM_GETTEXT) carries a token instead: the
// sender lends the pointer for the time of the SendMessage, and the receiving window procedure turns
// the token back into the pointer. A token that no running send has lent gives null.
//
//   LentPointer text(buffer);
//   SendMessage(window, WM_GETTEXT, size, text.param());
//   ... in the window procedure: char* out = static_cast<char*>(lent_pointer(lParam));

#include "platform/api/types.h"

namespace platform::user {

class LentPointer {
 public:
  explicit LentPointer(const void* pointer);
  ~LentPointer();
  LentPointer(const LentPointer&) = delete;
  LentPointer& operator=(const LentPointer&) = delete;
  LPARAM param() const { return m_param; }

 private:
  LPARAM m_param;
};

// The pointer behind a token of LentPointer; null for any other value.
void* lent_pointer(LPARAM param);

}  // namespace platform::user
