// Input from the backend into messages, Windows 3.1 style. Events are queued as they arrive (the
// pointer position and the asynchronous key state follow them at once); each becomes a message when
// it is taken from the queue, against the key state of the messages before it: keys go to the focus
// window (without one, to the active window as system keys), Alt makes system keys, the system hot
// keys become WM_SYSCOMMAND for the active window, mouse messages go to the window under the pointer
// (or the capture) after WM_SETCURSOR, and a press activates the window it lands on; a disabled
// window gets WM_SETCURSOR with HTERROR instead of the mouse message.

#include <algorithm>
#include <cstdlib>

#include "platform/user/metrics.h"
#include "platform/user/user_internal.h"
#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

bool down(const uint8_t* keys, int vk) {
  return (keys[vk & 0xFF] & 0x80) != 0;
}

struct Built {
  bool drop = false;
  MSG msg{};
  HWND target;
  int hit = HTCLIENT;
  bool mouse = false;
  bool press = false;
  bool double_click = false;
  HWND activate_instead;  // a press on a disabled window activates its enabled popup
  HWND refused_by;        // the disabled window under the pointer: it gets WM_SETCURSOR only
  HWND under;             // the window under the pointer, capture or not
};

// The virtual key of each button and its client message WM_xBUTTONDOWN (up is +1, double click +2).
struct ButtonCodes {
  UINT vk;
  UINT down;
};

ButtonCodes button_codes(backend::Button b) {
  switch (b) {
    case backend::Button::Left:
      return {VK_LBUTTON, WM_LBUTTONDOWN};
    case backend::Button::Right:
      return {VK_RBUTTON, WM_RBUTTONDOWN};
    case backend::Button::Middle:
      return {VK_MBUTTON, WM_MBUTTONDOWN};
  }
  return {VK_LBUTTON, WM_LBUTTONDOWN};
}

// The key state with this event applied, as the message being made will see it.
void apply(uint8_t* keys, const backend::Event& e) {
  switch (e.kind) {
    case backend::EventKind::KeyDown:
      if (!down(keys, e.vk)) keys[e.vk & 0xFF] ^= 1;  // the toggle flips on each new press
      keys[e.vk & 0xFF] |= 0x80;
      break;
    case backend::EventKind::KeyUp:
      keys[e.vk & 0xFF] &= ~0x80;
      break;
    case backend::EventKind::ButtonDown:
      keys[button_codes(e.button).vk] |= 0x80;
      break;
    case backend::EventKind::ButtonUp:
      keys[button_codes(e.button).vk] &= ~0x80;
      break;
    default:
      break;
  }
}

WPARAM mouse_keys(const uint8_t* keys) {
  WPARAM w = 0;
  if (down(keys, VK_LBUTTON)) w |= MK_LBUTTON;
  if (down(keys, VK_RBUTTON)) w |= MK_RBUTTON;
  if (down(keys, VK_MBUTTON)) w |= MK_MBUTTON;
  if (down(keys, VK_SHIFT)) w |= MK_SHIFT;
  if (down(keys, VK_CONTROL)) w |= MK_CONTROL;
  return w;
}

void build_key(State& s, const QueuedInput& q, Built& b) {
  const backend::Event& e = q.event;
  const bool is_down = e.kind == backend::EventKind::KeyDown;
  const bool alt = down(s.keys, VK_MENU) || e.vk == VK_MENU;
  const bool ctrl = down(s.keys, VK_CONTROL);
  const bool shift = down(s.keys, VK_SHIFT);
  b.msg.time = q.time;
  b.msg.pt = {static_cast<int16_t>(q.pos.x), static_cast<int16_t>(q.pos.y)};
  // The system hot keys: handled by the system instead of delivered.
  if (is_down && e.vk == VK_ESCAPE && (ctrl != down(s.keys, VK_MENU))) {
    if (!s.active) {
      b.drop = true;
      return;
    }
    b.msg.hwnd = s.active;
    b.msg.message = WM_SYSCOMMAND;
    b.msg.wParam = ctrl ? SC_TASKLIST : (shift ? SC_PREVWINDOW : SC_NEXTWINDOW);
    b.target = s.active;
    return;
  }
  HWND target = s.focus ? s.focus : s.active;
  Window* w = find_window(s, target);
  if (!w || !really_enabled(s, *w) || !really_enabled(s, *top_level_of(s, *w))) {
    b.drop = true;
    return;
  }
  const bool sys = !s.focus || e.vk == VK_F10 || (alt && !ctrl);
  b.target = target;
  b.msg.hwnd = target;
  b.msg.message = is_down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  b.msg.wParam = e.vk;
  uint32_t lp = 1;                                     // repeat count
  if (sys && alt) lp |= 1u << 29;                      // context: Alt held
  if (!is_down || down(s.keys, e.vk)) lp |= 1u << 30;  // previous state: down
  if (!is_down) lp |= 1u << 31;                        // transition: released
  b.msg.lParam = static_cast<LPARAM>(lp);
}

