// Painting: update areas, WM_PAINT's order, BeginPaint/EndPaint with the class brush's erase,
// window DCs on the top-level surfaces, and the DCs' upkeep as windows move.

#include <cstring>

#include "platform/gdi/surface_dc.h"
#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

Rect client_size(const Window& w) {
  Rect c = client_in_window(w);
  return {0, 0, c.width(), c.height()};
}

Surface* surface_of(State& s, Window& w) {
  return top_level_of(s, w)->surface.get();
}

Point client_origin_on_surface(State& s, const Window& w) {
  Point p = window_origin_on_surface(s, w);
  Rect c = client_in_window(w);
  return {p.x + c.left, p.y + c.top};
}

// Origin and clip of a DC of `kind` on `w`.
void dc_geometry(State& s, Window& w, const WindowDc& d, Point& origin, Rect& clip) {
  if (d.kind == DcKind::Window) {
    origin = window_origin_on_surface(s, w);
    clip = window_clip_on_surface(s, w);
    return;
  }
  origin = client_origin_on_surface(s, w);
  clip = client_clip_on_surface(s, w);
  if (d.kind == DcKind::Paint) clip = clip.intersect(d.paint_clip.offset(origin.x, origin.y));
}

HWND find_paint(State& s, HWND handle, HWND filter, bool inside_filter) {
  Window* w = find_window(s, handle);
  if (!w || !(w->style & WS_VISIBLE)) return 0;
  inside_filter = inside_filter || !filter || handle == filter;
  if (inside_filter && needs_paint(*w)) return handle;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if (HWND found = find_paint(s, *it, filter, inside_filter)) return found;
  return 0;
}

}  // namespace

void invalidate(State& s, Window& w, const Rect* area, bool erase) {
  if (!really_visible(s, w) && is_child(w)) return;
  Rect whole = client_size(w);
  Rect a = area ? area->intersect(whole) : whole;
  if (a.empty()) return;
  w.update = w.update.unite(a);
  if (erase) w.erase_pending = true;
  // Without clipping of children, the parent paints over them: they paint again after it.
  for (HWND h : w.children) {
    Window* c = find_window(s, h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    Rect hit = c->rect.intersect(a);
    if (hit.empty()) continue;
    c->nc_pending = c->nc_pending || non_client_of(*c).border > 0;
    Rect ci = client_in_window(*c);
    Rect local = hit.offset(-c->rect.left - ci.left, -c->rect.top - ci.top);
    invalidate(s, *c, &local, true);
  }
}

void invalidate_all(State& s, Window& w) {
  NonClient nc = non_client_of(w);
  if (nc.border || nc.frame || nc.caption) w.nc_pending = true;
  invalidate(s, w, nullptr, true);
}

bool needs_paint(const Window& w) {
  return !w.update.empty() || w.nc_pending;
}

HWND window_to_paint(State& s, HWND filter) {
  for (auto it = s.top_levels.rbegin(); it != s.top_levels.rend(); ++it)
    if (HWND found = find_paint(s, *it, filter, false)) return found;
  return 0;
}

void retarget_dcs(State& s, Window& w) {
  Surface* surface = surface_of(s, w);
  for (WindowDc& d : s.dcs) {
    if (d.window != w.handle) continue;
    Point origin;
    Rect clip;
    dc_geometry(s, w, d, origin, clip);
    gdi::retarget_surface_dc(d.dc, surface, origin, clip);
  }
  for (HWND h : w.children)
    if (Window* c = find_window(s, h)) retarget_dcs(s, *c);
}

void release_dcs_of(State& s, HWND window) {
  std::erase_if(s.dcs, [&](const WindowDc& d) {
    if (d.window != window) return false;
    gdi::release_surface_dc(d.dc);
    return true;
  });
}

HDC make_window_dc(State& s, Window& w, DcKind kind, const Rect& paint_clip) {
  WindowDc d;
  d.window = w.handle;
  d.kind = kind;
  d.paint_clip = paint_clip;
  Point origin;
  Rect clip;
  dc_geometry(s, w, d, origin, clip);
  d.dc = gdi::create_surface_dc(surface_of(s, w), origin, clip);
  if (!d.dc) return HDC();
  s.dcs.push_back(d);
  return d.dc;
}

void release_window_dc(State& s, HDC dc) {
  for (auto it = s.dcs.begin(); it != s.dcs.end(); ++it) {
    if (it->dc == dc) {
      gdi::release_surface_dc(dc);
      s.dcs.erase(it);
      return;
    }
  }
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

namespace {

Rect from_api(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

// Adds a client rectangle (null: the whole client area) to the window's update area, to be painted
// by the next WM_PAINT; `erase` makes BeginPaint send WM_ERASEBKGND first.
void WINAPI InvalidateRect(HWND window, LPCRECT rect, BOOL erase) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w) return;
  if (rect) {
    Rect r = from_api(*rect);
    invalidate(s, *w, &r, erase != FALSE);
  } else {
    invalidate(s, *w, nullptr, erase != FALSE);
  }
}

// Removes a client rectangle (null: all) from the update area. The update area is kept as one
// rectangle: a rectangle that covers it validates it, a band across it trims it, anything else
// leaves it to be painted whole.
void WINAPI ValidateRect(HWND window, LPCRECT rect) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w) return;
  if (!rect) {
    w->update = {};
    w->erase_pending = false;
    return;
  }
  Rect r = from_api(*rect);
  Rect& u = w->update;
  if (u.intersect(r) == u) {
    u = {};
    w->erase_pending = false;
    return;
  }
  // A band across the whole width or height trims that edge off.
  if (r.left <= u.left && r.right >= u.right) {
    if (r.top <= u.top && r.bottom > u.top)
      u.top = r.bottom;
    else if (r.bottom >= u.bottom && r.top < u.bottom)
      u.bottom = r.top;
  } else if (r.top <= u.top && r.bottom >= u.bottom) {
    if (r.left <= u.left && r.right > u.left)
      u.left = r.right;
    else if (r.right >= u.right && r.left < u.right)
      u.right = r.left;
  }
}

