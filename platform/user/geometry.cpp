// Where windows lie: on the screen, on their top-level window's surface, under a point.

#include "platform/user/window_manager_internal.h"

namespace platform::user {

// Gives null for the desktop as well as for unknown handles, so the walks up the parents below end
// there.
Window* find_window(State& s, HWND window) {
  Window* w = s.windows.get(window.value);
  return (w && window != s.desktop) ? w : nullptr;
}

// Never gives null: cur starts at `w` and is replaced only by a window that was found. A child
// whose parent is gone counts as its own top level. The limit of 256 ends the walk should the
// parent links form a ring.
Window* top_level_of(State& s, Window& w) {
  Window* cur = &w;
  for (int depth = 0; cur && is_child(*cur) && depth < 256; ++depth) {
    Window* up = find_window(s, cur->parent);
    if (!up) break;
    cur = up;
  }
  return cur;
}

// A child is visible only if each window up to its top level has WS_VISIBLE. A missing parent ends
// the walk and counts as visible, while a chain beyond the limit counts as hidden.
bool really_visible(State& s, const Window& w) {
  const Window* cur = &w;
  for (int depth = 0; cur && depth < 256; ++depth) {
    if (!(cur->style & WS_VISIBLE)) return false;
    if (!is_child(*cur)) return true;
    cur = find_window(s, cur->parent);
  }
  return cur == nullptr;
}

// The same walk for WS_DISABLED: one disabled ancestor disables everything inside it. Here a chain
// beyond the limit counts as enabled.
bool really_enabled(State& s, const Window& w) {
  const Window* cur = &w;
  for (int depth = 0; cur && depth < 256; ++depth) {
    if (cur->style & WS_DISABLED) return false;
    if (!is_child(*cur)) return true;
    cur = find_window(s, cur->parent);
  }
  return true;
}

// A window is within itself. Only child links are followed, so a top-level window is not within
// its owner.
bool is_within(State& s, HWND w, HWND ancestor) {
  if (!ancestor) return false;
  for (int depth = 0; w && depth < 256; ++depth) {
    if (w == ancestor) return true;
    Window* cur = find_window(s, w);
    if (!cur || !is_child(*cur)) return false;
    w = cur->parent;
  }
  return false;
}

// A top-level window starts its surface at 0,0, and a child's rect is relative to its parent's
// client area. With a top-level client area at 4,23 in its window and a child at 10,5, the child
// starts at 14,28.
Point window_origin_on_surface(State& s, const Window& w) {
  if (!is_child(w)) return {0, 0};
  Window* parent = find_window(s, w.parent);
  if (!parent) return {w.rect.left, w.rect.top};
  Point p = window_origin_on_surface(s, *parent);
  Rect client = client_in_window(*parent);
  return {p.x + client.left + w.rect.left, p.y + client.top + w.rect.top};
}

Point window_origin_on_screen(State& s, const Window& w) {
  Window* top = top_level_of(s, const_cast<Window&>(w));
  Point p = window_origin_on_surface(s, w);
  return {p.x + top->rect.left, p.y + top->rect.top};
}

Point client_origin_on_screen(State& s, const Window& w) {
  Point p = window_origin_on_screen(s, w);
  Rect client = client_in_window(w);
  return {p.x + client.left, p.y + client.top};
}

Rect window_rect_on_screen(State& s, const Window& w) {
  Point p = window_origin_on_screen(s, w);
  return {p.x, p.y, p.x + w.rect.width(), p.y + w.rect.height()};
}

namespace {

// The area of the surface that the ancestors of `w` let it draw on (their client areas).
Rect ancestors_clip(State& s, const Window& w, Rect area) {
  // Starts with the parent: `w`'s own client area is not applied, which lets
  // window_clip_on_surface keep the frame. Each client rectangle is relative to its window and has
  // to be moved to the surface before it is intersected.
  const Window* cur = &w;
  for (int depth = 0; is_child(*cur) && depth < 256; ++depth) {
    Window* parent = find_window(s, cur->parent);
    if (!parent) break;
    Point p = window_origin_on_surface(s, *parent);
    Rect client = client_in_window(*parent).offset(p.x, p.y);
    area = area.intersect(client);
    cur = parent;
  }
  return area;
}

}  // namespace

namespace {

// A hidden window that draws straight into the screen draws nothing, as in Windows: it repaints
// when shown.
bool drawing_hidden_on_screen(State& s, const Window& w) {
  Window* top = top_level_of(s, const_cast<Window&>(w));
  return top && top->handle == s.screen_window && !(top->style & WS_VISIBLE);
}

}  // namespace

// A child yields an empty area when it or an ancestor is hidden. A hidden top-level window keeps
// its area unless it is the one that draws on the screen.
Rect client_clip_on_surface(State& s, const Window& w) {
  if (is_child(w) && !really_visible(s, w)) return {};
  if (drawing_hidden_on_screen(s, w)) return {};
  Point p = window_origin_on_surface(s, w);
  return ancestors_clip(s, w, client_in_window(w).offset(p.x, p.y));
}

Rect window_clip_on_surface(State& s, const Window& w) {
  if (is_child(w) && !really_visible(s, w)) return {};
  if (drawing_hidden_on_screen(s, w)) return {};
  Point p = window_origin_on_surface(s, w);
  return ancestors_clip(s, w, Rect{0, 0, w.rect.width(), w.rect.height()}.offset(p.x, p.y));
}

namespace {

HWND child_at(State& s, const Window& parent, Point screen);

// The window under `screen`, which lies within `w`: the deepest visible, enabled child when the point
// is in `w`'s client area and on one, else `w` itself.
HWND deepest_at(State& s, const Window& w, Point screen) {
  Point client = client_origin_on_screen(s, w);
  Rect client_rect = client_in_window(w);
  Rect on_screen{client.x, client.y, client.x + client_rect.width(), client.y + client_rect.height()};
  // Over the frame or caption the children are not asked, so the window itself is hit.
  if (on_screen.contains(screen))
    if (HWND c = child_at(s, w, screen)) return c;
  return w.handle;
}

HWND child_at(State& s, const Window& parent, Point screen) {
  // The first match wins, so this list is read front to back, while window_at reads top_levels
  // from its end. Hidden and disabled children are skipped, and the point falls through to a later
  // sibling or the parent.
  for (HWND h : parent.children) {
    Window* c = find_window(s, h);
    if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
    if (window_rect_on_screen(s, *c).contains(screen)) return deepest_at(s, *c, screen);
  }
  return 0;
}

}  // namespace

HWND window_at(State& s, Point screen) {
  for (auto it = s.top_levels.rbegin(); it != s.top_levels.rend(); ++it) {
    Window* w = find_window(s, *it);
    // Unlike a child, a disabled top-level window is still found.
    if (w && (w->style & WS_VISIBLE) && w->rect.contains(screen)) return deepest_at(s, *w, screen);
  }
  return 0;
}

int hit_test(State& s, const Window& w, Point screen) {
  Rect r = window_rect_on_screen(s, w);
  if (!r.contains(screen)) return HTNOWHERE;
  Point p{screen.x - r.left, screen.y - r.top};
  if (client_in_window(w).contains(p)) return HTCLIENT;
  NonClient nc = non_client_of(w);
  if (nc.has_caption) {
    int side = nc.border + nc.frame;
    // The bar lies inside the frame and leaves out the caption's last row. With a border of 1,
    // frame of 3, caption of 20 and width of 200 it spans x 4 to 196 and y 4 to 23, and the system
    // menu box takes x below 23.
    Rect bar{side, side, w.rect.width() - side, side + nc.caption - 1};
    if (bar.contains(p)) {
      int box = nc.caption - 1;
      if (nc.has_system_menu && p.x < side + box) return HTSYSMENU;
      return HTCAPTION;
    }
  }
  return HTBORDER;
}

}  // namespace platform::user
