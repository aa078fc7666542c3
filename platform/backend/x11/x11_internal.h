#pragma once
// The x11 backend's parts, for its own files: the connection that the display and the input share
// (the native windows standing for platform windows, the presented image, our own pointer warps,
// the grabs), the image that presents, the display and the input.

// The core's display choices have an enumerator None, which Xlib defines as a macro: they come first.
// clang-format off
#include "platform/core/scale.h"
// clang-format on

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/x11/x11_lock.h"

namespace platform::backend::x11 {

// Milliseconds on the monotonic clock since the backend opened (GetTickCount's clock).
uint32_t monotonic_ms();

// The screen as last presented, in the native window's pixel format and scale: a shared-memory
// XImage (MIT-SHM) or, without it, an ordinary one sent through the connection.
class Image {
 public:
  Image() = default;
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Makes an image of `size` native pixels for `visual`; tries shared memory first unless `plain`.
  bool create(::Display* dpy, Visual* visual, int depth, Size size, bool plain);
  void destroy();
  // The server closed the connection: frees what is ours alone, without a request.
  void abandon();
  bool shared() const { return m_shm_attached; }
  Size size() const { return m_size; }

  // Copies `area` of `screen` (platform pixels) into the image, each pixel enlarged `scale` times.
  void copy_from(const Surface& screen, const Rect& area, int scale);
  // Sends `src` (image pixels) to `dst_x`, `dst_y` of `window`. A shared put is collected later
  // (puts_pending); a plain put copies the pixels into the request.
  void put(::Window window, GC gc, const Rect& src, int dst_x, int dst_y);
  // A ShmCompletion event for one of our puts arrived.
  void completed();
  int puts_pending() const { return m_pending; }
  // Waits until the server read every pending put, so that the image may be written again. Reads
  // only completion events; everything else stays queued for the input.
  void wait_for_puts();
  int completion_event() const { return m_completion_type; }
  // The image's pixels as a surface the platform may compose into, when they are in its format
  // (32-bit 0x00RRGGBB); null otherwise. Valid until the next create() or destroy().
  Surface* view() { return m_direct ? &m_view : nullptr; }

 private:
  // Stops the thread that puts the pages of a new shared image in place, and waits for it.
  void settle_pages();
  // Frees what is ours of the image: the segment's mapping, the pixels, the XImage.
  void release();
  ::Display* m_dpy = nullptr;
  XImage* m_image = nullptr;
  XShmSegmentInfo m_shm{};
  std::vector<char> m_plain_pixels;  // the pixels of an ordinary image
  Surface m_view;                    // a view of the pixels (when m_direct)
  bool m_shm_attached = false;
  bool m_direct = false;  // the image's pixels are 0x00RRGGBB in 32 bits: rows copy as they are
  Size m_size;
  int m_pending = 0;
  int m_completion_type = -1;
  // Puts the pages of a new segment in place while the program starts: the first fill of the screen
  // then finds them, instead of taking a fault for each. Stops early when told to.
  std::thread m_pager;
  std::atomic<bool> m_stop_paging{false};
};

// What our own windows (the saver's, the dialogs') hear from the server; a hack's foreign window
// selects less.
constexpr long kOwnWindowEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                  PointerMotionMask | ExposureMask | StructureNotifyMask | FocusChangeMask;

// A native window showing one rectangle of the composed screen.
struct NativeWindow {
  uint16_t id = 0;  // the platform window (HWND value); 0 for the foreign window of hack mode
  ::Window xid = 0;
  TopLevel shown;         // what the platform said about it last
  Rect place;             // the area of the platform's screen it shows (screen coordinates)
  Point origin;           // where `place` starts inside the native window (native pixels)
  Size native;            // the native window's size
  bool saver = false;     // the full-screen saver window (or the foreign window)
  bool viewable = false;  // mapped (MapNotify seen)
  bool focus_on_map = false;
  unsigned long whole_put_at = 0;  // the request that last put the whole window
  // A desktop window: where the server says it is (root coordinates), as a window manager placed or
  // moved it, and when we last asked for a place ourselves.
  std::optional<Point> origin_on_root;
  bool reparented = false;  // inside a window manager's frame
  uint32_t own_move_at = 0;
};

// The saver's native window through its life, its one owner: made (for a saver on a real display at
// the start, black, before the module has drawn anything), mapped, focused and grabbed; lost
// (unmapped, taken into another window, destroyed) and taken back, each by one sequence. A
// protected saver's window lives inside the Composite extension's overlay window, which the server
// keeps above every other client's window, override-redirect ones included; without Composite, on
// the root window. The window itself is a NativeWindow of Connection::windows.
class SaverWindow {
 public:
  explicit SaverWindow(Connection& c) : m_c(c) {}
  SaverWindow(const SaverWindow&) = delete;
  SaverWindow& operator=(const SaverWindow&) = delete;

