#pragma once
// The window manager's records: window classes, windows, system menus (and the one showing),
// timers, hooks and the queued input. They live in user::State (user_state.h); the code that acts on them is
// in the window manager's .cpp files.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/types.h"
#include "platform/backend/backend.h"
#include "platform/core/geometry.h"
#include "platform/core/surface.h"

namespace platform::user {

struct State;

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int window_extra = 0;
  HINSTANCE instance;
  HICON icon;
  HCURSOR cursor;
  HBRUSH background;
  std::vector<uint8_t> class_extra;
  bool system = false;  // registered by the platform itself: found from every instance
  int windows = 0;      // windows of this class alive (UnregisterClass fails while any exist)
};

// Reports drawing on a top-level window's backing surface to the compositor.
struct WindowDamage : DamageListener {
  State* state = nullptr;
  HWND window;
  void damaged(const Rect& area) override;
};

struct Window {
  HWND handle;
  std::shared_ptr<WindowClass> window_class;
  WNDPROC proc = nullptr;
  HINSTANCE instance;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent;      // child windows: the parent
  HWND owner;       // top-level windows: the owner
  uint16_t id = 0;  // child windows: the control id
  Rect rect;        // top-level: screen coordinates; child: the parent's client coordinates
  std::string text;
  std::vector<uint8_t> extra;
  std::vector<HWND> children;  // top of the sibling z-order first

  // Painting: the update area (client coordinates), whether it asks for an erase, whether the
  // non-client area waits for WM_NCPAINT, and whether BeginPaint ran during a WM_PAINT dispatch.
  Rect update;
  bool erase_pending = false;
  bool nc_pending = false;
  bool paint_began = false;
  bool caption_active = false;  // what the caption shows, as DefWindowProc's WM_NCACTIVATE left it

  bool traced = false;      // window-created was written
  bool destroying = false;  // inside DestroyWindow

  std::unique_ptr<Surface> surface;  // top-level windows: the backing store of the whole window
  WindowDamage damage;
  uint16_t system_menu = 0;
};

struct MenuItem {
  UINT id = 0;       // 0: a separator
  UINT state = 0;    // MF_GRAYED | MF_DISABLED
  std::string text;  // "&Close\tAlt+F4": the mnemonic after '&', the key after the tab
};

struct Menu {
  HWND window;
  std::vector<MenuItem> items;
};

// The system menu while it shows (system_menu_popup.cpp): the popup window that draws it, the
// window it belongs to, the highlighted item and how the tracking ends.
struct ShownMenu {
  HWND popup;
  HWND owner;
  uint16_t menu = 0;
  int selected = -1;  // index into the items, -1: none
  bool ended = false;
  UINT command = 0;       // the chosen command, 0: none
  bool by_mouse = false;  // opened by a press on the box (which may become a double click)
  uint32_t opened_time = 0;
  Point opened_at;  // screen coordinates of that press
};

struct Timer {
  HWND window;
  UINT id = 0;
  UINT period = 0;  // as asked
  TIMERPROC proc = nullptr;
  uint32_t due = 0;
};

struct Hook {
  HHOOK id = 0;
  HOOKPROC proc = nullptr;
};

// Input waiting in the queue: a backend event, or a system command made from one.
struct QueuedInput {
  backend::Event event;
  uint32_t time = 0;
  Point pos;            // the pointer when the event arrived
  HWND command_window;  // nonzero: WM_SYSCOMMAND `command` to this window
  WPARAM command = 0;
};

// A device context handed out on a window (GetDC, BeginPaint, the non-client painter).
enum class DcKind { Client, Paint, Window };
struct WindowDc {
  HWND window;
  HDC dc;
  DcKind kind = DcKind::Client;
  Rect paint_clip;  // Paint: the update area it was made for (client coordinates)
};

}  // namespace platform::user
