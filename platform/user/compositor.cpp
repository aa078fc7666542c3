// The compositor: the screen areas that drawing or window changes made dirty are composed from the
// visible top-level surfaces, bottom to top, and presented when the queue runs empty. Only what
// changed is composed and presented.
//
// There is one full-screen buffer: the screen (the display's own memory when it offers it). The
// top-level window that covers exactly the screen (the saver's) draws straight into it; smaller
// windows keep surfaces of their own and are composed over it. Where such a window goes away, the
// window below repaints, as in Windows: its update area grows there, and its WM_ERASEBKGND and
// WM_PAINT draw it again.

#include <cstring>
#include <new>

#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

constexpr size_t kMaxDirty = 16;

void sync_windows(State& s) {
  std::vector<backend::TopLevel> list;
  Size screen = s.platform.backend.display->screen_size();
  for (HWND h : s.top_levels) {
    Window* w = find_window(s, h);
    if (!w) continue;
    backend::TopLevel t;
    t.id = h.value;
    t.rect = w->rect;
    t.title = w->text;
    const bool covers = w->rect.left <= 0 && w->rect.top <= 0 && w->rect.right >= screen.width &&
                        w->rect.bottom >= screen.height;
    if ((w->style & WS_POPUP) && (w->ex_style & WS_EX_TOPMOST) && covers)
      t.kind = backend::TopLevelKind::Fullscreen;
    else if (w->window_class->system && w->window_class->name == kMenuClass)
      t.kind = backend::TopLevelKind::Menu;
    else if ((w->style & WS_CAPTION) == WS_CAPTION)
      t.kind = backend::TopLevelKind::Dialog;
    else
      t.kind = backend::TopLevelKind::Popup;
    t.visible = (w->style & WS_VISIBLE) != 0;
    t.active = s.active == h;
    t.owner = w->owner.value;
    list.push_back(std::move(t));
  }
  s.platform.backend.display->sync_windows(list);
}

// The window under the pointer chooses the pointer's shape after the windows changed under it. When
// another window has come under the pointer (one shown, moved, raised, or one on top gone), the
// pointer "moves" where it stands, as in Windows: that window gets WM_SETCURSOR and WM_MOUSEMOVE
// through the input queue, like any movement.
void check_cursor(State& s) {
  if (!s.capture) {
    const HWND under = window_at(s, s.cursor_pos);
    if (under != s.pointer_window) {
      s.pointer_window = under;
      const bool move_queued = std::any_of(s.input.begin(), s.input.end(), [](const QueuedInput& q) {
        return q.event.kind == backend::EventKind::PointerMove;
      });
      if (under && !move_queued) {
        QueuedInput q;
        q.event.kind = backend::EventKind::PointerMove;
        q.event.pos = s.cursor_pos;
        q.pos = s.cursor_pos;
        q.time = s.platform.backend.input->now();
        s.input.push_back(q);
      }
      return;
    }
  }
  HWND h = s.capture ? s.capture : window_at(s, s.cursor_pos);
  Window* w = find_window(s, h);
  if (!w || !really_enabled(s, *w)) return;
  int hit = s.capture ? HTCLIENT : hit_test(s, *w, s.cursor_pos);
  send(s, h, WM_SETCURSOR, h.value, MAKELPARAM(hit, WM_MOUSEMOVE));
}

// The holder's surface views `screen`.
void view_screen(Window& w, Surface& screen) {
  DamageListener* listener = w.surface->listener;
  *w.surface = Surface::view(screen.row(0), screen.width, screen.height, screen.stride());
  w.surface->listener = listener;
}

bool views(const Surface& view, const Surface& screen) {
  return view.width == screen.width && view.height == screen.height && view.stride() == screen.stride() &&
         (view.width == 0 || view.height == 0 || view.row(0) == screen.row(0));
}

