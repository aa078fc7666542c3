// The z-order of top-level windows, activation and the keyboard focus, in Windows' message order.

#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

// `handle` and the windows it owns (and they own), in their present stacking order.
void collect_group(State& s, HWND handle, std::vector<HWND>& out) {
  out.push_back(handle);
  for (HWND t : s.top_levels) {
    Window* o = find_window(s, t);
    if (o && o->owner == handle && std::find(out.begin(), out.end(), t) == out.end())
      collect_group(s, t, out);
  }
}

void restack(State& s, HWND handle, bool to_top) {
  Window* w = find_window(s, handle);
  if (!w || is_child(*w)) return;
  std::vector<HWND> before = s.top_levels;
  std::vector<HWND> group;
  collect_group(s, handle, group);
  // The owned windows keep their order among themselves, above the window.
  std::vector<HWND> ordered{handle};
  for (HWND t : s.top_levels)
    if (t != handle && std::find(group.begin(), group.end(), t) != group.end()) ordered.push_back(t);
  std::erase_if(s.top_levels,
                [&](HWND t) { return std::find(group.begin(), group.end(), t) != group.end(); });
  const bool topmost = in_topmost_band(s, *w);
  size_t band_start = 0, band_end = s.top_levels.size();
  for (size_t i = 0; i < s.top_levels.size(); ++i) {
    Window* t = find_window(s, s.top_levels[i]);
    if (t && in_topmost_band(s, *t)) {
      band_end = i;
      break;
    }
  }
  if (topmost) {
    band_start = band_end;
    band_end = s.top_levels.size();
  }
  // At the bottom of the band, but never below the window's owner.
  size_t at = to_top ? band_end : band_start;
  if (!to_top && w->owner) {
    auto it = std::find(s.top_levels.begin(), s.top_levels.end(), w->owner);
    if (it != s.top_levels.end()) at = std::max(at, static_cast<size_t>(it - s.top_levels.begin()) + 1);
  }
  s.top_levels.insert(s.top_levels.begin() + static_cast<std::ptrdiff_t>(at), ordered.begin(), ordered.end());
  if (s.top_levels != before) {
    s.windows_changed = true;
    s.cursor_check_pending = true;
    // Only where a moved window and another visible one overlap and swapped order does the screen
    // change.
    auto position = [](const std::vector<HWND>& list, HWND h) {
      return std::find(list.begin(), list.end(), h) - list.begin();
    };
    for (HWND g : ordered) {
      Window* gw = find_window(s, g);
      if (!gw || !(gw->style & WS_VISIBLE)) continue;
      for (HWND o : s.top_levels) {
        Window* ow = find_window(s, o);
        if (!ow || o == g || !(ow->style & WS_VISIBLE)) continue;
        const bool was_above = position(before, g) > position(before, o);
        const bool is_above = position(s.top_levels, g) > position(s.top_levels, o);
        if (was_above == is_above) continue;
        const Rect both = gw->rect.intersect(ow->rect);
        add_dirty(s, both);
        // The full-screen window draws straight into the screen: where it rose above another
        // window, it repaints.
        Window* upper = is_above ? gw : ow;
        if (upper->handle == s.screen_window) expose_window(s, *upper, both);
      }
    }
  }
}

bool can_take_activation(State& s, HWND handle, HWND leaving) {
  Window* w = find_window(s, handle);
  return w && handle != leaving && !w->destroying && !is_child(*w) && (w->style & WS_VISIBLE) &&
         !(w->style & WS_DISABLED);
}

void send_to_top_levels(State& s, HWND first, UINT message, WPARAM wParam, LPARAM lParam) {
  std::vector<HWND> order{first};
  for (auto it = s.top_levels.rbegin(); it != s.top_levels.rend(); ++it)
    if (*it != first) order.push_back(*it);
  for (HWND t : order)
    if (find_window(s, t)) send(s, t, message, wParam, lParam);
}

}  // namespace

bool in_topmost_band(State& s, const Window& w) {
  const Window* cur = &w;
  for (int depth = 0; cur && depth < 64; ++depth) {
    if (cur->ex_style & WS_EX_TOPMOST) return true;
    cur = cur->owner ? find_window(s, cur->owner) : nullptr;
  }
  return false;
}

void bring_to_top(State& s, HWND window) {
  restack(s, window, true);
}
void send_to_bottom(State& s, HWND window) {
  restack(s, window, false);
}

