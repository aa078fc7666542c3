// Windows themselves: creation and destruction, their words and longs, text, parent and owner,
// enabling.

#include <cstring>

#include "platform/gdi/surface_dc.h"
#include "platform/user/far_pointer.h"
#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

LONG procedure_id(State& s, WNDPROC proc) {
  if (!proc) return 0;
  for (size_t i = 0; i < s.procedure_ids.size(); ++i)
    if (s.procedure_ids[i] == proc) return kProcIdBase + static_cast<LONG>(i);
  s.procedure_ids.push_back(proc);
  return kProcIdBase + static_cast<LONG>(s.procedure_ids.size() - 1);
}

WNDPROC procedure_of(State& s, LONG value) {
  if (value < kProcIdBase) return nullptr;
  size_t i = static_cast<size_t>(value - kProcIdBase);
  return i < s.procedure_ids.size() ? s.procedure_ids[i] : nullptr;
}

// Where a window without a given position goes: cascaded from the top-left, as Windows places them.
Rect default_rect(State& s, int x, int y, int width, int height, bool child) {
  Size screen = s.platform.backend.display->screen_size();
  if (x == CW_USEDEFAULT) {
    if (child) {
      x = y = 0;
    } else {
      int n = static_cast<int>(s.top_levels.size() % 8);
      x = y = 16 + 24 * n;
    }
  }
  if (width == CW_USEDEFAULT) {
    width = child ? 0 : screen.width * 3 / 4;
    height = child ? 0 : screen.height * 3 / 4;
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  return {x, y, x + width, y + height};
}

void unlink(State& s, Window& w) {
  if (is_child(w)) {
    if (Window* p = find_window(s, w.parent)) std::erase(p->children, w.handle);
  } else {
    std::erase(s.top_levels, w.handle);
  }
}

void destroy_tree(State& s, HWND handle, bool hide_first);

void destroy_owned(State& s, HWND handle) {
  std::vector<HWND> owned;
  for (HWND t : s.top_levels)
    if (Window* o = find_window(s, t); o && o->owner == handle && !o->destroying) owned.push_back(t);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it)
    if (find_window(s, *it)) destroy_tree(s, *it, true);
}

// Windows' order: owned windows go first; the window is hidden and the activation and focus move
// away; WM_DESTROY reaches the window before its children, WM_NCDESTROY the children before it.
void destroy_tree(State& s, HWND handle, bool hide_first) {
  Window* w = find_window(s, handle);
  if (!w || w->destroying) return;
  w->destroying = true;
  if (!is_child(*w)) destroy_owned(s, handle);
  if (hide_first && (w->style & WS_VISIBLE)) {
    w->style &= ~WS_VISIBLE;
    if (is_child(*w)) {
      if (Window* p = find_window(s, w->parent)) {
        Rect area = w->rect;
        invalidate(s, *p, &area, true);
      }
    } else {
      window_layout_changed(s, *w);
      expose_screen_window(s, *w, w->rect);
      s.windows_changed = true;
    }
    s.cursor_check_pending = true;
  }
  if (s.active == handle) activate_another(s, handle);
  if (is_within(s, s.focus, handle)) {
    Window* parent = is_child(*w) ? find_window(s, w->parent) : nullptr;
    if (parent && !parent->destroying)
      set_focus(s, parent->handle);
    else
      s.focus = 0;
  }
  if (is_within(s, s.capture, handle)) s.capture = 0;
  if (s.inactive_app_window == handle) s.inactive_app_window = 0;
  kill_timers_of(s, handle);

  send(s, handle, WM_DESTROY, 0, 0);
  if ((w = find_window(s, handle))) {
    std::vector<HWND> children = w->children;
    for (HWND c : children) destroy_tree(s, c, false);
  }
  send(s, handle, WM_NCDESTROY, 0, 0);

  w = find_window(s, handle);
  if (!w) return;
  release_dcs_of(s, handle);
  if (w->traced) {
    s.platform.trace.event("window-destroyed")
        .num("window", handle.value)
        .text("class", w->window_class->name);
  }
  unlink(s, *w);
  if (s.screen_window == handle) s.screen_window = 0;
  if (w->system_menu) s.menus.remove(w->system_menu);
  w->window_class->windows--;
  if (s.focus == handle) s.focus = 0;
  if (s.active == handle) s.active = 0;
  if (s.pointer_window == handle) s.pointer_window = 0;  // a window made later may reuse the handle
  s.windows.remove(handle.value);
}

}  // namespace