// Sends WM_PAINT at once when the window has something to paint, without going through the queue.
void WINAPI UpdateWindow(HWND window) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w || !really_visible(s, *w)) return;
  std::vector<HWND> order{window};
  for (size_t i = 0; i < order.size(); ++i)
    if (Window* c = find_window(s, order[i]))
      for (auto it = c->children.rbegin(); it != c->children.rend(); ++it) order.push_back(*it);
  for (HWND h : order) {
    Window* c = find_window(s, h);
    if (!c || !needs_paint(*c)) continue;
    c->paint_began = false;
    send(s, h, WM_PAINT, 0, 0);
    if ((c = find_window(s, h)) && !c->paint_began) {
      c->update = {};
      c->erase_pending = false;
      c->nc_pending = false;
    }
  }
}

// Starts painting: draws the non-client area if it waits, hands out a DC clipped to the update area,
// sends WM_ERASEBKGND when the update asks for it (fErase stays set when the procedure did not
// erase), and validates the window.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w || !paint) return HDC();
  *paint = PAINTSTRUCT{};
  w->paint_began = true;
  if (w->nc_pending) {
    w->nc_pending = false;
    send(s, window, WM_NCPAINT, 1, 0);
    if (!(w = find_window(s, window))) return HDC();
  }
  Rect update = w->update;
  const bool erase = w->erase_pending;
  w->update = {};
  w->erase_pending = false;
  HDC dc = make_window_dc(s, *w, DcKind::Paint, update);
  paint->hdc = dc;
  paint->rcPaint = {static_cast<int16_t>(update.left), static_cast<int16_t>(update.top),
                    static_cast<int16_t>(update.right), static_cast<int16_t>(update.bottom)};
  if (erase && dc) paint->fErase = send(s, window, WM_ERASEBKGND, dc.value, 0) ? FALSE : TRUE;
  return dc;
}

// Ends painting: releases BeginPaint's DC.
void WINAPI EndPaint(HWND window, const PAINTSTRUCT FAR* paint) {
  if (!paint || !paint->hdc) return;
  release_window_dc(state(), paint->hdc);
}

// A DC on the window's client area, clipped to what of it its ancestors show; GetDC(0) draws on the
// screen. A CS_OWNDC window gets the same DC every time.
HDC WINAPI GetDC(HWND window) {
  State& s = state();
  if (!window) {
    Surface& screen = screen_surface(s);
    HDC dc = gdi::create_surface_dc(&screen, {0, 0}, screen.bounds());
    if (dc) s.dcs.push_back({0, dc, DcKind::Client, {}});
    return dc;
  }
  Window* w = find_window(s, window);
  if (!w) return HDC();
  if (w->window_class->style & CS_OWNDC)
    for (const WindowDc& d : s.dcs)
      if (d.window == window && d.kind == DcKind::Client) return d.dc;
  return make_window_dc(s, *w, DcKind::Client, {});
}

// Releases a DC that GetDC gave for this window; 1 when released (a CS_OWNDC DC stays).
int WINAPI ReleaseDC(HWND window, HDC dc) {
  State& s = state();
  for (const WindowDc& d : s.dcs) {
    if (d.dc != dc || d.window != window || d.kind != DcKind::Client) continue;
    Window* w = find_window(s, window);
    if (w && (w->window_class->style & CS_OWNDC)) return 1;
    release_window_dc(s, dc);
    return 1;
  }
  return 0;
}
