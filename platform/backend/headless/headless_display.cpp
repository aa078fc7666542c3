#include <algorithm>
#include <cstring>

#include "platform/backend/headless/headless_internal.h"

namespace platform::backend::headless {

// The screen is the framebuffer's size, fixed at start (--size).
Size HeadlessDisplay::screen_size() const {
  return {m_machine->framebuffer.width, m_machine->framebuffer.height};
}

// The platform composes straight into the framebuffer (the screen buffer). A screen kept elsewhere
// has only its dirty areas copied, as a real display would show them: what was never presented
// stays as it was.
void HeadlessDisplay::present(const Surface& screen, std::span<const Rect> dirty) {
  Surface& fb = m_machine->framebuffer;
  ++m_machine->presents;
  if (&screen == &fb) return;
  Rect limit = fb.bounds().intersect(screen.bounds());
  for (const Rect& area : dirty) {
    Rect r = area.intersect(limit);
    if (r.empty()) continue;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      std::memcpy(fb.row(y) + r.left, screen.row(y) + r.left,
                  static_cast<size_t>(r.width()) * sizeof(uint32_t));
    }
  }
}

void HeadlessDisplay::sync_windows(std::span<const TopLevel> windows) {
  m_machine->windows.assign(windows.begin(), windows.end());
}

void HeadlessDisplay::set_pointer_visible(bool visible) {
  m_machine->pointer_visible = visible;
}

// The pointer stays on the screen, as a real one does.
void HeadlessDisplay::warp_pointer(Point p) {
  const Surface& fb = m_machine->framebuffer;
  m_machine->pointer.x = std::clamp(p.x, 0, std::max(fb.width - 1, 0));
  m_machine->pointer.y = std::clamp(p.y, 0, std::max(fb.height - 1, 0));
}

}  // namespace platform::backend::headless
