#pragma once
// The sdl backend's parts, for its own files: the video state that the display and the input share
// (the native windows that stand for platform windows, the last composed screen, our own pointer
// warps), the display and the input.

#include <SDL.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace platform::backend::sdl {

// A native window showing one rectangle of the composed screen.
struct NativeWindow {
  uint16_t id = 0;  // the platform window (HWND value)
  SDL_Window* window = nullptr;
  TopLevel shown;  // what the platform said about it last
};

struct Video {
  Video(Size screen, bool fullscreen) : screen(screen), fullscreen(fullscreen) {}
  ~Video();

  Size screen;
  bool fullscreen;  // saver mode covers the display; false: --window
  std::vector<NativeWindow> windows;
  const Surface* last_screen = nullptr;  // the platform's screen, as last presented
  bool pointer_visible = true;
  struct Warp {
    Point pos;
    uint32_t at;
  };
  std::deque<Warp> warps;  // our own pointer moves whose motion events are still to come

  NativeWindow* find(uint16_t id);
  NativeWindow* find_sdl(uint32_t sdl_id);
  // Copies `area` (screen coordinates) of the last screen into the windows that show it.
  void show(const Surface& screen, std::span<const Rect> areas);
  void show_in(NativeWindow& w, const Surface& screen, std::span<const Rect> areas);
  void show_whole(NativeWindow& w);
};

class SdlDisplay : public Display {
 public:
  explicit SdlDisplay(std::shared_ptr<Video> video) : m_video(std::move(video)) {}
  Size screen_size() const override { return m_video->screen; }
  void present(const Surface& screen, std::span<const Rect> dirty) override;
  void sync_windows(std::span<const TopLevel> windows) override;
  void set_pointer_visible(bool visible) override;
  void warp_pointer(Point p) override;
  std::optional<Point> pointer_position() const override;

 private:
  NativeWindow create(const TopLevel& t, bool saver);
  void update(NativeWindow& w, const TopLevel& t, bool saver);
  std::shared_ptr<Video> m_video;
};

class SdlInput : public Input {
 public:
  explicit SdlInput(std::shared_ptr<Video> video) : m_video(std::move(video)) {}
  uint32_t now() override { return SDL_GetTicks(); }
  bool wait_event(uint32_t deadline, Event& out) override;
  bool poll_event(Event& out) override;

 private:
  // Turns one SDL event into the platform's; false when it means nothing to the platform.
  bool translate(const SDL_Event& e, Event& out);
  bool take_synthetic(Event& out);
  bool is_own_warp(Point p);

  std::shared_ptr<Video> m_video;
  std::deque<Event> m_synthetic;
  bool m_focused = false;  // one of our windows has the keyboard
  bool m_focus_lost_pending = false;
  uint32_t m_focus_lost_at = 0;  // when a loss not followed by a gain becomes FocusLost
};

}  // namespace platform::backend::sdl
