// The x11 backend on a private Xvfb, watched and poked by a second client: which platform windows
// become native windows and how they look to the window manager, what a present shows (through
// shared memory, without it, and on a 16-bit visual), how X events become the platform's, and what
// ends a wait.

// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include "platform/backend/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/api/user.h"
#include "tests/host_process.h"

namespace platform::backend {
namespace {

TopLevel top(uint16_t id, Rect rect, TopLevelKind kind, bool active = true, uint16_t owner = 0,
             std::string title = "") {
  TopLevel t;
  t.id = id;
  t.rect = rect;
  t.kind = kind;
  t.visible = true;
  t.active = active;
  t.owner = owner;
  t.title = std::move(title);
  return t;
}

// A server, the backend on it, and another client that looks at what the backend did.
class X11Backend : public ::testing::Test {
 protected:
  void start(const std::string& screen = "640x480x24", std::vector<std::string> extra = {},
             X11Options options = {}) {
    if (!larksav_test::on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    m_x = std::make_unique<larksav_test::Xvfb>(screen, extra);
    ASSERT_FALSE(m_x->display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", m_x->display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    if (options.scale.automatic) options.scale = {false, 1};  // the same on every server
    m_backend = make_x11_backend(options, &error);
    ASSERT_TRUE(m_backend) << error;
    m_peer = XOpenDisplay(m_x->display().c_str());
    ASSERT_TRUE(m_peer);
  }
  void TearDown() override {
    m_backend.reset();
    if (m_peer) XCloseDisplay(m_peer);
  }

  Display& display() { return *m_backend->display; }
  Input& input() { return *m_backend->input; }
  ::Window root() { return DefaultRootWindow(m_peer); }

  // Lets the backend read what the server sent it (a put's completion, a map).
  void settle(uint32_t ms = 50) {
    Event e;
    uint32_t until = input().now() + ms;
    while (input().wait_event(until, e)) {
    }
  }
  void drain() {
    Event e;
    while (input().poll_event(e)) {
    }
  }

  // The windows of ours on the root, bottom to top, that are mapped.
  std::vector<::Window> mapped_windows() {
    XSync(m_peer, False);
    ::Window r, parent, *children = nullptr;
    unsigned n = 0;
    std::vector<::Window> found;
    if (XQueryTree(m_peer, root(), &r, &parent, &children, &n)) {
      for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(m_peer, children[i], &a) && a.map_state == IsViewable)
          found.push_back(children[i]);
      }
      XFree(children);
    }
    return found;
  }
  // The mapped windows once there are `n` of them (our requests travel on another connection), or
  // what there is after a second.
  // Shows `windows`, which make one native window, and waits for it with its first events read and
  // dropped; 0 when it did not appear.
  ::Window show_one(std::span<const TopLevel> windows) {
    display().sync_windows(windows);
    std::vector<::Window> mapped = mapped_windows(1);
    if (mapped.size() != 1) return 0;
    settle();
    drain();
    return mapped[0];
  }
  std::vector<::Window> mapped_windows(size_t n) {
    std::vector<::Window> found;
    for (int i = 0; i < 100; ++i) {
      found = mapped_windows();
      if (found.size() == n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return found;
  }
  Rect geometry(::Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(m_peer, w, &a);
    int x = 0, y = 0;
    ::Window child;
    XTranslateCoordinates(m_peer, w, root(), 0, 0, &x, &y, &child);
    return {x, y, x + a.width, y + a.height};
  }
  // The window's rectangle, waiting up to a second for it to become `want` (the backend's move
  // travels on another connection).
  Rect geometry_becomes(::Window w, const Rect& want) {
    Rect got = geometry(w);
    for (int i = 0; i < 100 && !(got == want); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      got = geometry(w);
    }
    return got;
  }
  // The screen's pixel at (x, y), waiting up to a second for it to become `want` (the put travels
  // on another connection).
  uint32_t pixel_becomes(int x, int y, uint32_t want) {
    uint32_t got = 0;
    for (int i = 0; i < 100; ++i) {
      XImage* image = XGetImage(m_peer, root(), x, y, 1, 1, AllPlanes, ZPixmap);
      if (image) {
        unsigned long v = XGetPixel(image, 0, 0);
        auto channel = [&](unsigned long mask) {
          int shift = 0;
          while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
          }
          unsigned long c = (v >> shift) & mask;
          return static_cast<uint32_t>(mask ? c * 255 / mask : 0);
        };
        got =
            (channel(image->red_mask) << 16) | (channel(image->green_mask) << 8) | channel(image->blue_mask);
        XDestroyImage(image);
      }
      if (got == want) return got;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return got;
  }
  std::string property(::Window w, const char* name) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(m_peer, w, XInternAtom(m_peer, name, False), 0, 1024, False, AnyPropertyType,
                           &type, &format, &n, &after, &data) == Success &&
        data) {
      // Xlib hands 32-bit items as longs.
      value.assign(reinterpret_cast<char*>(data), format == 8 ? n : format == 16 ? n * 2 : n * sizeof(long));
      XFree(data);
    }
    return value;
  }
  void send(::Window w, XEvent e, long mask) {
    e.xany.window = w;
    XSendEvent(m_peer, w, False, mask, &e);
    XSync(m_peer, False);
  }

