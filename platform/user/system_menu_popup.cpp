// The system menu on screen, as Windows 3.1 shows it: a popup window hanging below the
// control-menu box (white, a one-pixel black border, black text with the mnemonic underlined and
// the key at the right, grey text for a greyed item, a dark blue bar on the selection), tracked in
// a loop of its own that hands each message to the message-filter hook with MSGF_MENU first. The
// arrows, the mnemonics, Enter and Escape work in it, and the pointer; a press elsewhere closes it,
// a second press on the box (a double click) closes the window. A greyed item can be highlighted but
// not chosen. The choice is posted to the window as WM_SYSCOMMAND, as Windows does.

#include <cstdio>

#include "platform/kernel/ansi.h"
#include "platform/user/control_look.h"
#include "platform/user/metrics.h"
#include "platform/user/user_internal.h"
#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

struct ItemText {
  std::string label;  // with its '&'
  std::string key;    // after the tab: "Alt+F4"
};

ItemText split(const std::string& text) {
  size_t tab = text.find('\t');
  if (tab == std::string::npos) return {text, ""};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

// The label as the trace shows it: without the '&' ("&&" is an ampersand).
std::string plain(const std::string& label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    out += label[i];
  }
  return out;
}

// Where each item lies in the popup (client coordinates; the border is the client's edge).
struct MenuLayout {
  Size size;
  int text_left = 0;
  int key_left = 0;
  std::vector<Rect> items;
};

Size text_size(HDC dc, const std::string& text) {
  RECT r{0, 0, 0, 0};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  return {r.right - r.left, r.bottom - r.top};
}

// The system font's items: as high as the font and a pixel above and below it, a separator half
// that; the labels after room for a check mark, the keys in a column of their own.
MenuLayout layout_of(const Menu& m) {
  MenuLayout l;
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  const int char_width = LOWORD(GetDialogBaseUnits());
  int label_width = 0, key_width = 0, line = 0;
  for (const MenuItem& it : m.items) {
    ItemText t = split(it.text);
    Size label = text_size(dc, t.label);
    label_width = std::max(label_width, label.width);
    line = std::max(line, label.height);
    if (!t.key.empty()) key_width = std::max(key_width, text_size(dc, t.key).width);
  }
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  const int item_height = line + 2, margin = 2 * char_width;
  l.text_left = 1 + margin;
  l.key_left = l.text_left + label_width + (key_width ? 3 * char_width : 0);
  const int width = l.key_left + key_width + margin + 1;
  int y = 1;
  for (const MenuItem& it : m.items) {
    const int h = it.id ? item_height : item_height / 2;
    l.items.push_back({1, y, width - 1, y + h});
    y += h;
  }
  l.size = {width, y + 1};
  return l;
}

Menu* shown_menu_of(State& s) {
  return s.shown_menu ? s.menus.get(s.shown_menu->menu) : nullptr;
}

void paint_popup(State& s, HWND popup) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(popup, &ps);
  Menu* m = shown_menu_of(s);
  if (dc && m) {
    MenuLayout l = layout_of(*m);
    look::fill(dc, 0, 0, l.size.width, l.size.height, look::kWindow);
    look::frame(dc, RECT{0, 0, static_cast<int16_t>(l.size.width), static_cast<int16_t>(l.size.height)},
                look::kFrame);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < m->items.size(); ++i) {
      const MenuItem& it = m->items[i];
      const Rect& r = l.items[i];
      if (!it.id) {
        const int mid = (r.top + r.bottom) / 2;
        look::fill(dc, r.left, mid, r.right, mid + 1, look::kFrame);
        continue;
      }
      const bool selected = static_cast<int>(i) == s.shown_menu->selected;
      const bool greyed = (it.state & MF_GRAYED) != 0;
      if (selected) look::fill(dc, r.left, r.top, r.right, r.bottom, look::kSelection);
      SetTextColor(dc, greyed ? look::kGrayText : (selected ? look::kSelectedText : look::kText));
      ItemText t = split(it.text);
      RECT label{static_cast<int16_t>(l.text_left), static_cast<int16_t>(r.top),
                 static_cast<int16_t>(r.right), static_cast<int16_t>(r.bottom)};
      DrawText(dc, t.label.c_str(), static_cast<int>(t.label.size()), &label, DT_SINGLELINE | DT_VCENTER);
      RECT key = label;
      key.left = static_cast<int16_t>(l.key_left);
      DrawText(dc, t.key.c_str(), static_cast<int>(t.key.size()), &key,
               DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (old) SelectObject(dc, old);
  }
  EndPaint(popup, &ps);
}

