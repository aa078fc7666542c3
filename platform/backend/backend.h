#pragma once
// The backend: what the platform core asks of the machine it runs on, one interface per service
// (display, input and clock, audio). Two backends implement them, `headless` (a screen in memory, a
// virtual clock and a script) and `x11` (a real display, keyboard and pointer through Xlib, with
// SDL2's sound device); each service also has a harmless null implementation. The core knows only
// this header.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/surface.h"

namespace platform::backend {

// --- Display ---

enum class TopLevelKind {
  Fullscreen,  // the saver window: borderless, topmost, over the whole display
  Dialog,      // a dialog or message box: an ordinary desktop window
  Popup,       // any other top-level window
  Menu,        // a menu dropped from a window: above the others, outside the window manager's
               // handling, never taking the keyboard
};

// A top-level window of the platform, as the backend may show it natively.
struct TopLevel {
  uint16_t id = 0;  // the HWND value
  Rect rect;        // in screen coordinates
  std::string title;
  TopLevelKind kind = TopLevelKind::Popup;
  bool visible = false;
  bool active = false;
  uint16_t owner = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  virtual Size screen_size() const = 0;
  // Shows the given areas of the composed screen (screen coordinates).
  virtual void present(const Surface& screen, std::span<const Rect> dirty) = 0;
  // The display's own memory for the composed screen, when it can present from it in place (the
  // platform then composes into it, and present() gets this surface); null when the platform keeps
  // the screen itself. It has the screen's size and stays valid until the screen's size changes.
  virtual Surface* screen_buffer() { return nullptr; }
  // The platform's top-level windows, bottom to top, whenever they change.
  virtual void sync_windows(std::span<const TopLevel> windows) {}
  virtual void set_pointer_visible(bool visible) {}
  // Moves the real pointer (SetCursorPos).
  virtual void warp_pointer(Point p) {}
  // Where the real pointer is, in screen coordinates, when the backend can tell (asked at start).
  virtual std::optional<Point> pointer_position() const { return std::nullopt; }
  // A password-protected saver: its full-screen window is a screen lock, which stays on top, mapped
  // and in place, keeps the keyboard and the pointer and ignores requests to close it, whatever
  // other programs do, until the saver itself closes the window. The host says so before the window
  // opens; a backend without other programs to defend against ignores it.
  virtual void set_screen_lock(bool on) {}
  // The saver starts full screen: its window may cover the screen now, before the module has made
  // it, so that the screen goes dark at once and what the module shows first (a message box about
  // its pictures) never shows over the desktop. A protected saver's lock covers it itself.
  virtual void cover_screen() {}
};

// --- Input and clock ---

enum class EventKind {
  PointerMove,  // pos
  ButtonDown,   // pos, button
  ButtonUp,     // pos, button
  Wheel,        // pos, wheel
  KeyDown,      // vk (a Windows virtual key), repeat
  KeyUp,        // vk
  CloseWindow,  // window: the user asked a native window to close (its close box)
  FocusLost,    // the application lost the keyboard to another program
  FocusGained,
  Quit,           // the machine asks the program to end (exit code in `code`)
  ScreenResized,  // the display's screen_size() changed (a hack's window was resized); `size`: before
  WindowMoved,    // window: the window manager put that native window elsewhere; `pos`: its new top left
};

enum class Button : uint8_t { Left, Right, Middle };

struct Event {
  EventKind kind = EventKind::PointerMove;
  Point pos;
  Button button = Button::Left;
  uint16_t vk = 0;
  bool repeat = false;
  int wheel = 0;  // Wheel: notches turned, positive away from the user (up)
  uint16_t window = 0;
  int code = 0;
  Size size;
};

inline constexpr uint32_t kNoDeadline = 0xFFFFFFFF;

class Input {
 public:
  virtual ~Input() = default;
  // Milliseconds since an arbitrary start, as GetTickCount gives them.
  virtual uint32_t now() = 0;
  // Waits for the next event until `deadline` (a now() value); false when the deadline passed first.
  // A deadline of kNoDeadline (0xFFFFFFFF) waits for an event however long it takes. Never spins: a
  // real backend blocks, the headless one moves its virtual clock.
  virtual bool wait_event(uint32_t deadline, Event& out) = 0;
  // Like wait_event without waiting: false when nothing is pending.
  virtual bool poll_event(Event& out) = 0;
};

// --- Audio ---

struct PcmFormat {
  uint32_t rate = 22050;
  uint16_t channels = 1;
  uint16_t bits = 8;  // 8 (unsigned) or 16 (signed little-endian)
};

class Audio {
 public:
  virtual ~Audio() = default;
  // Starts playing `samples` (in `format`) in the background, cutting off what plays. The bytes stay
  // valid until stop() or the next play() returns; after that the backend never reads them.
  virtual bool play(const PcmFormat& format, std::span<const uint8_t> samples) = 0;
  virtual void stop() = 0;
  // The program has shown its first frame: a device that takes long to get ready may start getting
  // ready now, in the background, so that the first play() does not wait for it (nor the first
  // frame for the device). play() works without it.
  virtual void prepare() {}
};

// --- A whole backend ---

struct Backend {
  std::unique_ptr<Display> display;
  std::unique_ptr<Input> input;
  std::unique_ptr<Audio> audio;
  std::string name;  // for the host's messages; the platform never asks which backend runs
  // What the backend can do, which the platform asks instead of its name:
  bool caret_blinks = false;  // a real display: the caret blinks (else it stays on, as tests expect)
};

// Null services: a display of `size` that shows nothing, an input whose clock never moves on its own
// and that has no events, an audio device that plays nothing.
std::unique_ptr<Display> make_null_display(Size size);
std::unique_ptr<Input> make_null_input();
std::unique_ptr<Audio> make_null_audio();

}  // namespace platform::backend