  bool fullscreen = true;  // over every monitor; false: --window, an ordinary window
  Rect area;               // what the full-screen window covers (root coordinates): every monitor

  // From now on the window lives in the overlay window (a screen lock), when the server has one.
  void use_overlay();
  // Where the window belongs: the overlay window, or the root window.
  ::Window home() const;
  bool in_overlay() const { return m_home != 0; }
  // Makes the native window for platform window `t` and maps it; t.id 0 is the cover made before
  // the module's window exists (the module's, when it comes, takes it over).
  NativeWindow make(const TopLevel& t);
  // The window was made anew after another client destroyed it: repainted, grabbed again.
  void recreate(NativeWindow& w);
  // The server says it is viewable: the focus it waited for, then the grabs.
  void mapped(NativeWindow& w);
  // It is no longer viewable (another client unmapped it, or its new parent is unmapped): the server
  // let go of the grabs, and the focus comes when it is mapped again.
  void unmapped(NativeWindow& w);
  // Unmapped by another client: mapped again at once, on top.
  void map_again(NativeWindow& w);
  // Taken into another client's window: back home, where nothing can hide it.
  void put_back(NativeWindow& w);
  // Takes the keyboard focus when it is elsewhere.
  void take_focus(NativeWindow& w);

  // The keyboard and pointer grabs: wanted from the saver's start until release_grabs().
  void want_grabs();
  // Takes (or takes again) what is not held; true when both are held. What another client holds is
  // asked for again every 100 ms; a keyboard held elsewhere is said on the screen and on stderr.
  bool take_grabs();
  // Asks for both again, held or not (a grab we hold already changes nothing).
  bool retake_grabs();
  void release_grabs();
  bool pointer_grabbed() const { return m_pointer_grabbed; }
  // When the grabs are to be asked for again; none while they are held or not wanted.
  std::optional<uint32_t> grab_retry_due() const;
  // An event of the notice window that says the keyboard is held elsewhere: true when it was one.
  bool handle_notice_event(const XEvent& e);

 private:
  void show_notice(bool held_elsewhere);
  void draw_notice();

  Connection& m_c;
  ::Window m_home = 0;  // the overlay window, when in use
  bool m_grabs_wanted = false;
  bool m_keyboard_grabbed = false;
  bool m_pointer_grabbed = false;
  uint32_t m_next_grab_try = 0;
  ::Window m_notice = 0;  // says that another client holds the keyboard, while it does
  bool m_notice_said = false;
};

struct Atoms {
  Atom wm_protocols = 0, wm_delete_window = 0, motif_wm_hints = 0, net_wm_name = 0, utf8_string = 0,
       net_wm_state = 0, net_wm_state_above = 0, net_wm_window_type = 0, net_wm_window_type_dialog = 0,
       net_wm_pid = 0;
};

enum class Mode {
  Desktop,  // our own windows: the saver, --window, dialogs
  Hack,     // a foreign window
};

struct Connection {
  ~Connection();

  ::Display* dpy = nullptr;
  std::string display_name;
  int screen_number = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Atoms atoms;
  GC gc = nullptr;
  Cursor blank_cursor = 0;      // the hidden pointer
  Cursor arrow_cursor = 0;      // made when first shown (loading the theme's pointer costs at start)
  Cursor cursor(bool visible);  // the pointer to show: the arrow, or none

  Mode mode = Mode::Desktop;
  int scale = 1;
  Size screen;                // the platform's screen (platform pixels)
  Point screen_on_root;       // where the platform's screen starts on the root window (native pixels)
  bool plain_images = false;  // no MIT-SHM
  bool lost = false;          // the server closed the connection

  // Xlib reads from the connection only while it sends requests or waits for a reply, and when
  // asked to (XPending, XFlush): once a read has taken all there was, nothing new can be waiting
  // until a request goes out or poll() sees the connection stir. Asking again in between costs a
  // system call that finds nothing, several times a tick.
  unsigned long read_before_request = 0;  // the last read came after every request before this one
  bool stirred = true;                    // poll() woke (or did not watch) since the last read
  bool may_hold_news() const { return stirred || XNextRequest(dpy) != read_before_request; }
  // Sends what is queued and takes in what the server sent (XFlush does both).
  void send_and_read();