HWND create_window(State& s, DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                   int width, int height, HWND parent, HMENU menu, HINSTANCE instance) {
  auto cls = find_class(s, class_name, instance);
  if (!cls) return HWND();
  const bool child = (style & WS_CHILD) != 0;
  if (!child && parent == s.desktop) parent = HWND();  // owned by the desktop: not owned
  Window* parent_window = find_window(s, parent);
  if (child && !parent_window) return HWND();
  if (parent && !parent_window) return HWND();

  auto record = std::make_unique<Window>();
  Window& w = *record;
  w.window_class = cls;
  w.proc = cls->proc;
  w.instance = instance;
  w.style = style & ~WS_VISIBLE;  // shown after WM_CREATE, as Windows does
  w.ex_style = ex_style;
  if (child) {
    w.parent = parent;
    w.id = menu.value;
  } else if (parent_window) {
    w.owner = top_level_of(s, *parent_window)->handle;
  }
  w.rect = default_rect(s, x, y, width, height, child);
  w.text = title ? title : "";
  w.extra.assign(static_cast<size_t>(cls->window_extra), 0);
  HWND handle(s.windows.add(std::move(record)));
  if (!handle) return HWND();
  w.handle = handle;
  cls->windows++;
  if (child) {
    parent_window->children.push_back(handle);
  } else {
    w.surface = std::make_unique<Surface>();
    w.damage.state = &s;
    w.damage.window = handle;
    w.surface->listener = &w.damage;
    place_surface(s, w);
    s.top_levels.push_back(handle);
    bring_to_top(s, handle);
  }

  if (!send(s, handle, WM_NCCREATE, 0, 0)) {
    destroy_tree(s, handle, false);
    return HWND();
  }
  if (!find_window(s, handle)) return HWND();
  if (send(s, handle, WM_CREATE, 0, 0) == -1) {
    destroy_tree(s, handle, false);
    return HWND();
  }
  Window* made = find_window(s, handle);
  if (!made) return HWND();
  made->traced = true;
  Rect r = window_rect_on_screen(s, *made);
  s.platform.trace.event("window-created")
      .num("window", handle.value)
      .text("class", cls->name)
      .rect("rect", r.left, r.top, r.right, r.bottom)
      .hex("style", style)
      .hex("exstyle", ex_style)
      .text("title", made->text);
  Rect client = client_in_window(*made);
  send(s, handle, WM_SIZE, 0, MAKELPARAM(client.width(), client.height()));
  if ((made = find_window(s, handle))) {
    Point origin = is_child(*made) ? Point{made->rect.left + client.left, made->rect.top + client.top}
                                   : client_origin_on_screen(s, *made);
    send(s, handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  }
  if (!find_window(s, handle)) return HWND();
  s.windows_changed = true;
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return find_window(s, handle) ? handle : HWND();
}

void destroy_window(State& s, HWND handle) {
  destroy_tree(s, handle, true);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// Creates a window: WM_NCCREATE, WM_CREATE (−1 destroys it again and yields 0), WM_SIZE and WM_MOVE;
// a WS_VISIBLE window is then shown (and a top-level one activated) and painted from the queue.
HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                           void FAR* param) {
  return create_window(state(), exStyle, className, title, style, x, y, width, height, parent, menu,
                       instance);
}

// CreateWindowEx without extended style.
HWND WINAPI CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, void FAR* param) {
  return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu, instance, param);
}

// Destroys a window with its owned windows and children (WM_DESTROY, then WM_NCDESTROY).
BOOL WINAPI DestroyWindow(HWND window) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w || w->destroying) return FALSE;
  destroy_window(s, window);
  return TRUE;
}

