#include <algorithm>

#include "platform/backend/headless/headless_internal.h"
#include "platform/core/scale.h"

namespace platform::backend::headless {

// The screen is fixed at start: the framebuffer's size (--size) divided by the scale.
Size HeadlessDisplay::screen_size() const {
  return m_machine->screen;
}

// The platform composes straight into the framebuffer (the screen buffer). A screen kept elsewhere
// has only its dirty areas copied, as a real display would show them: what was never presented
// stays as it was.
void HeadlessDisplay::present(const Surface& screen, std::span<const Rect> dirty) {
  Surface& fb = m_machine->framebuffer;
  ++m_machine->presents;
  if (&screen == &fb) return;
  Rect limit = screen.bounds().intersect({0, 0, m_machine->screen.width, m_machine->screen.height});
  for (const Rect& area : dirty) enlarge_nearest(screen, area.intersect(limit), m_machine->scale, fb);
}

void HeadlessDisplay::sync_windows(std::span<const TopLevel> windows) {
  m_machine->windows.assign(windows.begin(), windows.end());
}

void HeadlessDisplay::set_pointer_visible(bool visible) {
  m_machine->pointer_visible = visible;
}

// The pointer stays on the screen, as a real one does.
void HeadlessDisplay::warp_pointer(Point p) {
  const Size& screen = m_machine->screen;
  m_machine->pointer.x = std::clamp(p.x, 0, std::max(screen.width - 1, 0));
  m_machine->pointer.y = std::clamp(p.y, 0, std::max(screen.height - 1, 0));
}

}  // namespace platform::backend::headless