  Image image;
  const Surface* last_screen = nullptr;
  std::vector<NativeWindow> windows;
  bool pointer_visible = true;
  // The platform composes into the image (screen_buffer): before it may draw again, the server must
  // have read every put of it.
  bool image_handed_out = false;
  bool image_stale = false;  // the screen changed size: the image is remade before its next use
  // Remakes a stale image at the screen's size.
  void refresh_image();

  SaverWindow saver{*this};
  std::unique_ptr<ScreenLock> lock;  // a protected saver's (X11Display::set_screen_lock); else none

  struct Warp {
    Point pos;
    uint32_t at;
  };
  std::deque<Warp> warps;  // our own pointer moves whose motion events are still to come

  NativeWindow* find(uint16_t id);
  // The saver's native window (full screen, --window, or the hack's foreign window), or none.
  NativeWindow* saver_window();
  NativeWindow* find_xid(::Window xid);
  // Sends what `w` shows of the areas (screen coordinates) from the image.
  void put_areas(NativeWindow& w, std::span<const Rect> areas);
  void put_whole(NativeWindow& w);
  // Root coordinates to the platform's screen coordinates.
  Point root_to_screen(Point root) const;
  // Where a desktop window is (screen coordinates) when the server says it is elsewhere than the
  // platform has it; none otherwise.
  std::optional<Point> moved_by_window_manager(const NativeWindow& w) const;
  // Native pixels of a window to the platform's screen coordinates.
  Point to_screen(const NativeWindow& w, int x, int y, int x_root, int y_root) const;
};

// What every window of ours carries (title, class, the close protocol, the process), and a place
// the window manager keeps as asked (`gravity` StaticGravity: root_rect is where the window's inside
// goes, not its frame).
void set_window_identity(Connection& c, ::Window xid, const std::string& title);
void set_window_fixed_place(Connection& c, ::Window xid, const Rect& root_rect,
                            int gravity = NorthWestGravity);

class X11Display : public Display {
 public:
  explicit X11Display(std::shared_ptr<Connection> c) : m_c(std::move(c)) {}
  Size screen_size() const override { return m_c->screen; }
  Surface* screen_buffer() override;
  void present(const Surface& screen, std::span<const Rect> dirty) override;
  void sync_windows(std::span<const TopLevel> windows) override;
  void set_pointer_visible(bool visible) override;
  void warp_pointer(Point p) override;
  std::optional<Point> pointer_position() const override;
  void set_screen_lock(bool on) override;  // x11_lock.cpp
  void cover_screen() override;

 private:
  // Makes the native window of a platform window; the saver's through make_saver_window.
  NativeWindow& create(const TopLevel& t, bool saver);
  void update(NativeWindow& w, const TopLevel& t, bool saver);
  void destroy(NativeWindow& w);
  std::shared_ptr<Connection> m_c;
};

class X11Input : public Input {
 public:
  explicit X11Input(std::shared_ptr<Connection> c);
  ~X11Input() override;
  uint32_t now() override { return monotonic_ms(); }
  bool wait_event(uint32_t deadline, Event& out) override;
  bool poll_event(Event& out) override;

 private:
  // Turns one X event into the platform's; false when it means nothing to the platform.
  bool translate(XEvent& e, Event& out);
  bool take_synthetic(Event& out);
  // A desktop window that the window manager put elsewhere than the platform has it, once our own
  // requests to place it have settled.
  bool take_window_moved(Event& out);
  bool is_own_warp(Point p);
  // Takes one event: what Xlib holds, then what the connection holds when it may hold news.
  bool take_event(Event& out);
  bool wait_for_event(uint32_t deadline, Event& out);
  // Lets the platform draw again into an image it composes into: waits for the puts still reading it.
  void release_image();
  // Housekeeping that runs on time: the grab retry, a focus loss that settled.
  uint32_t next_duty();

  std::shared_ptr<Connection> m_c;
  std::deque<Event> m_synthetic;
  std::vector<bool> m_keys_down;  // by keycode: a second press without release is a repeat
  bool m_focused = false;
  bool m_focus_lost_pending = false;
  uint32_t m_focus_lost_at = 0;
};

// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP) arrive on this descriptor.
int quit_signal_fd();
// The last such signal that arrived, 0 for none.
int quit_signal();

}  // namespace platform::backend::x11