// The wheel goes to the focus window, or the active one, if it is enabled.
void build_wheel(State& s, const QueuedInput& q, Built& b) {
  HWND target = s.focus ? s.focus : s.active;
  Window* w = find_window(s, target);
  if (!w || !really_enabled(s, *w) || !really_enabled(s, *top_level_of(s, *w))) {
    b.drop = true;
    return;
  }
  const int distance = std::clamp(q.event.wheel, -(0x7FFF / kWheelDelta), 0x7FFF / kWheelDelta) * kWheelDelta;
  b.target = target;
  b.msg.hwnd = target;
  b.msg.message = WM_MOUSEWHEEL;
  b.msg.wParam = static_cast<WPARAM>(static_cast<int16_t>(distance));
  b.msg.lParam = MAKELPARAM(q.pos.x, q.pos.y);
  b.msg.time = q.time;
  b.msg.pt = {static_cast<int16_t>(q.pos.x), static_cast<int16_t>(q.pos.y)};
}

void build_mouse(State& s, const QueuedInput& q, Built& b) {
  const backend::Event& e = q.event;
  b.mouse = true;
  b.msg.time = q.time;
  b.msg.pt = {static_cast<int16_t>(q.pos.x), static_cast<int16_t>(q.pos.y)};
  b.under = window_at(s, q.pos);
  HWND h = s.capture;
  if (h && !find_window(s, h)) h = 0;
  if (!h) h = b.under;
  Window* w = find_window(s, h);
  if (!w) {
    b.drop = true;
    return;
  }
  b.hit = s.capture == h ? HTCLIENT : hit_test(s, *w, q.pos);
  b.press = e.kind == backend::EventKind::ButtonDown;
  if (!really_enabled(s, *w)) {
    // A disabled window is told HTERROR and the message it does not get (DefWindowProc beeps for a
    // press); a press activates its enabled popup instead.
    if (b.press) b.activate_instead = enabled_popup_of(s, top_level_of(s, *w)->handle);
    b.refused_by = h;
    b.msg.message = e.kind == backend::EventKind::PointerMove
                        ? WM_MOUSEMOVE
                        : button_codes(e.button).down + (b.press ? 0 : 1);
    b.drop = true;
    return;
  }
  b.target = h;
  b.msg.hwnd = h;
  uint8_t after[256];
  std::copy(std::begin(s.keys), std::end(s.keys), after);
  apply(after, e);
  const bool client = b.hit == HTCLIENT;
  if (e.kind == backend::EventKind::PointerMove) {
    b.msg.message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
  } else {
    if (!client && e.button != backend::Button::Left) {
      b.drop = true;
      return;
    }
    UINT base = client ? button_codes(e.button).down : WM_NCLBUTTONDOWN;
    if (b.press) {
      const bool wants = !client || (w->window_class->style & CS_DBLCLKS);
      const int dx = std::abs(q.pos.x - s.last_press_pos.x), dy = std::abs(q.pos.y - s.last_press_pos.y);
      // The second press of a double click: same window and button, soon enough, near enough (within
      // the SM_CXDOUBLECLK by SM_CYDOUBLECLK rectangle centred on the first press).
      b.double_click = wants && s.last_press_valid && s.last_press_window == h &&
                       s.last_press_message == base &&
                       q.time - s.last_press_time <= metrics::kDoubleClickTime &&
                       2 * dx <= metrics::kDoubleClickArea && 2 * dy <= metrics::kDoubleClickArea;
      b.msg.message = b.double_click ? base + 2 : base;
    } else {
      b.msg.message = base + 1;
    }
  }
  if (client) {
    Point o = client_origin_on_screen(s, *w);
    b.msg.wParam = mouse_keys(after);
    b.msg.lParam = MAKELPARAM(q.pos.x - o.x, q.pos.y - o.y);
  } else {
    b.msg.wParam = static_cast<WPARAM>(b.hit);
    b.msg.lParam = MAKELPARAM(q.pos.x, q.pos.y);
  }
}

Built build(State& s, const QueuedInput& q) {
  Built b;
  switch (q.event.kind) {
    case backend::EventKind::KeyDown:
    case backend::EventKind::KeyUp:
      build_key(s, q, b);
      break;
    case backend::EventKind::PointerMove:
    case backend::EventKind::ButtonDown:
    case backend::EventKind::ButtonUp:
      build_mouse(s, q, b);
      break;
    case backend::EventKind::Wheel:
      build_wheel(s, q, b);
      break;
    case backend::EventKind::CloseWindow: {
      Window* w = find_window(s, HWND(q.event.window));
      if (!w || !really_enabled(s, *w)) {
        b.drop = true;
        break;
      }
      b.target = w->handle;
      b.msg.hwnd = w->handle;
      b.msg.message = WM_SYSCOMMAND;
      b.msg.wParam = SC_CLOSE;
      b.msg.time = q.time;
      break;
    }
    default:
      b.drop = true;
      break;
  }
  return b;
}

}  // namespace

