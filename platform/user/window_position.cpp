// Where windows are: showing and hiding, moving and sizing, the z-order, and coordinates.

#include <cstring>

#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

RECT to_api(const Rect& r) {
  return {static_cast<int16_t>(r.left), static_cast<int16_t>(r.top), static_cast<int16_t>(r.right),
          static_cast<int16_t>(r.bottom)};
}

// The desktop window's rectangle, window and client alike: the whole screen. False for any other window.
bool desktop_rect(State& s, HWND window, LPRECT rect) {
  if (window != s.desktop || !s.desktop) return false;
  Size screen = s.platform.backend.display->screen_size();
  *rect = to_api({0, 0, screen.width, screen.height});
  return true;
}

// The surface keeps what it showed where the new size still covers it.
void resize_surface(Surface& surface, int32_t width, int32_t height) {
  Surface old = std::move(surface);
  size_surface(surface, width, height);
  surface.listener = old.listener;
  int32_t w = std::min(old.width, surface.width), h = std::min(old.height, surface.height);
  for (int32_t y = 0; y < h; ++y) std::memcpy(surface.row(y), old.row(y), static_cast<size_t>(w) * 4);
}

}  // namespace

void show_window(State& s, Window& w, bool activate) {
  HWND handle = w.handle;
  if (!(w.style & WS_VISIBLE)) {
    send(s, handle, WM_SHOWWINDOW, TRUE, 0);
    Window* cur = find_window(s, handle);
    if (!cur) return;
    cur->style |= WS_VISIBLE;
    retarget_dcs(s, *cur);
    invalidate_all(s, *cur);
    if (!is_child(*cur)) {
      window_layout_changed(s, *cur);
      s.windows_changed = true;
    }
    s.cursor_check_pending = true;
  }
  Window* cur = find_window(s, handle);
  if (cur && activate && !is_child(*cur)) activate_window(s, handle, WA_ACTIVE);
}

void hide_window(State& s, Window& w) {
  HWND handle = w.handle;
  if (!(w.style & WS_VISIBLE)) return;
  send(s, handle, WM_SHOWWINDOW, FALSE, 0);
  Window* cur = find_window(s, handle);
  if (!cur || !(cur->style & WS_VISIBLE)) return;
  cur->style &= ~WS_VISIBLE;
  retarget_dcs(s, *cur);
  s.cursor_check_pending = true;
  if (is_child(*cur)) {
    if (Window* p = find_window(s, cur->parent)) {
      Rect area = cur->rect;
      invalidate(s, *p, &area, true);
    }
    if (is_within(s, s.focus, handle)) set_focus(s, cur->parent);
  } else {
    window_layout_changed(s, *cur);
    expose_screen_window(s, *cur, cur->rect);
    s.windows_changed = true;
    if (s.active == handle) activate_another(s, handle);
  }
}

void set_window_rect(State& s, Window& w, const Rect& rect) {
  if (w.rect == rect) return;
  HWND handle = w.handle;
  const Rect old = w.rect;
  const bool sized = old.width() != rect.width() || old.height() != rect.height();
  const bool moved = old.left != rect.left || old.top != rect.top;
  if (is_child(w)) {
    if (Window* p = find_window(s, w.parent); p && (w.style & WS_VISIBLE)) invalidate(s, *p, &old, true);
    w.rect = rect;
    retarget_dcs(s, w);
    if (w.style & WS_VISIBLE) invalidate_all(s, w);
  } else {
    if (w.style & WS_VISIBLE) {
      window_layout_changed(s, w);
      if (rect.intersect(old) != old) expose_screen_window(s, w, old);
    }
    w.rect = rect;
    if (s.screen_window == handle || rect == screen_surface(s).bounds())
      place_surface(s, w);
    else if (sized)
      resize_surface(*w.surface, rect.width(), rect.height());
    retarget_dcs(s, w);
    if (sized) invalidate_all(s, w);
    if (w.style & WS_VISIBLE) window_layout_changed(s, w);
    s.windows_changed = true;
  }
  s.cursor_check_pending = true;
  Window* cur = find_window(s, handle);
  Rect client = cur ? client_in_window(*cur) : Rect{};
  if (cur && sized) send(s, handle, WM_SIZE, 0, MAKELPARAM(client.width(), client.height()));
  cur = find_window(s, handle);
  if (cur && moved) {
    Point origin = is_child(*cur) ? Point{cur->rect.left + client.left, cur->rect.top + client.top}
                                  : client_origin_on_screen(s, *cur);
    send(s, handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  }
}

// As a full-screen window follows a change of display mode on Windows: it keeps covering the screen
// (WM_SIZE tells it the new size), and what was not shown before is composed now.
void screen_resized(State& s, Size before) {
  const Size after = s.platform.backend.display->screen_size();
  const std::vector<HWND> tops = s.top_levels;
  for (HWND h : tops) {
    Window* w = find_window(s, h);
    if (!w) continue;
    const Rect r = w->rect;
    if (r.left <= 0 && r.top <= 0 && r.right >= before.width && r.bottom >= before.height)
      set_window_rect(
          s, *w,
          {r.left, r.top, r.right + after.width - before.width, r.bottom + after.height - before.height});
  }
  add_dirty(s, {0, 0, after.width, after.height});
  s.windows_changed = true;
  s.cursor_check_pending = true;
}

void window_moved_outside(State& s, HWND window, Point top_left) {
  Window* w = find_window(s, window);
  if (!w || is_child(*w)) return;
  set_window_rect(s, *w, w->rect.offset(top_left.x - w->rect.left, top_left.y - w->rect.top));
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// Shows, hides or activates a window as the command says; returns whether it was visible before.
// SW_SHOWNA / SW_SHOWNOACTIVATE show without activating; SW_MINIMIZE hides (there are no icons).
BOOL WINAPI ShowWindow(HWND window, int command) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w) return FALSE;
  const BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  switch (command) {
    case SW_HIDE:
    case SW_MINIMIZE:
      hide_window(s, *w);
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWMINNOACTIVE:
      show_window(s, *w, false);
      break;
    default:
      show_window(s, *w, true);
      break;
  }
  return was;
}

