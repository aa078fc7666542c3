// DefWindowProc: the default answer to every message, as Windows 3.1 gives it for what the platform
// and the module need.

#include <cstring>

#include "platform/api/gdi.h"
#include "platform/user/far_pointer.h"
#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

// Close (SC_CLOSE, Alt+F4) does nothing while the system menu's Close item is greyed or the class
// has CS_NOCLOSE.
bool close_allowed(State& s, const Window& w) {
  if (w.window_class->style & CS_NOCLOSE) return false;
  return (system_command_state(s, w, SC_CLOSE) & (MF_GRAYED | MF_DISABLED)) == 0;
}

// SC_NEXTWINDOW / SC_PREVWINDOW: the next visible, enabled top-level window below (or the bottom
// one above) becomes active.
void switch_window(State& s, HWND from, bool next) {
  std::vector<HWND> order;
  for (auto it = s.top_levels.rbegin(); it != s.top_levels.rend(); ++it) {
    Window* w = find_window(s, *it);
    if (w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) order.push_back(*it);
  }
  if (order.size() < 2) return;
  HWND pick = next ? order[1] : order.back();
  if (next) send_to_bottom(s, from);
  activate_window(s, pick, WA_ACTIVE);
}

enum class MoveBy { Pointer, Keyboard };
void move_window(State& s, HWND window, MoveBy by, Point start);