void handle_event(State& s, const backend::Event& e) {
  QueuedInput q;
  q.event = e;
  q.time = s.platform.backend.input->now();
  switch (e.kind) {
    case backend::EventKind::PointerMove: {
      Size screen = s.platform.backend.display->screen_size();
      Point p{std::clamp(e.pos.x, 0, std::max(screen.width - 1, 0)),
              std::clamp(e.pos.y, 0, std::max(screen.height - 1, 0))};
      if (p == s.cursor_pos) return;  // no movement, no message (a warp's echo)
      s.cursor_pos = p;
      q.event.pos = p;
      q.pos = p;
      // Movements waiting in the queue merge into the latest, as Windows keeps one WM_MOUSEMOVE.
      if (!s.input.empty() && s.input.back().event.kind == backend::EventKind::PointerMove) {
        s.input.back() = q;
        return;
      }
      s.input.push_back(q);
      return;
    }
    case backend::EventKind::ButtonDown:
    case backend::EventKind::ButtonUp: {
      Size screen = s.platform.backend.display->screen_size();
      Point p{std::clamp(e.pos.x, 0, std::max(screen.width - 1, 0)),
              std::clamp(e.pos.y, 0, std::max(screen.height - 1, 0))};
      s.cursor_pos = p;
      q.event.pos = p;
      q.pos = p;
      apply(s.async_keys, e);
      s.input.push_back(q);
      return;
    }
    case backend::EventKind::KeyDown:
    case backend::EventKind::KeyUp:
      q.pos = s.cursor_pos;
      apply(s.async_keys, e);
      s.input.push_back(q);
      return;
    case backend::EventKind::Wheel:
      q.pos = s.cursor_pos;
      if (e.wheel) s.input.push_back(q);
      return;
    case backend::EventKind::CloseWindow:
      q.pos = s.cursor_pos;
      s.input.push_back(q);
      return;
    case backend::EventKind::FocusLost:
      application_deactivated(s);
      return;
    case backend::EventKind::FocusGained:
      application_activated(s);
      return;
    case backend::EventKind::Quit:
      s.platform.terminate(e.code);
      return;
    case backend::EventKind::ScreenResized:
      screen_resized(s, e.size);
      return;
    case backend::EventKind::WindowMoved:
      window_moved_outside(s, HWND(e.window), e.pos);
      return;
  }
}

void pump_backend(State& s) {
  backend::Event e;
  for (int n = 0; n < 4096 && s.platform.backend.input->poll_event(e); ++n) handle_event(s, e);
}

bool take_input(State& s, MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  while (!s.input.empty()) {
    QueuedInput q = s.input.front();
    Built b = build(s, q);
    if (b.drop) {
      s.input.pop_front();
      apply(s.keys, q.event);
      if (b.mouse) s.pointer_window = b.under;
      if (b.refused_by)
        send(s, b.refused_by, WM_SETCURSOR, b.refused_by.value, MAKELPARAM(HTERROR, b.msg.message));
      if (b.activate_instead) activate_window(s, b.activate_instead, WA_CLICKACTIVE);
      continue;
    }
    if (!message_in_range(b.msg.message, first, last) || (filter && !is_within(s, b.target, filter)))
      return false;
    if (!remove) {
      *msg = b.msg;
      return true;
    }
    s.input.pop_front();
    apply(s.keys, q.event);
    if (b.mouse) s.pointer_window = b.under;
    if (b.mouse && b.press) {
      if (b.double_click) {
        s.last_press_valid = false;
      } else {
        s.last_press_valid = true;
        s.last_press_window = b.target;
        s.last_press_message = static_cast<uint16_t>(b.msg.message);
        s.last_press_time = q.time;
        s.last_press_pos = q.pos;
      }
    }
    bool eaten = false;
    if (b.mouse && b.press) {
      Window* w = find_window(s, b.target);
      Window* top = w ? top_level_of(s, *w) : nullptr;
      if (top && s.active != top->handle) {
        LRESULT r = send(s, b.target, WM_MOUSEACTIVATE, top->handle.value, MAKELPARAM(b.hit, b.msg.message));
        if (r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT) activate_window(s, top->handle, WA_CLICKACTIVE);
        eaten = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
      }
    }
    if (b.mouse && !s.capture && find_window(s, b.target))
      send(s, b.target, WM_SETCURSOR, b.target.value, MAKELPARAM(b.hit, b.msg.message));
    if (eaten || !find_window(s, b.target)) continue;
    *msg = b.msg;
    return true;
  }
  return false;
}

}  // namespace platform::user
