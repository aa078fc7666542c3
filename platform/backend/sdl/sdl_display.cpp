#include <algorithm>
#include <cstdio>

#include "platform/backend/sdl/sdl_internal.h"

namespace platform::backend::sdl {
namespace {

constexpr size_t kMaxPendingWarps = 8;

const char* native_title(const TopLevel& t) {
  return t.title.empty() ? "larksav" : t.title.c_str();
}

// Takes the keyboard for `window`: raised above the others and focused, also where no window
// manager would hand it the focus.
void take_focus(SDL_Window* window) {
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
}

}  // namespace

Video::~Video() {
  for (NativeWindow& w : windows) SDL_DestroyWindow(w.window);
  windows.clear();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

NativeWindow* Video::find(uint16_t id) {
  for (NativeWindow& w : windows) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

NativeWindow* Video::find_sdl(uint32_t sdl_id) {
  for (NativeWindow& w : windows) {
    if (SDL_GetWindowID(w.window) == sdl_id) return &w;
  }
  return nullptr;
}

// The platform's pixels are 0x00RRGGBB, SDL's RGB888; the window surface may be in another format,
// which SDL converts. Only the given areas are copied and updated: a saver tick costs its rectangles.
void Video::show_in(NativeWindow& w, const Surface& screen, std::span<const Rect> areas) {
  SDL_Surface* surface = SDL_GetWindowSurface(w.window);
  if (!surface) return;
  const Rect& place = w.shown.rect;
  Rect limit = Rect{0, 0, surface->w, surface->h}.offset(place.left, place.top).intersect(screen.bounds());
  std::vector<SDL_Rect> updates;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  for (const Rect& area : areas) {
    Rect r = area.intersect(limit);
    if (r.empty()) continue;
    int lx = r.left - place.left;
    int ly = r.top - place.top;
    uint8_t* dst = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(ly) * surface->pitch +
                   static_cast<size_t>(lx) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(r.width(), r.height(), SDL_PIXELFORMAT_RGB888, screen.row(r.top) + r.left,
                      screen.stride() * 4, surface->format->format, dst, surface->pitch);
    updates.push_back(SDL_Rect{lx, ly, r.width(), r.height()});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!updates.empty())
    SDL_UpdateWindowSurfaceRects(w.window, updates.data(), static_cast<int>(updates.size()));
}

void Video::show(const Surface& screen, std::span<const Rect> areas) {
  last_screen = &screen;
  for (NativeWindow& w : windows) show_in(w, screen, areas);
}

void Video::show_whole(NativeWindow& w) {
  SDL_Surface* surface = SDL_GetWindowSurface(w.window);
  if (!surface) return;
  // What the screen does not cover (a display larger than --size) stays black.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  Rect all = Rect{0, 0, surface->w, surface->h}.offset(w.shown.rect.left, w.shown.rect.top);
  if (last_screen && all.intersect(last_screen->bounds()) == all) {
    show_in(w, *last_screen, std::span<const Rect>(&all, 1));
    return;
  }
  if (last_screen) show_in(w, *last_screen, std::span<const Rect>(&all, 1));
  SDL_UpdateWindowSurface(w.window);  // the black beyond the screen as well
}

void SdlDisplay::present(const Surface& screen, std::span<const Rect> dirty) {
  m_video->show(screen, dirty);
}

NativeWindow SdlDisplay::create(const TopLevel& t, bool saver) {
  NativeWindow w;
  w.id = t.id;
  w.shown = t;
  Video& v = *m_video;
  if (saver) {
    Uint32 flags = SDL_WINDOW_SHOWN;
    int x = SDL_WINDOWPOS_CENTERED_DISPLAY(0);
    int y = SDL_WINDOWPOS_CENTERED_DISPLAY(0);
    if (v.fullscreen) {
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
      x = y = SDL_WINDOWPOS_UNDEFINED_DISPLAY(0);
    }
    w.window = SDL_CreateWindow(native_title(t), x, y, std::max(t.rect.width(), 1),
                                std::max(t.rect.height(), 1), flags);
    if (w.window && v.fullscreen) {
      // Pointer and keyboard stay with the saver (SDL_HINT_GRAB_KEYBOARD makes the grab take both).
      SDL_SetWindowGrab(w.window, SDL_TRUE);
      SDL_ShowCursor(SDL_DISABLE);
      v.pointer_visible = false;
    }
  } else {
    w.window = SDL_CreateWindow(native_title(t), t.rect.left, t.rect.top, std::max(t.rect.width(), 1),
                                std::max(t.rect.height(), 1), SDL_WINDOW_SHOWN);
    if (w.window && t.owner) {
      if (NativeWindow* owner = v.find(t.owner)) SDL_SetWindowModalFor(w.window, owner->window);
    }
  }
  if (!w.window) {
    std::fprintf(stderr, "larksav: cannot open a window: %s\n", SDL_GetError());
    return w;
  }
  if (saver || t.active) take_focus(w.window);
  return w;
}

void SdlDisplay::update(NativeWindow& w, const TopLevel& t, bool saver) {
  bool redraw = false;
  if (t.title != w.shown.title) SDL_SetWindowTitle(w.window, native_title(t));
  if (!saver && !(t.rect == w.shown.rect)) {
    if (t.rect.left != w.shown.rect.left || t.rect.top != w.shown.rect.top) {
      SDL_SetWindowPosition(w.window, t.rect.left, t.rect.top);
    }
    if (t.rect.width() != w.shown.rect.width() || t.rect.height() != w.shown.rect.height()) {
      SDL_SetWindowSize(w.window, std::max(t.rect.width(), 1), std::max(t.rect.height(), 1));
    }
    redraw = true;
  }
  bool activated = t.active && !w.shown.active;
  w.shown = t;
  if (activated) take_focus(w.window);
  if (redraw) m_video->show_whole(w);
}

// In saver mode only the full-screen window is native, and the platform composes its dialogs into
// it, so that they are always above it and take its keyboard; otherwise each visible top-level
// window is a desktop window of its own, owned windows modal above their owners.
void SdlDisplay::sync_windows(std::span<const TopLevel> windows) {
  Video& v = *m_video;
  bool saver = std::any_of(windows.begin(), windows.end(),
                           [](const TopLevel& t) { return t.visible && t.kind == TopLevelKind::Fullscreen; });
  std::vector<const TopLevel*> wanted;
  for (const TopLevel& t : windows) {
    if (t.visible && (t.kind == TopLevelKind::Fullscreen) == saver) wanted.push_back(&t);
  }
  // Close what is no longer wanted (also a window whose kind changed).
  for (auto it = v.windows.begin(); it != v.windows.end();) {
    bool keep = std::any_of(wanted.begin(), wanted.end(),
                            [&](const TopLevel* t) { return t->id == it->id && t->kind == it->shown.kind; });
    if (keep) {
      ++it;
    } else {
      SDL_DestroyWindow(it->window);
      it = v.windows.erase(it);
    }
  }
  for (const TopLevel* t : wanted) {
    if (NativeWindow* w = v.find(t->id)) {
      update(*w, *t, saver);
      continue;
    }
    NativeWindow w = create(*t, saver);
    if (!w.window) continue;
    v.windows.push_back(w);
    v.show_whole(v.windows.back());
  }
}

void SdlDisplay::set_pointer_visible(bool visible) {
  m_video->pointer_visible = visible;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// The real pointer on the desktop, so that the platform starts where it is and the motion SDL
// reports when a window opens under it is no movement.
std::optional<Point> SdlDisplay::pointer_position() const {
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  return Point{x, y};
}

// SetCursorPos: the real pointer follows; the motion SDL reports for it is ours and is dropped.
void SdlDisplay::warp_pointer(Point p) {
  Video& v = *m_video;
  bool warped = false;
  for (NativeWindow& w : v.windows) {
    if (w.shown.rect.contains(p)) {
      SDL_WarpMouseInWindow(w.window, p.x - w.shown.rect.left, p.y - w.shown.rect.top);
      warped = true;
      break;
    }
  }
  if (!warped) warped = SDL_WarpMouseGlobal(p.x, p.y) == 0;
  if (!warped) return;
  v.warps.push_back({p, SDL_GetTicks()});
  while (v.warps.size() > kMaxPendingWarps) v.warps.pop_front();
}

}  // namespace platform::backend::sdl