Point point_of(LPARAM lParam) {
  return {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

LRESULT system_command(State& s, Window& w, WPARAM command, LPARAM lParam) {
  switch (command & 0xFFF0) {
    case SC_MOUSEMENU:  // a press on the box
      track_system_menu(s, w.handle, MenuOpenedBy::Mouse, point_of(lParam));
      return 0;
    case SC_KEYMENU:  // Alt+Space (Alt with a letter means a menu bar, which no window here has)
      if (lParam == ' ') track_system_menu(s, w.handle, MenuOpenedBy::Keyboard, s.cursor_pos);
      return 0;
    case SC_MOVE:
      move_window(s, w.handle, MoveBy::Keyboard, s.cursor_pos);
      return 0;
    case SC_CLOSE:
      if (close_allowed(s, w)) send(s, w.handle, WM_CLOSE, 0, 0);
      return 0;
    case SC_NEXTWINDOW:
      switch_window(s, w.handle, true);
      return 0;
    case SC_PREVWINDOW:
      switch_window(s, w.handle, false);
      return 0;
    default:
      return 0;  // no task list, no sizing, no minimized windows
  }
}

LRESULT set_cursor(State& s, Window& w, WPARAM wParam, LPARAM lParam) {
  // The parent decides first, as in Windows.
  if (is_child(w) && w.parent && send(s, w.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  const int hit = static_cast<int16_t>(LOWORD(lParam));
  const UINT mouse = HIWORD(lParam);
  // A press where nothing may be pressed (a disabled window) beeps.
  if (hit == HTERROR && (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)) {
    MessageBeep(0);
    return FALSE;
  }
  if (hit == HTCLIENT) {
    if (w.window_class->cursor) {
      SetCursor(w.window_class->cursor);
      return TRUE;
    }
    return FALSE;
  }
  if (hit != HTERROR && hit != HTNOWHERE) SetCursor(arrow_cursor());
  return FALSE;
}

// Moves a top-level window in a loop of its own, as Windows' move loop does: by the pointer (a press
// on the caption at `start`, screen coordinates: the window follows the pointer until the button is
// released) or by the keyboard (SC_MOVE: each arrow moves it 8 pixels, Enter or a press ends); Esc
// puts it back. Other messages go on being dispatched; keys, while the keyboard moves, do not.
void move_window(State& s, HWND window, MoveBy by, Point start) {
  Window* w = find_window(s, window);
  if (!w || is_child(*w)) return;
  const Rect from = w->rect;
  Point moved{0, 0};
  SetCapture(window);
  MSG m;
  for (;;) {
    if (!GetMessage(&m, HWND(), 0, 0)) {
      PostQuitMessage(m.wParam);
      break;
    }
    if (!(w = find_window(s, window)) || s.capture != window) break;
    if (m.message == WM_LBUTTONDOWN || (by == MoveBy::Pointer && m.message == WM_LBUTTONUP)) break;
    const bool key_down = m.message == WM_KEYDOWN || (by == MoveBy::Keyboard && m.message == WM_SYSKEYDOWN);
    if (key_down && m.wParam == VK_ESCAPE) {
      set_window_rect(s, *w, from);
      break;
    }
    if (by == MoveBy::Keyboard && m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
      if (!key_down) continue;
      if (m.wParam == VK_RETURN) break;
      if (m.wParam == VK_LEFT) moved.x -= 8;
      if (m.wParam == VK_RIGHT) moved.x += 8;
      if (m.wParam == VK_UP) moved.y -= 8;
      if (m.wParam == VK_DOWN) moved.y += 8;
      set_window_rect(s, *w, from.offset(moved.x, moved.y));
      continue;
    }
    if (by == MoveBy::Pointer && m.message == WM_MOUSEMOVE && m.hwnd == window) {
      set_window_rect(s, *w, from.offset(m.pt.x - start.x, m.pt.y - start.y));
      continue;
    }
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  if (s.capture == window) ReleaseCapture();
}

LRESULT erase_background(State& s, Window& w, WPARAM wParam) {
  HBRUSH brush = w.window_class->background;
  if (!brush) return 0;
  HDC dc(wParam);
  Rect c = client_in_window(w);
  RECT r{0, 0, static_cast<int16_t>(c.width()), static_cast<int16_t>(c.height())};
  FillRect(dc, &r, brush);
  return 1;
}

}  // namespace

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// The default window procedure: keeps the text, draws the non-client area and the caption's active
// state, erases with the class brush, sets the class cursor (beeps for a press on a disabled window),
// destroys on WM_CLOSE, turns SC_CLOSE into WM_CLOSE (unless Close is greyed) and Alt+F4 into
// SC_CLOSE for the top-level window, opens the system menu for a press on its box or Alt+Space
// (a double click on the box is SC_CLOSE), and moves the window by its caption or by SC_MOVE.
LRESULT WINAPI DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_NCCALCSIZE:
      return 0;
    case WM_NCDESTROY:
      return 0;
    case WM_NCPAINT:
      draw_non_client(s, *w);
      return 0;
    case WM_NCACTIVATE:
      w->caption_active = wParam != FALSE;
      if (non_client_of(*w).has_caption && really_visible(s, *w)) draw_non_client(s, *w);
      return TRUE;
    case WM_NCHITTEST:
      return hit_test(s, *w, {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
    case WM_SETTEXT: {
      const char* text = static_cast<const char*>(lent_pointer(lParam));
      w->text = text ? text : "";
      if (!is_child(*w)) s.windows_changed = true;
      if (non_client_of(*w).has_caption && really_visible(s, *w)) draw_non_client(s, *w);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* out = static_cast<char*>(lent_pointer(lParam));
      if (!out || wParam == 0) return 0;
      size_t n = std::min<size_t>(w->text.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(out, w->text.data(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return erase_background(s, *w, wParam);
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      return system_command(s, *w, wParam, lParam);
    case WM_SYSKEYDOWN:
      // Alt+F4: the context bit says Alt was held.
      if (wParam == VK_F4 && (static_cast<uint32_t>(lParam) & (1u << 29))) {
        Window* top = top_level_of(s, *w);
        send(s, top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt+Space opens the system menu of the top-level window: a child passes it to its parent.
      if (wParam == ' ' && (static_cast<uint32_t>(lParam) & (1u << 29))) {
        if (is_child(*w) && w->parent) return send(s, w->parent, message, wParam, lParam);
        send(s, window, WM_SYSCOMMAND, SC_KEYMENU, ' ');
      }
      return 0;
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION) move_window(s, window, MoveBy::Pointer, point_of(lParam));
      if (wParam == HTSYSMENU) send(s, window, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lParam);
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTSYSMENU) send(s, window, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    case WM_SETCURSOR:
      return set_cursor(s, *w, wParam, lParam);
    case WM_MOUSEACTIVATE: {
      if (is_child(*w) && w->parent) {
        LRESULT r = send(s, w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) set_focus(s, window);
      return 0;
    case WM_CTLCOLOR: {
      HDC dc(wParam);
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkColor(dc, RGB(255, 255, 255));
      return static_cast<LRESULT>(HGDIOBJ(GetStockObject(WHITE_BRUSH)).value);
    }
    case WM_CANCELMODE:
      if (s.capture == window) s.capture = 0;
      return 0;
    default:
      return 0;
  }
}
