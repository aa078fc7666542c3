// The system menu of a window: its commands, their texts and their greyed state. A greyed Close
// makes Alt+F4 and SC_CLOSE do nothing; system_menu_popup.cpp shows the menu and tracks it.

#include <cstdio>
#include <span>

#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

struct ItemRow {
  UINT id;  // 0: a separator
  const char* text;
  UINT state;
};

// The menu of a window with a sizing border, as Windows 3.1 makes it. The platform has no minimized,
// maximized or sized windows and no task list, so those items start greyed (Switch To... is left
// out).
constexpr ItemRow kFullMenu[] = {
    {SC_RESTORE, "&Restore", MF_GRAYED},   {SC_MOVE, "&Move", 0},
    {SC_SIZE, "&Size", MF_GRAYED},         {SC_MINIMIZE, "Mi&nimize", MF_GRAYED},
    {SC_MAXIMIZE, "Ma&ximize", MF_GRAYED}, {0, "", 0},
    {SC_CLOSE, "&Close\tAlt+F4", 0},
};
// The menu of a window with a dialog frame (dialogs, message boxes): Move and Close only.
constexpr ItemRow kDialogMenu[] = {
    {SC_MOVE, "&Move", 0},
    {SC_CLOSE, "&Close\tAlt+F4", 0},
};

// The table's state bits as the trace names them.
const char* state_name(UINT state) {
  if (state & MF_GRAYED) return "grayed";
  if (state & MF_DISABLED) return "disabled";
  return "enabled";
}

MenuItem* item_of(Menu& m, UINT id, UINT flags) {
  if (flags & MF_BYPOSITION) return id < m.items.size() ? &m.items[id] : nullptr;
  for (MenuItem& it : m.items)
    if (it.id == id && id != 0) return &it;
  return nullptr;
}

}  // namespace

UINT system_command_state(State& s, const Window& w, UINT command) {
  Menu* m = s.menus.get(w.system_menu);
  if (!m) return 0;
  for (const MenuItem& it : m->items)
    if (it.id == command) return it.state;
  return 0;
}

}  // namespace platform::user

using namespace platform::user;

// The window's own copy of the system menu (made on first use: Move and Close for a dialog frame,
// the whole menu for a sizing border); `revert` puts back the default items and returns 0.
HMENU WINAPI GetSystemMenu(HWND window, BOOL revert) {
  State& s = state();
  Window* w = find_window(s, window);
  if (!w) return HMENU();
  if (revert) {
    if (w->system_menu) s.menus.remove(w->system_menu);
    w->system_menu = 0;
    return HMENU();
  }
  if (!w->system_menu) {
    auto m = std::make_unique<Menu>();
    m->window = window;
    std::span<const ItemRow> rows(kDialogMenu);
    if (w->style & WS_THICKFRAME) rows = kFullMenu;
    for (const ItemRow& row : rows) m->items.push_back({row.id, row.state, row.text});
    w->system_menu = s.menus.add(std::move(m));
  }
  return HMENU(w->system_menu);
}

// Enables, disables or greys a menu item (MF_BYCOMMAND or MF_BYPOSITION); returns its previous
// state, or −1 when the menu has no such item.
BOOL WINAPI EnableMenuItem(HMENU menu, UINT id, UINT flags) {
  State& s = state();
  Menu* m = s.menus.get(menu.value);
  if (!m) return -1;
  MenuItem* it = item_of(*m, id, flags);
  if (!it) return -1;
  UINT old = it->state;
  it->state = flags & (MF_GRAYED | MF_DISABLED);
  if (it->state != old) {
    char id_text[8];
    std::snprintf(id_text, sizeof id_text, "0x%04X", it->id);
    s.platform.trace.event("menu-item")
        .num("window", m->window.value)
        .word("id", id_text)
        .word("state", state_name(it->state));
  }
  return static_cast<BOOL>(old);
}

// The state bits of a menu item, or −1 (0xFFFF) when the menu has no such item.
UINT WINAPI GetMenuState(HMENU menu, UINT id, UINT flags) {
  State& s = state();
  Menu* m = s.menus.get(menu.value);
  if (!m) return 0xFFFF;
  MenuItem* it = item_of(*m, id, flags);
  return it ? it->state : 0xFFFF;
}
