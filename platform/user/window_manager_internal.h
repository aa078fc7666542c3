#pragma once
// What the window manager's own files share: finding windows, their geometry in screen and surface
// coordinates, the z-order, activation, painting, the device contexts it hands out, the queue's
// sources (input, timers) and the compositor. Nothing outside the window manager includes this.

#include <optional>

#include "platform/api/user.h"
#include "platform/core/platform.h"
#include "platform/user/user_state.h"

namespace platform::user {

// The current platform's USER state; registers the standard classes on first use.
State& state();

Window* find_window(State& s, HWND window);
inline bool is_child(const Window& w) {
  return (w.style & WS_CHILD) != 0;
}
// The top-level window that `w` belongs to (itself for a top-level window).
Window* top_level_of(State& s, Window& w);
// True when `w` and all its ancestors have WS_VISIBLE.
bool really_visible(State& s, const Window& w);
// True when `w` and all its ancestors are enabled.
bool really_enabled(State& s, const Window& w);
// True when `w` is `ancestor` or lies inside it.
bool is_within(State& s, HWND w, HWND ancestor);

// --- Geometry (geometry.cpp) ---

// The non-client insets that a style gives: border, thick frame, caption.
struct NonClient {
  int border = 0;   // black line
  int frame = 0;    // dialog frame inside the border
  int caption = 0;  // caption bar and its separator, below the frame
  bool has_caption = false;
  bool has_system_menu = false;
  bool thick = false;
};
NonClient non_client_of(DWORD style, DWORD ex_style, bool child);
NonClient non_client_of(const Window& w);
// The client area in the window's own coordinates (0,0 = the window's top-left corner).
Rect client_in_window(const Window& w);
// Screen position of the window's top-left corner and of its client area's.
Point window_origin_on_screen(State& s, const Window& w);
Point client_origin_on_screen(State& s, const Window& w);
Rect window_rect_on_screen(State& s, const Window& w);
// Where the window's top-left corner lies on its top-level window's surface.
Point window_origin_on_surface(State& s, const Window& w);
// The part of the top-level surface that drawing in `w`'s client area (or whole window) may touch:
// its own area cut by every ancestor's client area; empty while it or an ancestor is hidden (except
// for a top-level window itself, which keeps drawing into its backing store).
Rect client_clip_on_surface(State& s, const Window& w);
Rect window_clip_on_surface(State& s, const Window& w);
// The deepest visible window at a screen point; children that are disabled are passed over (their
// parent takes the point), as WindowFromPoint does. 0 over the bare desktop.
HWND window_at(State& s, Point screen);
// Windows' hit-test code for a screen point over `w`.
int hit_test(State& s, const Window& w, Point screen);

// --- Z-order and activation (activation.cpp) ---

// True for a window kept in the topmost band: WS_EX_TOPMOST, or owned by such a window.
bool in_topmost_band(State& s, const Window& w);
// Puts a top-level window on top of its band, its owned windows above it.
void bring_to_top(State& s, HWND window);
// Puts a top-level window at the bottom of its band (owned windows stay above their owner).
void send_to_bottom(State& s, HWND window);
// Activates a top-level window (0: none) in Windows' message order; false when the active window
// refused its deactivation (WM_NCACTIVATE answered 0) and `force` is not set.
bool activate_window(State& s, HWND window, WORD how, bool force = false);
// After `leaving` stops being a candidate (hidden, destroyed): activate its owner when it can take
// the activation, else the topmost visible enabled window, else none.
void activate_another(State& s, HWND leaving);
// The window a click on the disabled `w` should activate: its enabled owned popup, if any.
HWND enabled_popup_of(State& s, HWND w);
HWND set_focus(State& s, HWND window);
// Application-wide activation from the backend (FocusLost / FocusGained).
void application_deactivated(State& s);
void application_activated(State& s);

// --- Painting (paint.cpp) ---

// Adds `area` (client coordinates; null: the whole client area) to the window's update area and to
// its children's where they overlap.
void invalidate(State& s, Window& w, const Rect* area, bool erase);
// The whole window: non-client area and client, erased.
void invalidate_all(State& s, Window& w);
bool needs_paint(const Window& w);
// The next window that waits for WM_PAINT, parents before children; 0 when none (within `filter`).
HWND window_to_paint(State& s, HWND filter);
// Recomputes the origin and clip of every DC handed out on `w` and its descendants.
void retarget_dcs(State& s, Window& w);
void release_dcs_of(State& s, HWND window);
// Draws the non-client area of `w` as its style and caption state say.
void draw_non_client(State& s, Window& w);

// --- Compositor (compositor.cpp) ---

// Sizes a top-level window's backing surface. A window larger than any screen keeps a surface of at
// most kMaxSurfaceSide on a side (what lies beyond is clipped away), and a size that cannot be
// allocated leaves the surface empty rather than failing the call.
constexpr int32_t kMaxSurfaceSide = 8192;
void size_surface(Surface& surface, int32_t width, int32_t height);
// The surface that is presented: the display's buffer when it offers one, else the platform's own,
// of the screen's size. A new one (the display's size changed) is composed whole, and the window
// that drew into the old one views the new one or takes a surface of its own.
Surface& screen_surface(State& s);
// Gives a top-level window the surface its rectangle calls for: the screen itself for the one
// window that covers exactly the screen, otherwise a surface of its own of its size (its old
// content is not kept).
void place_surface(State& s, Window& w);
// `leaving` no longer shows over `screen_area` (hidden, moved, destroyed, lowered): the full-screen
// window, where it lay under it, repaints there.
void expose_screen_window(State& s, const Window& leaving, const Rect& screen_area);
// Adds the screen area to `w`'s update area (erased), and its non-client area where it is hit.
void expose_window(State& s, Window& w, const Rect& screen_area);

void add_dirty(State& s, const Rect& screen_area);
// A visible top-level window's whole area changed on screen (shown, hidden, moved, z-order).
void window_layout_changed(State& s, const Window& w);
// Called when the queue is empty: sync the window list, ask the window under the pointer for its
// cursor, compose the dirty areas and present them.
void idle(State& s);

// --- The queue's sources (input.cpp, timer.cpp) ---

// Takes every pending backend event into the queue (focus and quit events act at once).
void pump_backend(State& s);
void handle_event(State& s, const backend::Event& e);
// The next input message within the filter; with `remove`, takes it off the queue with its side
// effects (key state, WM_SETCURSOR, mouse activation). Returns false when there is none.
bool take_input(State& s, MSG* msg, HWND filter, UINT first, UINT last, bool remove);
bool take_timer(State& s, MSG* msg, HWND filter, UINT first, UINT last, bool remove);
std::optional<uint32_t> next_timer_due(State& s);
void kill_timers_of(State& s, HWND window);
// Calls the procedure of a window timer or a timer procedure for a WM_TIMER message.
bool dispatch_timer(State& s, const MSG& msg);
bool message_in_range(UINT message, UINT first, UINT last);

// --- Messages (message_queue.cpp) ---

LRESULT send(State& s, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// --- Pointer (cursor.cpp) ---

HCURSOR arrow_cursor();
void update_pointer(State& s);

// --- System menu (system_menu.cpp) ---

// The state of a command in the window's system menu (MF_GRAYED | MF_DISABLED; 0 when it has none).
UINT system_command_state(State& s, const Window& w, UINT command);

// --- The system menu on screen (system_menu_popup.cpp) ---

// The class of the popup window that shows a menu, Windows' own name for it.
inline constexpr char kMenuClass[] = "#32768";
void register_menu_class();
enum class MenuOpenedBy { Mouse, Keyboard };
// Shows the system menu of the top-level `window` below its box and tracks it until it closes
// (`press`: where the press that opened it was, screen coordinates); the chosen command is posted to
// the window as WM_SYSCOMMAND.
void track_system_menu(State& s, HWND window, MenuOpenedBy how, Point press);

// --- Window procedure ids (window.cpp) ---

// GetWindowLong(GWL_WNDPROC) hands out kProcIdBase + an index into State::procedure_ids, since a
// procedure's address does not fit into a LONG.
constexpr LONG kProcIdBase = 0x00010000;

// --- Classes (window_class.cpp) ---

// The class `name` (a string or MAKEINTRESOURCE(atom)) as `instance` sees it: its own classes first,
// then application-global ones, then the system's. Case-insensitive.
std::shared_ptr<WindowClass> find_class(State& s, LPCSTR name, HINSTANCE instance);
bool same_name(const std::string& a, const char* b);

// --- Windows (window.cpp, window_position.cpp) ---

void destroy_window(State& s, HWND handle);
// Shows or hides a window; `activate` makes a shown top-level window the active one.
void show_window(State& s, Window& w, bool activate);
void hide_window(State& s, Window& w);
// Moves and sizes a window (rect in its own coordinate space: screen or the parent's client area).
void set_window_rect(State& s, Window& w, const Rect& rect);
// The display's screen changed from `before` to its present size: a top-level window that covered
// the whole screen (the saver's) is stretched by the change, and the screen is composed afresh.
void screen_resized(State& s, Size before);
// The display's window manager put a top-level window elsewhere (the user moved it with the window
// manager's means): the window follows, as a window the user moved on Windows does (WM_MOVE).
void window_moved_outside(State& s, HWND window, Point top_left);

// --- Window DCs (paint.cpp) ---

// A DC on `w` of `kind` (paint_clip: the update area of a Paint DC, client coordinates).
HDC make_window_dc(State& s, Window& w, DcKind kind, const Rect& paint_clip);
void release_window_dc(State& s, HDC dc);

// --- Keyboard (keyboard.cpp) ---

// The character a key types by the US layout (0: none); Ctrl with a letter gives its control code.
char character_for_key(UINT vk, bool shift, bool caps, bool ctrl);

}  // namespace platform::user
