// The sdl backend over SDL's dummy video driver: which platform windows become native windows,
// what a present copies where, and how SDL's events become the platform's.

#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/api/user.h"

namespace platform::backend {
namespace {

// Runs each test on a real sdl backend over SDL's dummy drivers, so no display is needed. Tests
// hand platform windows to sync_windows and look at the native windows and their pixels, or push
// raw SDL events into SDL's queue and read what poll_event and wait_event make of them.
class SdlBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads the driver names when its subsystems start, so both must be set before the backend
    // is made.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlOptions options;
    // A fixed size keeps the coordinates in the tests independent of the dummy display's own mode.
    // The fullscreen option stays at its default, true.
    options.size = Size{640, 480};
    std::string error;
    m_backend = make_sdl_backend(options, &error);
    ASSERT_TRUE(m_backend) << error;
  }
  void TearDown() override { m_backend.reset(); }

  Display& display() { return *m_backend->display; }
  Input& input() { return *m_backend->input; }

  // Every native window now open.
  std::vector<SDL_Window*> native_windows() {
    std::vector<SDL_Window*> found;
    // SDL2 has no call that lists windows, but it numbers them upwards from 1, so trying the ids
    // finds the open ones in the order they were created. An id that is closed or not yet used
    // gives null.
    for (Uint32 id = 1; id < 256; ++id) {
      if (SDL_Window* w = SDL_GetWindowFromID(id)) found.push_back(w);
    }
    return found;
  }
  // Throws away what is already queued, such as the events SDL sends when a window is created, so
  // that the next poll sees only what the test pushes.
  void drain() {
    Event e;
    while (input().poll_event(e)) {
    }
  }
  static void push_window_event(SDL_Window* w, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w);
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  // The position is relative to the window's own corner, as SDL reports it, not to the screen.
  static void push_motion(SDL_Window* w, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(w);
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  // Returns 0xRRGGBB whatever the channel order of the window's surface, since the raw value goes
  // through its format. The pitch is in bytes and is divided by 4, so the surface must have 32-bit
  // pixels; x and y must lie inside it, as nothing checks them.
  static uint32_t pixel(SDL_Window* w, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(w);
    uint32_t raw = static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    Uint8 r, g, b;
    SDL_GetRGB(raw, s->format, &r, &g, &b);
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
  }

  std::unique_ptr<Backend> m_backend;
};

// The rect holds edges, not a size: {200, 150, 400, 300} is 200 wide and 150 high.
TopLevel top(uint16_t id, Rect rect, TopLevelKind kind, bool active = true, uint16_t owner = 0) {
  TopLevel t;
  t.id = id;
  t.rect = rect;
  t.kind = kind;
  t.visible = true;
  t.active = active;
  t.owner = owner;
  return t;
}

TEST_F(SdlBackend, ScreenSizeIsTheOneAskedFor) {
  EXPECT_EQ(display().screen_size(), (Size{640, 480}));
}

TEST_F(SdlBackend, SaverModeShowsOnlyTheFullScreenWindowNatively) {
  TopLevel windows[] = {top(3, {0, 0, 640, 480}, TopLevelKind::Fullscreen, false),
                        top(4, {200, 150, 400, 300}, TopLevelKind::Dialog)};  // the password dialog
  display().sync_windows(windows);
  ASSERT_EQ(native_windows().size(), 1u);

  windows[0].visible = false;  // the saver has gone: its dialogs would be desktop windows now
  display().sync_windows(windows);
  ASSERT_EQ(native_windows().size(), 1u);
  // The count is 1 both before and after, so the size is what proves that the window is now the
  // dialog and not the saver's left open.
  int w = 0, h = 0;
  SDL_GetWindowSize(native_windows()[0], &w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 150);

  display().sync_windows({});
  EXPECT_TRUE(native_windows().empty());
}

TEST_F(SdlBackend, PresentCopiesTheDirtyAreasIntoTheWindowsThatShowThem) {
  TopLevel windows[] = {top(5, {100, 50, 300, 250}, TopLevelKind::Dialog)};
  display().sync_windows(windows);
  ASSERT_EQ(native_windows().size(), 1u);
  SDL_Window* w = native_windows()[0];
  Surface screen(640, 480, 0x102030);
  // With the window's corner at (100, 50), this area is (40, 40) to (60, 50) inside the window.
  // The right and bottom edges are not part of it, so (59, 49) is the last pixel copied and (60,
  // 40) is already outside.
  Rect dirty[] = {{140, 90, 160, 100}};
  display().present(screen, dirty);
  EXPECT_EQ(pixel(w, 40, 40), 0x102030u);  // screen (140, 90)
  EXPECT_EQ(pixel(w, 59, 49), 0x102030u);
  EXPECT_EQ(pixel(w, 60, 40), 0u);  // outside the dirty area: not copied
  EXPECT_EQ(pixel(w, 0, 0), 0u);

  // A move of the platform window moves the native one and shows its new place whole.
  windows[0].rect = {0, 0, 200, 200};
  // No present follows the move, so the colour at (0, 0), which was still 0 above, has to come
  // from the screen contents already presented.
  display().sync_windows(windows);
  EXPECT_EQ(pixel(w, 0, 0), 0x102030u);
  int x = -1, y = -1;
  SDL_GetWindowPosition(w, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(SdlBackend, AFullScreenWindowLargerThanTheScreenIsBlackBeyondIt) {
  Surface screen(640, 480, 0xFFFFFF);
  Rect all[] = {screen.bounds()};
  display().present(screen, all);  // before any window: nothing to show it in
  TopLevel saver[] = {top(3, {0, 0, 640, 480}, TopLevelKind::Fullscreen)};
  display().sync_windows(saver);
  ASSERT_EQ(native_windows().size(), 1u);
  SDL_Window* w = native_windows()[0];
  int width = 0, height = 0;
  SDL_GetWindowSize(w, &width, &height);
  // Pixels beyond 640x480 can only be read when the window's surface extends that far.
  if (width <= 640 || height <= 480) GTEST_SKIP() << "the dummy display is not larger than 640x480";
  EXPECT_EQ(pixel(w, 10, 10), 0xFFFFFFu);  // shown whole at once, from the last present
  EXPECT_EQ(pixel(w, 639, 479), 0xFFFFFFu);
  // Column 640 and row 480 are the first ones past the platform's screen.
  EXPECT_EQ(pixel(w, 640, 10), 0u);
  EXPECT_EQ(pixel(w, 10, 480), 0u);
}

TEST_F(SdlBackend, PointerEventsAreInScreenCoordinatesAndOwnWarpsAreDropped) {
  TopLevel windows[] = {top(5, {100, 50, 300, 250}, TopLevelKind::Dialog)};
  display().sync_windows(windows);
  SDL_Window* w = native_windows()[0];
  drain();

  // The warp goes to (120, 80) and the pushed motion, in a window at (100, 50), is screen (110,
  // 70). The first poll must already give the second position, and the next must find nothing, so
  // the warp's own motion cannot slip through before or after it.
  display().warp_pointer({120, 80});  // SetCursorPos: SDL reports a motion to there
  push_motion(w, 10, 20);             // the user's own movement
  Event e;
  ASSERT_TRUE(input().poll_event(e));
  EXPECT_EQ(e.kind, EventKind::PointerMove);
  EXPECT_EQ(e.pos, (Point{110, 70}));
  EXPECT_FALSE(input().poll_event(e));

  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.windowID = SDL_GetWindowID(w);
  b.button.button = SDL_BUTTON_RIGHT;
  b.button.x = 1;
  b.button.y = 2;
  SDL_PushEvent(&b);
  ASSERT_TRUE(input().poll_event(e));
  EXPECT_EQ(e.kind, EventKind::ButtonDown);
  EXPECT_EQ(e.button, Button::Right);
  EXPECT_EQ(e.pos, (Point{101, 52}));

  // The wheel: notches turned, positive away from the user, also on a flipped ("natural") device.
  for (Uint32 direction : {Uint32(SDL_MOUSEWHEEL_NORMAL), Uint32(SDL_MOUSEWHEEL_FLIPPED)}) {
    SDL_Event wh{};
    wh.type = SDL_MOUSEWHEEL;
    wh.wheel.windowID = SDL_GetWindowID(w);
    wh.wheel.y = -2;
    wh.wheel.direction = direction;
    SDL_PushEvent(&wh);
    ASSERT_TRUE(input().poll_event(e));
    EXPECT_EQ(e.kind, EventKind::Wheel);
    // A flipped device reports the opposite sign, so its -2 has to come out as 2.
    EXPECT_EQ(e.wheel, direction == SDL_MOUSEWHEEL_FLIPPED ? 2 : -2);
  }
}

TEST_F(SdlBackend, KeysBecomeVirtualKeys) {
  // Letters follow the keycode: the key in the Q position that types a gives 'A'. The digit row
  // follows the scancode where the keycode is no digit: the 1 key that types an ampersand still
  // gives '1'. Left and right modifiers share one virtual key, and the keypad's Enter is the
  // ordinary Return.
  struct Row {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    uint16_t vk;
  } rows[] = {
      {SDL_SCANCODE_A, SDLK_a, 'A'},
      {SDL_SCANCODE_Q, SDLK_a, 'A'},  // the layout's letter
      {SDL_SCANCODE_0, SDLK_0, '0'},
      {SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
      {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT},
      {SDL_SCANCODE_LALT, SDLK_LALT, VK_MENU},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_CONTROL},
      {SDL_SCANCODE_F1, SDLK_F1, VK_F1},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, VK_DELETE},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
  };
  drain();
  for (const Row& row : rows) {
    SCOPED_TRACE(SDL_GetScancodeName(row.scancode));
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = row.scancode;
    k.key.keysym.sym = row.keycode;
    // Marks the press as auto-repeat, which has to reach the platform's event.
    k.key.repeat = 1;
    SDL_PushEvent(&k);
    Event e;
    ASSERT_TRUE(input().poll_event(e));
    EXPECT_EQ(e.kind, EventKind::KeyDown);
    EXPECT_EQ(e.vk, row.vk);
    EXPECT_TRUE(e.repeat);
  }
}

TEST_F(SdlBackend, ClosingANativeWindow) {
  TopLevel dialog[] = {top(5, {100, 50, 300, 250}, TopLevelKind::Dialog)};
  display().sync_windows(dialog);
  drain();
  push_window_event(native_windows()[0], SDL_WINDOWEVENT_CLOSE);
  Event e;
  ASSERT_TRUE(input().poll_event(e));
  EXPECT_EQ(e.kind, EventKind::CloseWindow);
  // The platform's id from the TopLevel, not SDL's window id.
  EXPECT_EQ(e.window, 5);

  // The saver closed from outside ends as a lone key press would, through its own rules.
  TopLevel saver[] = {top(3, {0, 0, 640, 480}, TopLevelKind::Fullscreen)};
  // The dialog is absent from this list, so its native window goes and the first one found is the
  // saver's.
  display().sync_windows(saver);
  drain();
  push_window_event(native_windows()[0], SDL_WINDOWEVENT_CLOSE);
  ASSERT_TRUE(input().poll_event(e));
  EXPECT_EQ(e.kind, EventKind::KeyDown);
  EXPECT_EQ(e.vk, VK_SHIFT);
  // One close event yields two platform events, so the release has to be there at the next poll
  // without a further SDL event.
  ASSERT_TRUE(input().poll_event(e));
  EXPECT_EQ(e.kind, EventKind::KeyUp);
  EXPECT_EQ(e.vk, VK_SHIFT);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  ASSERT_TRUE(input().poll_event(e));
  EXPECT_EQ(e.kind, EventKind::Quit);
  EXPECT_EQ(e.code, 0);
}

TEST_F(SdlBackend, FocusMovingBetweenOwnWindowsIsNotALoss) {
  TopLevel windows[] = {top(5, {0, 0, 100, 100}, TopLevelKind::Dialog, false),
                        top(6, {10, 10, 50, 50}, TopLevelKind::Dialog, true, 5)};
  display().sync_windows(windows);
  std::vector<SDL_Window*> natives = native_windows();
  ASSERT_EQ(natives.size(), 2u);
  drain();
  Event e;
  push_window_event(natives[0], SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(input().poll_event(e));
  EXPECT_EQ(e.kind, EventKind::FocusGained);

  push_window_event(natives[0], SDL_WINDOWEVENT_FOCUS_LOST);
  push_window_event(natives[1], SDL_WINDOWEVENT_FOCUS_GAINED);
  // The loss and the gain arrive as a pair. Waiting 150 ms, not just polling once, also catches a
  // loss that is reported late.
  EXPECT_FALSE(input().wait_event(input().now() + 150, e));  // nothing for the platform

  push_window_event(natives[1], SDL_WINDOWEVENT_FOCUS_LOST);
  // This time no own window gains the focus, so the loss must come through. The deadline leaves
  // room for it to be delayed, which a single poll would not.
  ASSERT_TRUE(input().wait_event(input().now() + 1000, e));
  EXPECT_EQ(e.kind, EventKind::FocusLost);
}

TEST_F(SdlBackend, WaitReturnsAtTheDeadlineWhenNothingHappens) {
  drain();
  Event e;
  uint32_t start = input().now();
  // The deadline is a point on the clock of now(), not a duration. The unsigned difference below
  // stays right even if that clock wraps in between.
  EXPECT_FALSE(input().wait_event(start + 30, e));
  EXPECT_GE(input().now() - start, 30u);
}

}  // namespace
}  // namespace platform::backend