LRESULT CALLBACK popup_proc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint_popup(state(), popup);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT draws every pixel
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // a menu never takes the activation from its window
    default:
      return DefWindowProc(popup, message, wParam, lParam);
  }
}

void select_item(State& s, int index) {
  if (s.shown_menu->selected == index) return;
  s.shown_menu->selected = index;
  InvalidateRect(s.shown_menu->popup, nullptr, FALSE);
}

// The next (or previous) item from the selection that is not a separator, wrapping around.
void move_selection(State& s, const Menu& m, bool down) {
  const int n = static_cast<int>(m.items.size());
  int at = s.shown_menu->selected;
  for (int k = 1; k <= n; ++k) {
    int i = at < 0 ? (down ? k - 1 : n - k) : ((at + (down ? k : -k)) % n + n) % n;
    if (m.items[static_cast<size_t>(i)].id) return select_item(s, i);
  }
}

// Chooses the item: the menu ends with its command, unless the window greyed or disabled it.
void choose(State& s, const Menu& m, int index) {
  if (index < 0 || index >= static_cast<int>(m.items.size())) return;
  const MenuItem& it = m.items[static_cast<size_t>(index)];
  if (!it.id || (it.state & (MF_GRAYED | MF_DISABLED))) return;
  s.shown_menu->command = it.id;
  s.shown_menu->ended = true;
}

int item_at(State& s, const Menu& m, Point screen) {
  Window* popup = find_window(s, s.shown_menu->popup);
  if (!popup || !popup->rect.contains(screen)) return -1;
  MenuLayout l = layout_of(m);
  Point p{screen.x - popup->rect.left, screen.y - popup->rect.top};
  for (size_t i = 0; i < l.items.size(); ++i)
    if (l.items[i].contains(p) && m.items[i].id) return static_cast<int>(i);
  return -1;
}

// A press on the box again, soon and near enough after the press that opened the menu.
bool second_press_on_box(State& s, const MSG& msg) {
  const ShownMenu& sm = *s.shown_menu;
  Window* owner = find_window(s, sm.owner);
  if (!sm.by_mouse || !owner || msg.message != WM_LBUTTONDOWN) return false;
  Point p{msg.pt.x, msg.pt.y};
  const int dx = std::abs(p.x - sm.opened_at.x), dy = std::abs(p.y - sm.opened_at.y);
  return hit_test(s, *owner, p) == HTSYSMENU && msg.time - sm.opened_time <= metrics::kDoubleClickTime &&
         2 * dx <= metrics::kDoubleClickArea && 2 * dy <= metrics::kDoubleClickArea;
}