bool activate_window(State& s, HWND window, WORD how, bool force) {
  const HWND old = s.active;
  if (window == old) return true;
  if (window && !find_window(s, window)) return false;
  if (old && find_window(s, old)) {
    // A window that answers WM_NCACTIVATE(FALSE) with 0 stays active.
    if (!send(s, old, WM_NCACTIVATE, FALSE, 0) && !force) return false;
    if (find_window(s, old)) send(s, old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(window.value, 0));
  }
  s.active = window;
  s.windows_changed = true;
  // Another window taking the activation (or none, the application losing the keyboard) ends the
  // menu being tracked; the posted message wakes its loop.
  if (s.shown_menu && s.shown_menu->owner != window) {
    s.shown_menu->ended = true;
    PostMessage(s.shown_menu->owner, WM_NULL, 0, 0);
  }
  if (!window) {
    if (s.app_active) {
      s.app_active = false;
      if (find_window(s, old))
        send_to_top_levels(s, old, WM_ACTIVATEAPP, FALSE, 0);
      else if (!s.top_levels.empty())
        send_to_top_levels(s, s.top_levels.back(), WM_ACTIVATEAPP, FALSE, 0);
    }
    if (s.focus) set_focus(s, 0);
    return true;
  }
  if (!s.app_active) {
    s.app_active = true;
    send_to_top_levels(s, window, WM_ACTIVATEAPP, TRUE, 0);
  }
  if (s.active != window || !find_window(s, window)) return false;
  bring_to_top(s, window);
  send(s, window, WM_NCACTIVATE, TRUE, 0);
  if (s.active != window || !find_window(s, window)) return false;
  send(s, window, WM_ACTIVATE, how, MAKELPARAM(old.value, 0));
  // The focus does not stay in a window that is no longer active.
  if (s.active == window && s.focus && !is_within(s, s.focus, window)) set_focus(s, 0);
  return true;
}

void activate_another(State& s, HWND leaving) {
  Window* w = find_window(s, leaving);
  HWND next;
  if (w && w->owner && can_take_activation(s, w->owner, leaving)) next = w->owner;
  for (auto it = s.top_levels.rbegin(); !next && it != s.top_levels.rend(); ++it)
    if (can_take_activation(s, *it, leaving)) next = *it;
  activate_window(s, next, WA_ACTIVE, true);
}

HWND enabled_popup_of(State& s, HWND window) {
  for (auto it = s.top_levels.rbegin(); it != s.top_levels.rend(); ++it) {
    Window* t = find_window(s, *it);
    if (!t || t->handle == window || !(t->style & WS_VISIBLE) || (t->style & WS_DISABLED)) continue;
    Window* o = find_window(s, t->owner);
    for (int depth = 0; o && depth < 64; ++depth, o = find_window(s, o->owner))
      if (o->handle == window) return t->handle;
  }
  return 0;
}

HWND set_focus(State& s, HWND window) {
  const HWND old = s.focus;
  if (!window) {
    if (old) {
      s.focus = 0;
      send(s, old, WM_KILLFOCUS, 0, 0);
    }
    return old;
  }
  Window* w = find_window(s, window);
  if (!w) return HWND();
  Window* top = top_level_of(s, *w);
  if (s.active != top->handle && !activate_window(s, top->handle, WA_ACTIVE)) return HWND();
  if (!(w = find_window(s, window))) return old;
  if (s.focus == window) return old;
  const HWND previous = s.focus;
  s.focus = window;
  if (previous) send(s, previous, WM_KILLFOCUS, window.value, 0);
  if (!(w = find_window(s, window)) || s.focus != window) return old;
  s.platform.trace.event("focus")
      .num("window", window.value)
      .text("class", w->window_class->name)
      .num("id", w->id);
  send(s, window, WM_SETFOCUS, previous.value, 0);
  return old;
}

void application_deactivated(State& s) {
  HWND was = s.active;
  if (!was) return;
  if (activate_window(s, 0, WA_INACTIVE)) s.inactive_app_window = was;
}

void application_activated(State& s) {
  if (s.active) return;
  HWND again = s.inactive_app_window;
  s.inactive_app_window = 0;
  if (!can_take_activation(s, again, 0)) {
    again = 0;
    for (auto it = s.top_levels.rbegin(); !again && it != s.top_levels.rend(); ++it)
      if (can_take_activation(s, *it, 0)) again = *it;
  }
  if (again) activate_window(s, again, WA_ACTIVE);
}

}  // namespace platform::user

using namespace platform::user;

// Gives the keyboard focus to a window (activating its top-level window first); 0 removes it.
// Sends WM_KILLFOCUS to the old focus and WM_SETFOCUS to the new one; returns the old focus.
HWND WINAPI SetFocus(HWND window) {
  State& s = state();
  if (window && !find_window(s, window)) return HWND();
  return set_focus(s, window);
}

// The window with the keyboard focus, or 0.
HWND WINAPI GetFocus(void) {
  return state().focus;
}

// Activates a top-level window; returns the window that was active, or 0 when the active window
// refused to be deactivated.
HWND WINAPI SetActiveWindow(HWND window) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w || is_child(*w)) return HWND();
  HWND old = s.active;
  if (!activate_window(s, window, WA_ACTIVE)) return HWND();
  return old;
}

// The active top-level window, or 0.
HWND WINAPI GetActiveWindow(void) {
  return state().active;
}

// Activates a top-level window and brings it to the front, as SetActiveWindow does here.
BOOL WINAPI SetForegroundWindow(HWND window) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w || is_child(*w)) return FALSE;
  return activate_window(s, window, WA_ACTIVE) ? TRUE : FALSE;
}

// Sends every mouse message to this window until ReleaseCapture; returns the previous capture.
HWND WINAPI SetCapture(HWND window) {
  State& s = state();
  HWND old = s.capture;
  if (find_window(s, window)) s.capture = window;
  return old;
}

// Ends the mouse capture.
void WINAPI ReleaseCapture(void) {
  state().capture = 0;
}

// The window that has the mouse capture, or 0.
HWND WINAPI GetCapture(void) {
  return state().capture;
}