// True for a live window handle.
BOOL WINAPI IsWindow(HWND window) {
  return find_window(state(), window) ? TRUE : FALSE;
}

// True when the window and all its ancestors have WS_VISIBLE.
BOOL WINAPI IsWindowVisible(HWND window) {
  State& s = state();
  Window* w = find_window(s, window);
  return (w && really_visible(s, *w)) ? TRUE : FALSE;
}

// True unless the window has WS_DISABLED.
BOOL WINAPI IsWindowEnabled(HWND window) {
  Window* w = find_window(state(), window);
  return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

// Enables or disables mouse and keyboard input to a window: WM_ENABLE on a change; a disabled window
// loses the focus and the capture. Returns whether it was disabled before.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w) return FALSE;
  const bool was_disabled = (w->style & WS_DISABLED) != 0;
  if (was_disabled == !enable) return was_disabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    if (is_within(s, s.focus, window)) set_focus(s, 0);
    if (is_within(s, s.capture, window)) s.capture = 0;
  }
  s.platform.trace.event("enable").num("window", window.value).num("enabled", enable ? 1 : 0);
  send(s, window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled;
}

// The parent of a child window, the owner of a top-level one (as Windows 3.1 answers).
HWND WINAPI GetParent(HWND window) {
  Window* w = find_window(state(), window);
  if (!w) return HWND();
  return HWND(is_child(*w) ? w->parent : w->owner);
}

// The desktop window: the whole screen, parent of every top-level window.
HWND WINAPI GetDesktopWindow(void) {
  return state().desktop;
}

namespace {

bool extra_range(const Window& w, int index, int size) {
  return index >= 0 && static_cast<size_t>(index) + static_cast<size_t>(size) <= w.extra.size();
}

LONG read_extra(const Window& w, int index, int size) {
  uint32_t v = 0;
  for (int i = 0; i < size; ++i)
    v |= static_cast<uint32_t>(w.extra[static_cast<size_t>(index + i)]) << (8 * i);
  return static_cast<LONG>(v);
}

void write_extra(Window& w, int index, int size, uint32_t value) {
  for (int i = 0; i < size; ++i)
    w.extra[static_cast<size_t>(index + i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A style change that moves the non-client area redraws the window and moves its DCs.
void style_changed(State& s, Window& w, DWORD old_style, DWORD old_ex) {
  NonClient a = non_client_of(old_style, old_ex, (old_style & WS_CHILD) != 0);
  NonClient b = non_client_of(w);
  if (a.border != b.border || a.frame != b.frame || a.caption != b.caption ||
      a.has_system_menu != b.has_system_menu) {
    retarget_dcs(s, w);
    invalidate_all(s, w);
  }
}

}  // namespace

// Reads a window long: GWL_STYLE, GWL_EXSTYLE, GWL_WNDPROC (a procedure id for CallWindowProc and
// SetWindowLong), the GWW_ words, or four extra bytes at a non-negative offset; 0 when out of range.
LONG WINAPI GetWindowLong(HWND window, int index) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->ex_style);
    case GWL_WNDPROC:
      return procedure_id(s, w->proc);
    case GWW_HINSTANCE:
    case GWW_HWNDPARENT:
    case GWW_ID:
      return GetWindowWord(window, index);
    default:
      return extra_range(*w, index, 4) ? read_extra(*w, index, 4) : 0;
  }
}