// The menu's answer to a key or the pointer; false for what the loop dispatches as usual.
bool menu_input(State& s, const Menu& m, MSG& msg) {
  ShownMenu& sm = *s.shown_menu;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      switch (msg.wParam) {
        case VK_UP:
        case VK_DOWN:
          move_selection(s, m, msg.wParam == VK_DOWN);
          break;
        case VK_RETURN:
          choose(s, m, sm.selected);
          break;
        case VK_ESCAPE:
          sm.ended = true;
          break;
        case VK_MENU:
        case VK_F10:
          // Alt pressed again (not held from Alt+Space) leaves the menu.
          if (!(static_cast<uint32_t>(msg.lParam) & (1u << 30))) sm.ended = true;
          break;
        default:
          TranslateMessage(&msg);
          break;
      }
      return true;
    case WM_CHAR:
    case WM_SYSCHAR: {
      const unsigned char wanted = kernel::ansi_upper(static_cast<unsigned char>(msg.wParam));
      for (size_t i = 0; i < m.items.size(); ++i) {
        if (!m.items[i].id || mnemonic_of(split(m.items[i].text).label) != wanted) continue;
        select_item(s, static_cast<int>(i));
        choose(s, m, static_cast<int>(i));
        return true;
      }
      MessageBeep(0);  // no item has that letter
      return true;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return true;
    case WM_MOUSEMOVE: {
      int at = item_at(s, m, {msg.pt.x, msg.pt.y});
      if (at >= 0) select_item(s, at);
      return true;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      int at = item_at(s, m, {msg.pt.x, msg.pt.y});
      if (at >= 0) {
        select_item(s, at);
      } else if (second_press_on_box(s, msg)) {
        sm.command = SC_CLOSE;  // what DefWindowProc makes of a double click on the box
        sm.ended = true;
      } else {
        sm.ended = true;  // a press elsewhere closes the menu and goes nowhere else
      }
      return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      choose(s, m, item_at(s, m, {msg.pt.x, msg.pt.y}));
      return true;
    default:
      return msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
  }
}

// Below the box (the menu's top border on the caption's bottom line), kept on the screen.
Point popup_position(State& s, const Window& w, Size size) {
  NonClient nc = non_client_of(w);
  const int side = nc.border + nc.frame;
  Point p{w.rect.left + side, w.rect.top + side + nc.caption - 1};
  Size screen = s.platform.backend.display->screen_size();
  if (p.y + size.height > screen.height) p.y = std::max(0, w.rect.top + side - size.height);
  p.x = std::clamp(p.x, 0, std::max(0, screen.width - size.width));
  return p;
}

std::string item_names(const Menu& m) {
  std::string out;
  for (const MenuItem& it : m.items) {
    if (!it.id) continue;
    if (!out.empty()) out += ',';
    out += plain(split(it.text).label);
  }
  return out;
}

}  // namespace

void register_menu_class() {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = popup_proc;
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  wc.lpszClassName = kMenuClass;
  RegisterClass(&wc);
}

void track_system_menu(State& s, HWND window, MenuOpenedBy how, Point press) {
  Window* w = find_window(s, window);
  if (s.shown_menu || !w || is_child(*w) || !non_client_of(*w).has_system_menu) return;
  HMENU menu = GetSystemMenu(window, FALSE);
  send(s, window, WM_INITMENU, menu.value, 0);
  Menu* m = s.menus.get(menu.value);
  if (!(w = find_window(s, window)) || !m || m->items.empty()) return;
  const MenuLayout l = layout_of(*m);
  const Point at = popup_position(s, *w, l.size);
  HWND popup = CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP, at.x, at.y, l.size.width,
                              l.size.height, window, HMENU(), HINSTANCE(), nullptr);
  if (!popup) return;
  ShownMenu sm;
  sm.popup = popup;
  sm.owner = window;
  sm.menu = menu.value;
  sm.by_mouse = how == MenuOpenedBy::Mouse;
  sm.opened_time = static_cast<uint32_t>(GetMessageTime());
  sm.opened_at = press;
  s.shown_menu = sm;
  if (!sm.by_mouse) move_selection(s, *m, true);  // the keyboard starts on the first item
  if (Window* p = find_window(s, popup)) show_window(s, *p, false);
  s.platform.trace.event("menu-shown").num("window", window.value).text("items", item_names(*m));
  SetCapture(popup);

  MSG msg;
  while (!s.shown_menu->ended) {
    if (!GetMessage(&msg, HWND(), 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // The menu goes with its window, its capture or the activation.
    if (!find_window(s, window) || !find_window(s, popup) || s.capture != popup || s.active != window ||
        !(m = s.menus.get(sm.menu)))
      break;
    if (call_msgfilter_hook(MSGF_MENU, &msg)) continue;
    if (menu_input(s, *m, msg)) continue;
    DispatchMessage(&msg);
  }
  const UINT command = s.shown_menu->command;
  s.shown_menu.reset();
  if (s.capture == popup) ReleaseCapture();
  DestroyWindow(popup);
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", command);
  s.platform.trace.event("menu-closed").num("window", window.value).word("command", text);
  if (command && find_window(s, window))
    PostMessage(window, WM_SYSCOMMAND, command, sm.by_mouse ? MAKELPARAM(press.x, press.y) : 0);
}

}  // namespace platform::user
