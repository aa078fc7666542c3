#include <algorithm>
#include <climits>
#include <optional>

#include "platform/api/user.h"
#include "platform/backend/sdl/sdl_internal.h"
#include "platform/backend/sdl/sdl_keys.h"

namespace platform::backend::sdl {
namespace {

// A focus loss that a gain in another of our windows follows within this time is a move between
// our own windows (a dialog opening a message box), not the program losing the keyboard.
constexpr uint32_t kFocusSettleMs = 50;
// Our warps' motion arrives at once; one not seen by then is not coming.
constexpr uint32_t kWarpEchoMs = 1000;

// What a caller with no timer passes: wait as long as it takes.
constexpr uint32_t kNoDeadline = 0xFFFFFFFFu;

bool before(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b) < 0;
}

std::optional<Button> button_of(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return Button::Left;
    case SDL_BUTTON_RIGHT:
      return Button::Right;
    case SDL_BUTTON_MIDDLE:
      return Button::Middle;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool SdlInput::is_own_warp(Point p) {
  auto& warps = m_video->warps;
  uint32_t now = SDL_GetTicks();
  while (!warps.empty() && before(warps.front().at + kWarpEchoMs, now)) warps.pop_front();
  for (auto it = warps.begin(); it != warps.end(); ++it) {
    if (it->pos == p) {
      warps.erase(warps.begin(), it + 1);
      return true;
    }
  }
  return false;
}

bool SdlInput::take_synthetic(Event& out) {
  if (m_focus_lost_pending && !before(SDL_GetTicks(), m_focus_lost_at)) {
    m_focus_lost_pending = false;
    m_focused = false;
    out = Event{};
    out.kind = EventKind::FocusLost;
    return true;
  }
  if (m_synthetic.empty()) return false;
  out = m_synthetic.front();
  m_synthetic.pop_front();
  return true;
}

bool SdlInput::translate(const SDL_Event& e, Event& out) {
  out = Event{};
  switch (e.type) {
    case SDL_QUIT:
      // The machine asks the program to end (a signal): it ends as a task that was told to.
      out.kind = EventKind::Quit;
      out.code = 0;
      return true;
    case SDL_MOUSEMOTION: {
      NativeWindow* w = m_video->find_sdl(e.motion.windowID);
      if (!w) return false;
      Point p{w->shown.rect.left + e.motion.x, w->shown.rect.top + e.motion.y};
      if (is_own_warp(p)) return false;
      out.kind = EventKind::PointerMove;
      out.pos = p;
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      NativeWindow* w = m_video->find_sdl(e.button.windowID);
      std::optional<Button> b = button_of(e.button.button);
      if (!w || !b) return false;
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp;
      out.button = *b;
      out.pos = {w->shown.rect.left + e.button.x, w->shown.rect.top + e.button.y};
      return true;
    }
    case SDL_MOUSEWHEEL: {
      int notches = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) return false;  // sideways only
      out.kind = EventKind::Wheel;
      out.wheel = notches;  // where the pointer is: the platform knows
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      uint16_t vk = virtual_key(e.key.keysym.scancode, e.key.keysym.sym);
      if (!vk) return false;
      out.kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
      out.vk = vk;
      out.repeat = e.key.repeat != 0;
      return true;
    }
    case SDL_WINDOWEVENT: {
      NativeWindow* w = m_video->find_sdl(e.window.windowID);
      if (!w) return false;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          if (w->shown.kind == TopLevelKind::Fullscreen) {
            // Closing the saver from outside is one more input that ends it, through the saver's
            // own rules (and its password): a lone Shift press.
            Event up;
            up.kind = EventKind::KeyUp;
            up.vk = VK_SHIFT;
            m_synthetic.push_back(up);
            out.kind = EventKind::KeyDown;
            out.vk = VK_SHIFT;
            return true;
          }
          out.kind = EventKind::CloseWindow;
          out.window = w->id;
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          m_focus_lost_pending = false;
          if (m_focused) return false;
          m_focused = true;
          out.kind = EventKind::FocusGained;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (!m_focused) return false;
          m_focus_lost_pending = true;
          m_focus_lost_at = SDL_GetTicks() + kFocusSettleMs;
          return false;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          m_video->show_whole(*w);
          return false;
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

// Pumps and then takes what is queued. SDL_PollEvent is not used here: it ends each "poll cycle"
// with a false return even while events are queued, which would hide input from a caller that
// polls once.
bool SdlInput::poll_event(Event& out) {
  if (take_synthetic(out)) return true;
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    if (translate(e, out)) return true;
  }
  return take_synthetic(out);
}

// Blocks in SDL until an event or the deadline (or a pending focus decision): never spins.
bool SdlInput::wait_event(uint32_t deadline, Event& out) {
  for (;;) {
    if (poll_event(out)) return true;
    uint32_t now = SDL_GetTicks();
    int64_t wait = deadline == kNoDeadline ? INT_MAX : static_cast<int32_t>(deadline - now);
    if (m_focus_lost_pending) wait = std::min<int64_t>(wait, static_cast<int32_t>(m_focus_lost_at - now));
    if (wait <= 0) {
      if (deadline != kNoDeadline && !before(now, deadline)) return false;
      continue;  // the focus decision is due
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(wait, INT_MAX))) && translate(e, out))
      return true;
  }
}

}  // namespace platform::backend::sdl