// The window gives the screen back and takes a surface of its own, which it repaints.
void leave_screen(State& s, Window& w) {
  s.screen_window = 0;
  size_surface(*w.surface, w.rect.width(), w.rect.height());
  invalidate_all(s, w);
}

int64_t area_of(const Rect& r) {
  return static_cast<int64_t>(r.width()) * r.height();
}

// Two areas that touch or overlap, whose bounding box has at most an eighth more pixels than the two
// cover together.
bool worth_joining(const Rect& a, const Rect& b) {
  if (a.left > b.right || b.left > a.right || a.top > b.bottom || b.top > a.bottom) return false;
  const int64_t covered = area_of(a) + area_of(b) - area_of(a.intersect(b));
  return area_of(a.unite(b)) - covered <= covered / 8;
}

void compose(State& s) {
  Surface& screen = screen_surface(s);
  for (const Rect& d : s.dirty) {
    // Start at the topmost window whose picture covers the whole area: nothing below it shows, so
    // neither the desktop nor the windows under it are drawn first (the saver's ticks hit this case).
    size_t first = 0;
    bool covered = false;
    for (size_t i = s.top_levels.size(); i-- > 0 && !covered;) {
      const Window* w = find_window(s, s.top_levels[i]);
      if (!w || !(w->style & WS_VISIBLE) || !w->surface) continue;
      const Rect pictured{w->rect.left, w->rect.top, w->rect.left + w->surface->width,
                          w->rect.top + w->surface->height};
      if (d.intersect(w->rect).intersect(pictured) == d) {
        first = i;
        covered = true;
      }
    }
    if (!covered)
      for (int32_t y = d.top; y < d.bottom; ++y)
        std::fill(screen.row(y) + d.left, screen.row(y) + d.right, s.platform.config.desktop_colour);
    for (size_t i = first; i < s.top_levels.size(); ++i) {
      Window* w = find_window(s, s.top_levels[i]);
      if (!w || !(w->style & WS_VISIBLE) || !w->surface) continue;
      if (w->handle == s.screen_window) continue;  // already in place
      Rect area = d.intersect(w->rect);
      if (area.empty()) continue;
      const Surface& src = *w->surface;
      for (int32_t y = area.top; y < area.bottom; ++y) {
        int32_t sy = y - w->rect.top;
        if (sy < 0 || sy >= src.height) continue;
        int32_t sx = area.left - w->rect.left;
        int32_t n = std::min(area.width(), src.width - sx);
        if (n > 0) std::memcpy(screen.row(y) + area.left, src.row(sy) + sx, static_cast<size_t>(n) * 4);
      }
    }
  }
}

}  // namespace

void size_surface(Surface& surface, int32_t width, int32_t height) {
  if (!surface.owns_memory()) {
    DamageListener* listener = surface.listener;
    surface = Surface();
    surface.listener = listener;
  }
  width = std::clamp(width, 0, kMaxSurfaceSide);
  height = std::clamp(height, 0, kMaxSurfaceSide);
  try {
    surface.resize(width, height);
  } catch (const std::bad_alloc&) {
    surface.resize(0, 0);
  }
}

Surface& screen_surface(State& s) {
  backend::Display& display = *s.platform.backend.display;
  Surface* buffer = display.screen_buffer();
  Surface* screen = buffer;
  if (!buffer) {
    Size size = display.screen_size();
    if (s.screen.width != size.width || s.screen.height != size.height || !s.screen.owns_memory())
      s.screen.resize(size.width, size.height);  // composed whole before it is shown (below)
    screen = &s.screen;
  } else if (s.screen.pixel_count()) {
    s.screen = Surface();  // the display keeps the screen: no second copy
  }
  if (screen != s.last_screen || screen->width != s.last_screen_size.width ||
      screen->height != s.last_screen_size.height) {
    // A new screen: all of it is composed again.
    s.last_screen = screen;
    s.last_screen_size = {screen->width, screen->height};
    s.dirty = {screen->bounds()};
  }
  if (Window* holder = find_window(s, s.screen_window); holder && !views(*holder->surface, *screen)) {
    if (holder->rect == screen->bounds()) {
      view_screen(*holder, *screen);
      invalidate_all(s, *holder);
    } else {
      leave_screen(s, *holder);
    }
  }
  return *screen;
}

