// Window classes: RegisterClass, UnregisterClass, GetClassInfo, and how CreateWindow finds a class.

#include <cctype>
#include <cstring>

#include "platform/user/window_manager_internal.h"

namespace platform::user {

bool same_name(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

namespace {

bool matches(const WindowClass& c, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
  return same_name(c.name, name);
}

}  // namespace

std::shared_ptr<WindowClass> find_class(State& s, LPCSTR name, HINSTANCE instance) {
  if (!name) return nullptr;
  for (auto& c : s.classes)
    if (!c->system && !(c->style & CS_GLOBALCLASS) && c->instance == instance && matches(*c, name)) return c;
  for (auto& c : s.classes)
    if (!c->system && (c->style & CS_GLOBALCLASS) && matches(*c, name)) return c;
  for (auto& c : s.classes)
    if (c->system && matches(*c, name)) return c;
  return nullptr;
}

}  // namespace platform::user

using namespace platform::user;

// Registers a window class for its instance (CS_GLOBALCLASS: for every instance); fails when the
// instance already has a class of that name (compared without regard to case) or the sizes are bad.
ATOM WINAPI RegisterClass(const WNDCLASS FAR* wc) {
  State& s = state();
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName ||
      !wc->lpfnWndProc)
    return 0;
  if (wc->cbClsExtra < 0 || wc->cbClsExtra > 1024 || wc->cbWndExtra < 0 || wc->cbWndExtra > 1024) return 0;
  bool system = s.registering_system_classes;
  for (auto& c : s.classes) {
    if (!same_name(c->name, wc->lpszClassName)) continue;
    if (c->system == system && (system || c->instance == wc->hInstance)) return 0;
  }
  if (s.next_atom == 0xFFFF) return 0;
  auto c = std::make_shared<WindowClass>();
  c->atom = s.next_atom++;
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->window_extra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  c->class_extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  c->system = system;
  s.classes.push_back(c);
  return c->atom;
}

// Removes an instance's class; fails while windows of the class exist, as in Windows.
BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance) {
  State& s = state();
  if (!className) return FALSE;
  for (auto it = s.classes.begin(); it != s.classes.end(); ++it) {
    WindowClass& c = **it;
    if (c.system || c.instance != instance) continue;
    bool hit = IS_INTRESOURCE(className) ? c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(className))
                                         : same_name(c.name, className);
    if (!hit) continue;
    if (c.windows > 0) return FALSE;
    s.classes.erase(it);
    return TRUE;
  }
  return FALSE;
}

// Fills `wc` with what the class was registered with; the name points at the caller's string.
BOOL WINAPI GetClassInfo(HINSTANCE instance, LPCSTR className, LPWNDCLASS wc) {
  State& s = state();
  auto c = find_class(s, className, instance);
  if (!c || !wc) return FALSE;
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = static_cast<int>(c->class_extra.size());
  wc->cbWndExtra = c->window_extra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = nullptr;
  wc->lpszClassName = className;
  return TRUE;
}
