// The USER state's life: made with the platform, started on first use (the desktop window, the
// pointer, the standard classes), and released with the platform.

#include "platform/user/user_state.h"

#include <algorithm>
#include <optional>

#include "platform/gdi/surface_dc.h"
#include "platform/user/user_internal.h"
#include "platform/user/window_manager_internal.h"

namespace platform::user {

State::State(Platform& p) : platform(p) {}

State::~State() {
  for (const WindowDc& d : dcs) gdi::release_surface_dc(d.dc);
  dcs.clear();
}

namespace {

void start(State& s) {
  s.started = true;
  Size screen = s.platform.backend.display->screen_size();
  auto desktop = std::make_unique<Window>();
  desktop->rect = {0, 0, screen.width, screen.height};
  desktop->style = WS_VISIBLE;
  s.desktop = HWND(s.windows.add(std::move(desktop)));
  s.windows.get(s.desktop.value)->handle = s.desktop;
  // The pointer is where the real one is, else in the middle of the screen, where Windows puts it.
  s.cursor_pos = {screen.width / 2, screen.height / 2};
  if (std::optional<Point> real = s.platform.backend.display->pointer_position())
    s.cursor_pos = {std::clamp(real->x, 0, std::max(screen.width - 1, 0)),
                    std::clamp(real->y, 0, std::max(screen.height - 1, 0))};
  s.cursor = arrow_cursor();
  s.shown_cursor = s.cursor;
  // Classes registered now are the system's: every instance finds them.
  s.registering_system_classes = true;
  register_dialog_classes();
  register_menu_class();
  s.registering_system_classes = false;
}

}  // namespace

State& state() {
  State& s = *current().user;
  if (!s.started) start(s);
  return s;
}

}  // namespace platform::user