// Changes a window long and returns the old value; GWL_WNDPROC takes what GetWindowLong gave.
LONG WINAPI SetWindowLong(HWND window, int index, LONG value) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: {
      DWORD old = w->style;
      w->style = static_cast<DWORD>(value);
      style_changed(s, *w, old, w->ex_style);
      return static_cast<LONG>(old);
    }
    case GWL_EXSTYLE: {
      DWORD old = w->ex_style;
      w->ex_style = static_cast<DWORD>(value);
      style_changed(s, *w, w->style, old);
      return static_cast<LONG>(old);
    }
    case GWL_WNDPROC: {
      WNDPROC proc = procedure_of(s, value);
      if (!proc) return 0;
      LONG old = procedure_id(s, w->proc);
      w->proc = proc;
      return old;
    }
    case GWW_HINSTANCE:
    case GWW_HWNDPARENT:
    case GWW_ID:
      return SetWindowWord(window, index, static_cast<WORD>(value));
    default: {
      if (!extra_range(*w, index, 4)) return 0;
      LONG old = read_extra(*w, index, 4);
      write_extra(*w, index, 4, static_cast<uint32_t>(value));
      return old;
    }
  }
}

// Reads a window word: GWW_HINSTANCE, GWW_HWNDPARENT (a child's parent, a popup's owner), GWW_ID, or
// two extra bytes at a non-negative offset.
WORD WINAPI GetWindowWord(HWND window, int index) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w) return 0;
  switch (index) {
    case GWW_HINSTANCE:
      return w->instance.value;
    case GWW_HWNDPARENT:
      return (is_child(*w) ? w->parent : w->owner).value;
    case GWW_ID:
      return w->id;
    default:
      return extra_range(*w, index, 2) ? static_cast<WORD>(read_extra(*w, index, 2)) : 0;
  }
}

// Changes a window word and returns the old value; GWW_HWNDPARENT changes a popup's owner only.
WORD WINAPI SetWindowWord(HWND window, int index, WORD value) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w) return 0;
  switch (index) {
    case GWW_HINSTANCE: {
      WORD old = w->instance.value;
      w->instance = HINSTANCE(value);
      return old;
    }
    case GWW_HWNDPARENT: {
      if (is_child(*w)) return 0;
      WORD old = w->owner.value;
      Window* o = find_window(s, HWND(value));
      if (o) o = top_level_of(s, *o);
      // An owner chain never comes back to the window itself.
      for (Window* up = o; up; up = find_window(s, up->owner))
        if (up == w) return 0;
      w->owner = o ? o->handle : HWND();
      s.windows_changed = true;
      return old;
    }
    case GWW_ID: {
      WORD old = w->id;
      w->id = value;
      return old;
    }
    default: {
      if (!extra_range(*w, index, 2)) return 0;
      WORD old = static_cast<WORD>(read_extra(*w, index, 2));
      write_extra(*w, index, 2, value);
      return old;
    }
  }
}

// Sets a window's text through WM_SETTEXT (DefWindowProc keeps it and redraws the caption).
void WINAPI SetWindowText(HWND window, LPCSTR text) {
  State& s = state();
  if (!find_window(s, window)) return;
  LentPointer p(text ? text : "");
  send(s, window, WM_SETTEXT, 0, p.param());
}

// Copies a window's text through WM_GETTEXT, truncated to the buffer; returns the length copied.
int WINAPI GetWindowText(HWND window, LPSTR buffer, int size) {
  State& s = state();
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!find_window(s, window)) return 0;
  LentPointer p(buffer);
  LRESULT n = send(s, window, WM_GETTEXT, static_cast<WPARAM>(size > 0xFFFF ? 0xFFFF : size), p.param());
  return n < 0 ? 0 : static_cast<int>(n);
}

// The length of a window's text, through WM_GETTEXTLENGTH.
int WINAPI GetWindowTextLength(HWND window) {
  State& s = state();
  if (!find_window(s, window)) return 0;
  return static_cast<int>(send(s, window, WM_GETTEXTLENGTH, 0, 0));
}

// Calls a window procedure, also one given as a GetWindowLong(GWL_WNDPROC) value.
LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  State& s = state();
  uintptr_t v = reinterpret_cast<uintptr_t>(proc);
  if (v >= static_cast<uintptr_t>(kProcIdBase) &&
      v < static_cast<uintptr_t>(kProcIdBase) + s.procedure_ids.size())
    proc = procedure_of(s, static_cast<LONG>(v));
  if (!proc) return 0;
  return proc(window, message, wParam, lParam);
}