  std::unique_ptr<larksav_test::Xvfb> m_x;
  std::unique_ptr<Backend> m_backend;
  ::Display* m_peer = nullptr;
};

TEST(X11BackendStart, WithoutADisplayTheErrorNamesIt) {
  struct Row {
    const char* name;
    const char* display;  // null: unset
    const char* said;
  } rows[] = {
      {"no DISPLAY", nullptr, "DISPLAY is not set"},
      {"a display that cannot be opened", ":4093", "cannot open display \":4093\""},
  };
  const char* saved = std::getenv("DISPLAY");
  std::string keep = saved ? saved : "";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.display)
      setenv("DISPLAY", row.display, 1);
    else
      unsetenv("DISPLAY");
    std::string error;
    EXPECT_EQ(make_x11_backend({}, &error), nullptr);
    EXPECT_NE(error.find(row.said), std::string::npos) << error;
  }
  if (saved) setenv("DISPLAY", keep.c_str(), 1);
}

TEST_F(X11Backend, SaverModeShowsOnlyTheFullScreenWindowGrabbingTheKeyboard) {
  start();
  TopLevel windows[] = {top(3, {0, 0, 640, 480}, TopLevelKind::Fullscreen, false),
                        top(4, {200, 150, 400, 300}, TopLevelKind::Dialog)};  // the password dialog
  display().sync_windows(windows);
  std::vector<::Window> mapped = mapped_windows(1);
  ASSERT_EQ(mapped.size(), 1u);
  EXPECT_EQ(geometry(mapped[0]), (Rect{0, 0, 640, 480}));
  XWindowAttributes a{};
  XGetWindowAttributes(m_peer, mapped[0], &a);
  EXPECT_TRUE(a.override_redirect);  // no window manager moves or hides it
  EXPECT_EQ(property(mapped[0], "WM_NAME"), "larksav");
  // Another client cannot take the keyboard from the saver.
  EXPECT_EQ(XGrabKeyboard(m_peer, root(), False, GrabModeAsync, GrabModeAsync, CurrentTime), AlreadyGrabbed);
  ::Window focus;
  int revert;
  XGetInputFocus(m_peer, &focus, &revert);
  EXPECT_EQ(focus, mapped[0]);

  windows[0].visible = false;  // the saver has gone: its dialogs would be desktop windows now
  display().sync_windows(windows);
  settle();
  mapped = mapped_windows(1);
  ASSERT_EQ(mapped.size(), 1u);
  EXPECT_EQ(geometry(mapped[0]), (Rect{200, 150, 400, 300}));
  EXPECT_EQ(XGrabKeyboard(m_peer, root(), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
  XUngrabKeyboard(m_peer, CurrentTime);

  display().sync_windows({});
  EXPECT_TRUE(mapped_windows(0).empty());
}

// What a present shows, on three kinds of server: with shared memory, without it (as a remote
// display), and with 16-bit colour.
TEST_F(X11Backend, PresentShowsTheDirtyAreasOnEveryKindOfServer) {
  struct Row {
    const char* name;
    const char* screen;
    std::vector<std::string> extra;
    uint32_t red, blue;  // as the server keeps them
  } rows[] = {
      {"shared memory", "640x480x24", {}, 0xFF0000, 0x0000FF},
      {"no MIT-SHM", "640x480x24", {"-extension", "MIT-SHM"}, 0xFF0000, 0x0000FF},
      {"16-bit colour", "640x480x16", {}, 0xFF0000, 0x0000FF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    m_peer = nullptr;
    start(row.screen, row.extra);
    TopLevel saver[] = {top(3, {0, 0, 640, 480}, TopLevelKind::Fullscreen)};
    display().sync_windows(saver);
    Surface screen(640, 480, 0xFF0000);
    Rect all[] = {screen.bounds()};
    display().present(screen, all);
    EXPECT_EQ(pixel_becomes(10, 10, row.red), row.red);
    // Only the dirty area goes: a pixel changed outside it stays as shown.
    for (int32_t y = 100; y < 120; ++y)
      for (int32_t x = 0; x < 640; ++x) screen.row(y)[x] = 0x0000FF;
    Rect tick[] = {{300, 100, 340, 120}};
    display().present(screen, tick);
    EXPECT_EQ(pixel_becomes(320, 110, row.blue), row.blue);
    EXPECT_EQ(pixel_becomes(10, 110, row.red), row.red);
    settle();
  }
}

// One buffer: at scale 1 the display hands out its image as the screen, and a present of what was
// composed into it shows without a copy; enlarged, the platform keeps its own smaller screen.
TEST_F(X11Backend, TheImageIsTheScreenAtScaleOne) {
  start();
  Surface* buffer = display().screen_buffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->width, 640);
  EXPECT_EQ(buffer->height, 480);
  TopLevel saver[] = {top(3, {0, 0, 640, 480}, TopLevelKind::Fullscreen)};
  display().sync_windows(saver);
  for (int32_t y = 0; y < 480; ++y) std::fill(buffer->row(y), buffer->row(y) + 640, 0x00FF00);
  Rect all[] = {buffer->bounds()};
  display().present(*buffer, all);
  EXPECT_EQ(pixel_becomes(600, 400, 0x00FF00), 0x00FF00u);
  // Asked for again (the next compose), it waits for the server to have read it: still the same.
  EXPECT_EQ(display().screen_buffer(), buffer);

  TearDown();
  m_peer = nullptr;
  X11Options scaled;
  scaled.scale = {false, 2};
  start("640x480x24", {}, scaled);
  EXPECT_EQ(display().screen_buffer(), nullptr);
}

// The Expose of the mapping that came before the first whole present is not answered with a second
// put of the whole window (that present shows it already); one that comes later is.
TEST_F(X11Backend, ExposureIsAnsweredUnlessAWholePutCameAfterIt) {
  start();
  Surface* buffer = display().screen_buffer();
  ASSERT_NE(buffer, nullptr);
  TopLevel saver[] = {top(3, {0, 0, 640, 480}, TopLevelKind::Fullscreen)};
  display().sync_windows(saver);
  auto fill = [&](uint32_t rgb) {
    for (int32_t y = 0; y < 480; ++y) std::fill(buffer->row(y), buffer->row(y) + 640, rgb);
  };
  fill(0xFF0000);
  Rect all[] = {buffer->bounds()};
  display().present(*buffer, all);
  ASSERT_EQ(pixel_becomes(320, 240, 0xFF0000), 0xFF0000u);
  // Drawn into but not presented: a put of the whole window would show it.
  buffer = display().screen_buffer();
  fill(0x0000FF);
  settle();
  EXPECT_EQ(pixel_becomes(320, 240, 0xFF0000), 0xFF0000u);

  // Covered by another client's window and uncovered: exposed now, shown again from the image.
  XSetWindowAttributes a{};
  a.override_redirect = True;
  ::Window cover = XCreateWindow(m_peer, root(), 200, 150, 240, 180, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect, &a);
  XMapRaised(m_peer, cover);
  XSync(m_peer, False);
  XDestroyWindow(m_peer, cover);
  XSync(m_peer, False);
  settle(200);
  EXPECT_EQ(pixel_becomes(320, 240, 0x0000FF), 0x0000FFu);
}

// --scale 2: the platform's screen is half the display each way, and each of its pixels shows as a
// block of 2x2 native pixels, crisp.
TEST_F(X11Backend, AScaledScreenIsShownEnlargedPixelForPixel) {
  X11Options options;
  options.scale = {false, 2};
  start("640x480x24", {}, options);
  EXPECT_EQ(display().screen_size(), (Size{320, 240}));
  TopLevel saver[] = {top(3, {0, 0, 320, 240}, TopLevelKind::Fullscreen)};
  display().sync_windows(saver);
  Surface screen(320, 240, 0x000000);
  screen.row(10)[10] = 0xFFFFFF;
  Rect all[] = {screen.bounds()};
  display().present(screen, all);
  struct Row {
    int x, y;
    uint32_t want;
  } rows[] = {{20, 20, 0xFFFFFF}, {21, 21, 0xFFFFFF}, {19, 20, 0}, {22, 20, 0}, {20, 22, 0}, {639, 479, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
    EXPECT_EQ(pixel_becomes(row.x, row.y, row.want), row.want);
  }
  // The pointer's native position is halved.
  settle();
  drain();
  XTestFakeMotionEvent(m_peer, DefaultScreen(m_peer), 101, 51, CurrentTime);
  XSync(m_peer, False);
  Event e;
  ASSERT_TRUE(input().wait_event(input().now() + 1000, e));
  EXPECT_EQ(e.pos, (Point{50, 25}));
}

// --scale auto reads the display's resolution: GDK_SCALE first, then the Xft.dpi resource.
TEST(X11BackendStart, AutomaticScaleFollowsTheDisplaysResolution) {
  if (!larksav_test::on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  larksav_test::Xvfb x("1200x900x24");
  ASSERT_FALSE(x.display().empty());
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::Display* peer = XOpenDisplay(x.display().c_str());
  ASSERT_TRUE(peer);
  struct Row {
    const char* name;
    const char* resources;  // RESOURCE_MANAGER; null: none
    const char* gdk_scale;  // null: unset
    Size screen;
  } rows[] = {
      {"Xft.dpi 192", "Xcursor.size:\t24\nXft.dpi:\t192\n", nullptr, {600, 450}},
      {"Xft.dpi 96", "Xft.dpi:\t96\n", nullptr, {1200, 900}},
      {"GDK_SCALE wins", "Xft.dpi:\t192\n", "3", {400, 300}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Atom rm = XInternAtom(peer, "RESOURCE_MANAGER", False);
    XChangeProperty(peer, DefaultRootWindow(peer), rm, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(row.resources),
                    static_cast<int>(strlen(row.resources)));
    XSync(peer, False);
    if (row.gdk_scale)
      setenv("GDK_SCALE", row.gdk_scale, 1);
    else
      unsetenv("GDK_SCALE");
    X11Options options;  // the scale automatic
    std::string error;
    std::unique_ptr<Backend> b = make_x11_backend(options, &error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(b->display->screen_size(), row.screen);
  }
  unsetenv("GDK_SCALE");
  XCloseDisplay(peer);
}

TEST_F(X11Backend, DialogsAreUndecoratedWindowsOfTheirRectangleAboveTheirOwner) {
  start();
  TopLevel windows[] = {top(5, {100, 50, 300, 250}, TopLevelKind::Dialog, false, 0, ""),
                        top(6, {150, 100, 250, 160}, TopLevelKind::Dialog, true, 5, "Caf\xE9")};
  display().sync_windows(windows);
  std::vector<::Window> mapped = mapped_windows(2);
  ASSERT_EQ(mapped.size(), 2u);
  EXPECT_EQ(geometry(mapped[0]), (Rect{100, 50, 300, 250}));
  EXPECT_EQ(geometry(mapped[1]), (Rect{150, 100, 250, 160}));
  EXPECT_EQ(property(mapped[0], "_NET_WM_NAME"), "larksav");  // an empty caption: the program's name
  EXPECT_EQ(property(mapped[1], "_NET_WM_NAME"), "Caf\xC3\xA9");
  EXPECT_EQ(property(mapped[1], "WM_NAME"), "Caf\xE9");
  std::string motif = property(mapped[1], "_MOTIF_WM_HINTS");
  ASSERT_EQ(motif.size(), 5 * sizeof(long));
  EXPECT_EQ(reinterpret_cast<const long*>(motif.data())[2], 0);  // no decoration
  ::Window owner = 0;
  XGetTransientForHint(m_peer, mapped[1], &owner);
  EXPECT_EQ(owner, mapped[0]);

  // Dragged by its caption: the platform moves the window, the native one follows and shows its
  // new place whole.
  Surface screen(640, 480, 0x102030);
  Rect all[] = {screen.bounds()};
  display().present(screen, all);
  windows[1].rect = {0, 0, 100, 60};
  display().sync_windows(windows);
  EXPECT_EQ(geometry_becomes(mapped[1], {0, 0, 100, 60}), (Rect{0, 0, 100, 60}));
  EXPECT_EQ(pixel_becomes(5, 5, 0x102030), 0x102030u);
}

TEST_F(X11Backend, PointerEventsAreInScreenCoordinatesAndOwnWarpsAreDropped) {
  start();
  TopLevel windows[] = {top(5, {100, 50, 300, 250}, TopLevelKind::Dialog)};
  const ::Window shown = show_one(windows);
  ASSERT_NE(shown, 0u);

  display().warp_pointer({120, 80});  // SetCursorPos: the server reports a motion to there
  settle(100);
  XEvent m{};
  m.xmotion.type = MotionNotify;
  m.xmotion.x = 10;
  m.xmotion.y = 20;
  m.xmotion.x_root = 110;
  m.xmotion.y_root = 70;
  m.xmotion.same_screen = True;
  send(shown, m, PointerMotionMask);  // the user's own movement
  Event e;
  ASSERT_TRUE(input().wait_event(input().now() + 1000, e));
  EXPECT_EQ(e.kind, EventKind::PointerMove);
  EXPECT_EQ(e.pos, (Point{110, 70}));

  XEvent b{};
  b.xbutton.type = ButtonPress;
  b.xbutton.button = Button3;
  b.xbutton.x = 1;
  b.xbutton.y = 2;
  b.xbutton.x_root = 101;
  b.xbutton.y_root = 52;
  b.xbutton.same_screen = True;
  send(shown, b, ButtonPressMask);
  ASSERT_TRUE(input().wait_event(input().now() + 1000, e));
  EXPECT_EQ(e.kind, EventKind::ButtonDown);
  EXPECT_EQ(e.button, Button::Right);
  EXPECT_EQ(e.pos, (Point{101, 52}));

  // The wheel's buttons: a notch each press, 4 away from the user, 5 towards; releases say nothing.
  for (unsigned button : {Button5, Button4}) {
    for (int type : {ButtonPress, ButtonRelease}) {
      b.xbutton.type = type;
      b.xbutton.button = button;
      send(shown, b, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
    }
    ASSERT_TRUE(input().wait_event(input().now() + 1000, e));
    EXPECT_EQ(e.kind, EventKind::Wheel);
    EXPECT_EQ(e.wheel, button == Button4 ? 1 : -1);
  }
}

TEST_F(X11Backend, KeysArriveAsVirtualKeysWithRepeats) {
  start();
  TopLevel saver[] = {top(3, {0, 0, 640, 480}, TopLevelKind::Fullscreen)};
  const ::Window shown = show_one(saver);
  ASSERT_NE(shown, 0u);
  XEvent k{};
  k.xkey.type = KeyPress;
  k.xkey.keycode = XKeysymToKeycode(m_peer, XK_a);
  k.xkey.same_screen = True;
  struct Step {
    int type;
    EventKind kind;
    bool repeat;
  } steps[] = {{KeyPress, EventKind::KeyDown, false},
               {KeyPress, EventKind::KeyDown, true},  // held: the server repeats the press
               {KeyRelease, EventKind::KeyUp, false}};
  for (const Step& step : steps) {
    // The server's own input (XTEST), as the keyboard makes it: sent events are another client's
    // forgeries, which the saver never hears (below).
    XTestFakeKeyEvent(m_peer, k.xkey.keycode, step.type == KeyPress, CurrentTime);
    XSync(m_peer, False);
    Event e;
    ASSERT_TRUE(input().wait_event(input().now() + 1000, e));
    EXPECT_EQ(e.kind, step.kind);
    EXPECT_EQ(e.vk, 'A');
    EXPECT_EQ(e.repeat, step.repeat);
  }

  // Input another client makes up (XSendEvent) is dropped: keys, buttons, motion, focus.
  for (int type : {KeyPress, KeyRelease, ButtonPress, MotionNotify, FocusOut}) {
    SCOPED_TRACE(type);
    XEvent forged{};
    forged.type = type;
    forged.xkey.keycode = k.xkey.keycode;
    forged.xkey.same_screen = True;
    forged.xbutton.button = Button1;
    forged.xfocus.mode = NotifyNormal;
    forged.xfocus.detail = NotifyNonlinear;
    send(shown, forged,
         KeyPressMask | KeyReleaseMask | ButtonPressMask | PointerMotionMask | FocusChangeMask);
    Event e;
    EXPECT_FALSE(input().wait_event(input().now() + 200, e)) << static_cast<int>(e.kind);
  }
}

// A wait right after a present leaves the connection alone for a short while (the put's completion
// is read with the next wake-up): input that comes meanwhile still arrives long before a far deadline.
TEST_F(X11Backend, InputDuringAPendingPutIsNotHeldUntilTheDeadline) {
  start();
  TopLevel saver[] = {top(3, {0, 0, 640, 480}, TopLevelKind::Fullscreen)};
  const ::Window shown = show_one(saver);
  ASSERT_NE(shown, 0u);
  Surface* buffer = display().screen_buffer();
  ASSERT_NE(buffer, nullptr);
  for (int32_t y = 0; y < 480; ++y) std::fill(buffer->row(y), buffer->row(y) + 640, 0x0000FF);
  Rect all[] = {buffer->bounds()};
  display().present(*buffer, all);
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeKeyEvent(m_peer, XKeysymToKeycode(m_peer, XK_a), True, CurrentTime);
    XTestFakeKeyEvent(m_peer, XKeysymToKeycode(m_peer, XK_a), False, CurrentTime);
    XSync(m_peer, False);
  });
  const uint32_t start_ms = input().now();
  Event e;
  const bool got = input().wait_event(start_ms + 5000, e);
  const uint32_t waited = input().now() - start_ms;
  typist.join();
  ASSERT_TRUE(got);
  EXPECT_EQ(e.kind, EventKind::KeyDown);
  EXPECT_LT(waited, 1000u);
  EXPECT_EQ(display().screen_buffer(), buffer);
  EXPECT_EQ(pixel_becomes(10, 10, 0x0000FF), 0x0000FFu);
}

TEST_F(X11Backend, ClosingANativeWindowAndTheSignalsThatEndTheProgram) {
  start();
  TopLevel dialog[] = {top(5, {100, 50, 300, 250}, TopLevelKind::Dialog)};
  display().sync_windows(dialog);
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.message_type = XInternAtom(m_peer, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_peer, "WM_DELETE_WINDOW", False));
  send(mapped_windows(1).at(0), close, 0);
  Event e;
  ASSERT_TRUE(input().wait_event(input().now() + 1000, e));
  EXPECT_EQ(e.kind, EventKind::CloseWindow);
  EXPECT_EQ(e.window, 5);

  // The saver closed from outside ends as a lone key press would, through its own rules.
  TopLevel saver[] = {top(3, {0, 0, 640, 480}, TopLevelKind::Fullscreen)};
  display().sync_windows(saver);
  settle();
  drain();
  send(mapped_windows(1).at(0), close, 0);
  ASSERT_TRUE(input().wait_event(input().now() + 1000, e));
  EXPECT_EQ(e.kind, EventKind::KeyDown);
  EXPECT_EQ(e.vk, VK_SHIFT);
  ASSERT_TRUE(input().poll_event(e));
  EXPECT_EQ(e.kind, EventKind::KeyUp);

  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    raise(sig);
    ASSERT_TRUE(input().wait_event(input().now() + 1000, e));
    EXPECT_EQ(e.kind, EventKind::Quit);
    EXPECT_EQ(e.code, 0);
  }
}

TEST_F(X11Backend, FocusMovingBetweenOwnWindowsIsNotALoss) {
  start();
  TopLevel windows[] = {top(5, {0, 0, 100, 100}, TopLevelKind::Dialog, false),
                        top(6, {10, 10, 50, 50}, TopLevelKind::Dialog, true, 5)};
  display().sync_windows(windows);
  std::vector<::Window> natives = mapped_windows(2);
  ASSERT_EQ(natives.size(), 2u);
  settle();  // the active one takes the focus once mapped
  Event e;
  XEvent f{};
  f.xfocus.mode = NotifyNormal;
  f.xfocus.detail = NotifyNonlinear;
  f.xfocus.type = FocusOut;
  send(natives[1], f, FocusChangeMask);
  f.xfocus.type = FocusIn;
  send(natives[0], f, FocusChangeMask);
  EXPECT_FALSE(input().wait_event(input().now() + 150, e)) << static_cast<int>(e.kind);

  f.xfocus.type = FocusOut;
  send(natives[0], f, FocusChangeMask);
  ASSERT_TRUE(input().wait_event(input().now() + 1000, e));
  EXPECT_EQ(e.kind, EventKind::FocusLost);
}

TEST_F(X11Backend, WaitReturnsAtTheDeadlineWhenNothingHappens) {
  start();
  drain();
  Event e;
  uint32_t start_ms = input().now();
  EXPECT_FALSE(input().wait_event(start_ms + 30, e));
  EXPECT_GE(input().now() - start_ms, 30u);
}

}  // namespace
}  // namespace platform::backend