// The window's rectangle in screen coordinates (the desktop: the screen).
void WINAPI GetWindowRect(HWND window, LPRECT rect) {
  if (!rect) return;
  State& s = state();
  *rect = {};
  if (desktop_rect(s, window, rect)) return;
  if (Window* w = find_window(s, window)) *rect = to_api(window_rect_on_screen(s, *w));
}

// The client area's size as a rectangle at (0, 0): the window less its caption, border and frame.
void WINAPI GetClientRect(HWND window, LPRECT rect) {
  if (!rect) return;
  State& s = state();
  *rect = {};
  if (desktop_rect(s, window, rect)) return;
  if (Window* w = find_window(s, window)) {
    Rect c = client_in_window(*w);
    *rect = to_api({0, 0, c.width(), c.height()});
  }
}

// Moves and sizes a window (a child in its parent's client coordinates) without touching the
// z-order or the activation; WM_SIZE and WM_MOVE follow a change.
void WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w) return;
  set_window_rect(s, *w, {x, y, x + std::max(width, 0), y + std::max(height, 0)});
}

// Moves, sizes, shows, hides and restacks a window in one call, as the SWP_ flags say.
// HWND_TOPMOST / HWND_NOTOPMOST set and clear WS_EX_TOPMOST.
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w) return FALSE;
  HWND handle = window;
  Rect r = w->rect;
  if (!(flags & SWP_NOMOVE)) r = r.offset(x - r.left, y - r.top);
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + std::max(cx, 0);
    r.bottom = r.top + std::max(cy, 0);
  }
  set_window_rect(s, *w, r);
  if (!(w = find_window(s, handle))) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    if (is_child(*w)) {
      if (Window* p = find_window(s, w->parent)) {
        std::erase(p->children, handle);
        if (insertAfter == HWND_BOTTOM) {
          p->children.push_back(handle);
        } else {
          auto at = std::find(p->children.begin(), p->children.end(), insertAfter);
          p->children.insert(at == p->children.end() ? p->children.begin() : at + 1, handle);
        }
        invalidate_all(s, *w);
      }
    } else if (insertAfter == HWND_BOTTOM) {
      send_to_bottom(s, handle);
    } else {
      if (insertAfter == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) w->ex_style &= ~WS_EX_TOPMOST;
      bring_to_top(s, handle);
    }
  }
  if (flags & SWP_HIDEWINDOW) hide_window(s, *w);
  if (!(w = find_window(s, handle))) return FALSE;
  if (flags & SWP_SHOWWINDOW) show_window(s, *w, false);
  if (!(w = find_window(s, handle))) return FALSE;
  if (!(flags & SWP_NOACTIVATE) && !is_child(*w) && (w->style & WS_VISIBLE))
    activate_window(s, handle, WA_ACTIVE);
  return TRUE;
}

// Turns a point in the window's client coordinates into screen coordinates.
void WINAPI ClientToScreen(HWND window, LPPOINT point) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w || !point) return;
  Point o = client_origin_on_screen(s, *w);
  point->x = static_cast<int16_t>(point->x + o.x);
  point->y = static_cast<int16_t>(point->y + o.y);
}

// Turns a screen point into the window's client coordinates.
void WINAPI ScreenToClient(HWND window, LPPOINT point) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w || !point) return;
  Point o = client_origin_on_screen(s, *w);
  point->x = static_cast<int16_t>(point->x - o.x);
  point->y = static_cast<int16_t>(point->y - o.y);
}

// The deepest visible window under a screen point, passing over hidden and disabled children; the
// desktop window over bare desktop.
HWND WINAPI WindowFromPoint(POINT point) {
  State& s = state();
  HWND h = window_at(s, {point.x, point.y});
  return HWND(h ? h : s.desktop);
}