void place_surface(State& s, Window& w) {
  Surface& screen = screen_surface(s);
  const bool fits = w.rect == screen.bounds() && !screen.bounds().empty();
  if (w.handle == s.screen_window) {
    if (!fits) leave_screen(s, w);
    return;
  }
  if (fits && !s.screen_window) {
    s.screen_window = w.handle;
    view_screen(w, screen);
    if (w.style & WS_VISIBLE) invalidate_all(s, w);
    return;
  }
  if (w.surface->width != w.rect.width() || w.surface->height != w.rect.height())
    size_surface(*w.surface, w.rect.width(), w.rect.height());
}

void expose_screen_window(State& s, const Window& leaving, const Rect& screen_area) {
  Window* holder = find_window(s, s.screen_window);
  if (!holder || holder == &leaving || !(holder->style & WS_VISIBLE)) return;
  const auto at = [&](HWND h) { return std::find(s.top_levels.begin(), s.top_levels.end(), h); };
  if (at(leaving.handle) < at(holder->handle)) return;  // it lay under the full-screen window
  expose_window(s, *holder, screen_area);
}

void expose_window(State& s, Window& w, const Rect& screen_area) {
  Rect area = screen_area.intersect(w.rect).offset(-w.rect.left, -w.rect.top);
  if (area.empty()) return;
  const Rect client = client_in_window(w);
  if (client.intersect(area) != area) w.nc_pending = true;
  Rect local = area.intersect(client).offset(-client.left, -client.top);
  if (!local.empty()) invalidate(s, w, &local, true);
}

void WindowDamage::damaged(const Rect& area) {
  Window* w = find_window(*state, window);
  if (!w || !(w->style & WS_VISIBLE)) return;
  add_dirty(*state, area.offset(w->rect.left, w->rect.top));
}

void add_dirty(State& s, const Rect& screen_area) {
  Size size = s.platform.backend.display->screen_size();
  Rect r = screen_area.intersect({0, 0, size.width, size.height});
  if (r.empty()) return;
  for (const Rect& d : s.dirty)
    if (d.intersect(r) == r) return;
  // An area that touches one already dirty joins it when their bounding box is hardly bigger than
  // the two (a shape and the trail strips beside it): one present of a box costs less than one for
  // each piece.
  for (size_t i = 0; i < s.dirty.size();) {
    if (!worth_joining(s.dirty[i], r)) {
      ++i;
      continue;
    }
    r = r.unite(s.dirty[i]);
    s.dirty.erase(s.dirty.begin() + static_cast<ptrdiff_t>(i));
    i = 0;  // the bigger box may now touch others
  }
  std::erase_if(s.dirty, [&](const Rect& d) { return r.intersect(d) == d; });
  s.dirty.push_back(r);
  if (s.dirty.size() > kMaxDirty) {
    Rect all;
    for (const Rect& d : s.dirty) all = all.unite(d);
    s.dirty = {all};
  }
}

void window_layout_changed(State& s, const Window& w) {
  add_dirty(s, w.rect);
}

void idle(State& s) {
  if (s.windows_changed) {
    s.windows_changed = false;
    sync_windows(s);
  }
  if (s.cursor_check_pending) {
    s.cursor_check_pending = false;
    check_cursor(s);
  }
  if (s.dirty.empty()) return;
  compose(s);
  std::vector<Rect> dirty;
  dirty.swap(s.dirty);
  s.platform.backend.display->present(*s.last_screen, dirty);
  if (!s.audio_prepared) {
    s.audio_prepared = true;
    s.platform.backend.audio->prepare();
  }
}

}  // namespace platform::user
