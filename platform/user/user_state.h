#pragma once
// The USER layer's state, one per platform (see platform/core/platform.h): windows and classes, the
// message queue, timers, hooks, keyboard and pointer, focus and activation, the compositor, and the
// dialog manager's part.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/types.h"
#include "platform/core/handle_table.h"
#include "platform/core/surface.h"
#include "platform/user/dialog_state.h"
#include "platform/user/window_record.h"

namespace platform {
class Platform;
namespace user {

struct State {
  explicit State(Platform& p);
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  Platform& platform;
  bool started = false;  // the standard classes are registered (on first use)
  bool registering_system_classes = false;

  // Windows and classes.
  HandleTable<Window> windows{2, 0xFFF0};  // 0 none, 1 HWND_BOTTOM; 0xFFFE/0xFFFF are HWND_(NO)TOPMOST
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM next_atom = 0xC000;
  HWND desktop;
  std::vector<HWND> top_levels;        // bottom to top
  std::vector<WNDPROC> procedure_ids;  // GWL_WNDPROC values: index + kProcIdBase

  // The queue.
  std::deque<MSG> posted;
  std::deque<QueuedInput> input;
  bool quit_pending = false;
  int quit_code = 0;
  MSG last_message{};
  std::vector<std::string> registered_messages;  // number 0xC000 + index
  std::vector<Timer> timers;
  UINT next_timer_id = 1;             // for timers without a window
  std::vector<Hook> msgfilter_hooks;  // newest first
  HHOOK next_hook_id = 1;
  std::vector<const void*> far_pointers;  // pointer arguments of messages being sent

  // Focus and activation.
  HWND active;
  HWND focus;
  HWND capture;
  HWND inactive_app_window;  // the window that was active when the application lost the keyboard
  bool app_active = false;

  // Keyboard: the state as of the last message taken from the queue, and as the hardware has it.
  uint8_t keys[256] = {};
  uint8_t async_keys[256] = {};

  // Pointer.
  Point cursor_pos;
  HWND last_press_window;
  uint16_t last_press_message = 0;
  uint32_t last_press_time = 0;
  Point last_press_pos;
  bool last_press_valid = false;
  HCURSOR cursor;
  int show_count = 0;
  bool pointer_shown = true;  // what the backend shows
  HCURSOR shown_cursor;       // the shape last reported
  bool cursor_check_pending = false;
  HWND pointer_window;  // the window under the pointer as of the last mouse message or check

  // Menus.
  HandleTable<Menu> menus{1, 0x7FFF};
  std::optional<ShownMenu> shown_menu;  // the system menu being tracked, if any

  // Painting and the compositor.
  std::vector<WindowDc> dcs;
  Surface screen;                        // the composed screen, when the display keeps none of its own
  HWND screen_window;                    // the top-level window that draws straight into the screen
  const Surface* last_screen = nullptr;  // the screen last composed, and its size
  Size last_screen_size;
  std::vector<Rect> dirty;  // screen coordinates
  bool windows_changed = false;
  bool audio_prepared = false;  // the sound device was told the first frame is out

  DialogState dialogs;  // the dialog manager's part
};

}  // namespace user
}  // namespace platform
