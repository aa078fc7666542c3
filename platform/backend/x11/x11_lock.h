#pragma once
// The protected saver as a screen lock. Its native window (override-redirect, covering every
// monitor, inside the Composite overlay window when the server has one: SaverWindow) is kept viewable, in
// place and above every other window, with the keyboard focus and the keyboard and pointer grabs, whatever
// another client on the display does: a window mapped, raised or restacked above it puts it on top again, a
// focus taken elsewhere is taken back, the grabs are asked for again every 100 ms until held and checked
// periodically, and the window is mapped again when unmapped, put back when moved, resized or taken into
// another window, and made anew (fully repainted, grabs retaken) when destroyed. Close requests for it are
// ignored: only the saver itself ends the lock, by destroying its window. X11Input hands the lock every event
// first (the root window's substructure events among them) and runs its duties when they are due.

#include <cstdint>

#include "platform/core/geometry.h"

union _XEvent;  // Xlib's XEvent; this header leaves Xlib's macros out (x11_internal.h orders them)

namespace platform::backend::x11 {

struct Connection;
struct NativeWindow;

class ScreenLock {
 public:
  explicit ScreenLock(Connection& c);
  ScreenLock(const ScreenLock&) = delete;
  ScreenLock& operator=(const ScreenLock&) = delete;

  // Looks at one event; true when it was the lock's business alone (the platform hears nothing of
  // it: another client's windows, the close request, the saver window's loss of focus, its unmapping,
  // moving and destruction).
  bool handle(const _XEvent& e);
  // When the next duty is due (a monotonic_ms value), and running those that are.
  uint32_t next_due();
  void run_due(uint32_t now);

 private:
  NativeWindow* saver();
  // The saver's window was made (at start or anew): the lock hears of its visibility too.
  void adopt(NativeWindow& w);
  // Raises the saver's window when another window stands above it.
  void raise_if_covered(NativeWindow& w);
  // Moves and sizes it back when it is not where it belongs (`now`: where it is).
  void keep_in_place(NativeWindow& w, const Rect& now);

  Connection& m_c;
  unsigned long m_adopted = 0;  // the X window whose visibility we hear of
  uint32_t m_next_check = 0;
};

}  // namespace platform::backend::x11
