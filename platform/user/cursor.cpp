// The pointer: its position (from input, or SetCursorPos kept within the screen), its shape (the
// stock cursors) and whether it shows (SetCursor(0) hides it, ShowCursor counts).

#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

struct StockCursor {
  WORD resource;  // the IDC_ number
  const char* name;
};

// Handle value = row + 1.
constexpr StockCursor kStockCursors[] = {
    {32512, "arrow"},  // IDC_ARROW
    {32513, "ibeam"},  // IDC_IBEAM
    {32514, "wait"},   // IDC_WAIT
    {32515, "cross"},  // IDC_CROSS
};

const char* cursor_name(HCURSOR c) {
  if (c.value >= 1 && c.value <= std::size(kStockCursors)) return kStockCursors[c.value - 1].name;
  return "custom";
}

}  // namespace

HCURSOR arrow_cursor() {
  return HCURSOR(1);
}

void update_pointer(State& s) {
  const bool visible = s.cursor && s.show_count >= 0;
  if (visible != s.pointer_shown) {
    s.pointer_shown = visible;
    s.platform.backend.display->set_pointer_visible(visible);
    if (visible)
      s.platform.trace.event("cursor-shown").word("name", cursor_name(s.cursor));
    else
      s.platform.trace.event("cursor-hidden");
    s.shown_cursor = s.cursor;
  } else if (visible && s.cursor != s.shown_cursor) {
    s.platform.trace.event("cursor-shown").word("name", cursor_name(s.cursor));
    s.shown_cursor = s.cursor;
  }
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// Loads a stock cursor (instance 0 and IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS); the module
// carries no cursors of its own, so anything else is 0.
HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name) {
  state();
  if (instance || !name || !IS_INTRESOURCE(name)) return HCURSOR();
  WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
  for (size_t i = 0; i < std::size(kStockCursors); ++i)
    if (kStockCursors[i].resource == id) return HCURSOR(static_cast<WORD>(i + 1));
  return HCURSOR();
}

// Sets the pointer's shape and returns the previous one; 0 hides the pointer.
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  State& s = state();
  HCURSOR old = s.cursor;
  s.cursor = cursor;
  update_pointer(s);
  return old;
}

// The pointer's present shape (0 when hidden by SetCursor).
HCURSOR WINAPI GetCursor(void) {
  return state().cursor;
}

// The pointer's position in screen coordinates.
void WINAPI GetCursorPos(LPPOINT point) {
  if (!point) return;
  State& s = state();
  point->x = static_cast<int16_t>(s.cursor_pos.x);
  point->y = static_cast<int16_t>(s.cursor_pos.y);
}

// Moves the pointer, kept within the screen (0..width−1, 0..height−1), and the real one with it.
void WINAPI SetCursorPos(int x, int y) {
  State& s = state();
  Size screen = s.platform.backend.display->screen_size();
  x = std::clamp(x, 0, std::max(screen.width - 1, 0));
  y = std::clamp(y, 0, std::max(screen.height - 1, 0));
  s.cursor_pos = {x, y};
  s.platform.backend.display->warp_pointer(s.cursor_pos);
}

// Counts the pointer shown (TRUE) or hidden (FALSE); it shows while the count is 0 or more.
// Returns the new count.
int WINAPI ShowCursor(BOOL show) {
  State& s = state();
  s.show_count += show ? 1 : -1;
  update_pointer(s);
  return s.show_count;
}
