#pragma once
// What the window manager's tests share: a fake display (records presents, window lists and the
// pointer) and a fake input (a queue of events and a clock that moves only when a wait reaches its
// deadline), a platform made of them, and a window procedure that records the messages it gets.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/core/platform.h"

namespace platform::user::testing {

class FakeDisplay : public backend::Display {
 public:
  explicit FakeDisplay(Size size) : m_size(size) {}
  Size screen_size() const override { return m_size; }
  void present(const Surface& screen, std::span<const Rect> dirty) override {
    presents.emplace_back(dirty.begin(), dirty.end());
    last_screen = screen.copy_pixels();
    screen_width = screen.width;
  }
  void sync_windows(std::span<const backend::TopLevel> windows) override {
    synced.assign(windows.begin(), windows.end());
  }
  Surface* screen_buffer() override { return buffer; }
  void set_pointer_visible(bool visible) override { pointer_visible = visible; }
  void warp_pointer(Point p) override { warps.push_back(p); }
  uint32_t pixel(int x, int y) const { return last_screen[static_cast<size_t>(y) * screen_width + x]; }
  void resize(Size size) { m_size = size; }

  Surface* buffer = nullptr;  // the display's own screen buffer, when a test gives it one
  std::vector<std::vector<Rect>> presents;
  std::vector<uint32_t> last_screen;
  int32_t screen_width = 0;
  std::vector<backend::TopLevel> synced;
  bool pointer_visible = true;
  std::vector<Point> warps;

 private:
  Size m_size;
};

class FakeInput : public backend::Input {
 public:
  uint32_t now() override { return clock; }
  bool wait_event(uint32_t deadline, backend::Event& out) override {
    waits.push_back(deadline);
    if (poll_event(out)) return true;
    if (deadline == 0xFFFFFFFFu) {
      // Nothing would ever come: end the loop instead of hanging the test.
      blocked_forever = true;
      PostQuitMessage(99);
      return false;
    }
    if (static_cast<int32_t>(deadline - clock) > 0) clock = deadline;
    return false;
  }
  bool poll_event(backend::Event& out) override {
    if (events.empty()) return false;
    out = events.front();
    events.pop_front();
    return true;
  }

  void key(uint16_t vk, bool down) {
    backend::Event e;
    e.kind = down ? backend::EventKind::KeyDown : backend::EventKind::KeyUp;
    e.vk = vk;
    events.push_back(e);
  }
  void move(int x, int y) {
    backend::Event e;
    e.kind = backend::EventKind::PointerMove;
    e.pos = {x, y};
    events.push_back(e);
  }
  void button(int x, int y, bool down, backend::Button b = backend::Button::Left) {
    backend::Event e;
    e.kind = down ? backend::EventKind::ButtonDown : backend::EventKind::ButtonUp;
    e.pos = {x, y};
    e.button = b;
    events.push_back(e);
  }
  void wheel(int notches) {
    backend::Event e;
    e.kind = backend::EventKind::Wheel;
    e.wheel = notches;
    events.push_back(e);
  }
  void event(backend::EventKind kind, uint16_t window = 0, int code = 0) {
    backend::Event e;
    e.kind = kind;
    e.window = window;
    e.code = code;
    events.push_back(e);
  }

  uint32_t clock = 1000;
  std::deque<backend::Event> events;
  std::vector<uint32_t> waits;
  bool blocked_forever = false;
};

// A platform over the fakes, current for the test's lifetime.
struct TestPlatform {
  explicit TestPlatform(Size size = {640, 480}) : platform(Config{}, make_backend(size)), scope(platform) {
    platform.terminate = [this](int code) { terminated = code; };
  }
  backend::Backend make_backend(Size size) {
    auto d = std::make_unique<FakeDisplay>(size);
    auto i = std::make_unique<FakeInput>();
    display = d.get();
    input = i.get();
    backend::Backend b;
    b.display = std::move(d);
    b.input = std::move(i);
    return b;
  }
  FakeDisplay* display = nullptr;
  FakeInput* input = nullptr;
  Platform platform;
  ScopedPlatform scope;
  int terminated = -1;
};

// One message a recording window received.
struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Records every message of windows of the class "Recorder" (and "RecorderDbl", with CS_DBLCLKS);
// `answers` overrides the result of a message for a window (else DefWindowProc answers).
struct Recorder {
  Recorder();
  ~Recorder();
  std::vector<Received> log;
  std::map<std::pair<uint16_t, UINT>, std::function<LRESULT(HWND, WPARAM, LPARAM)>> answers;
  // The messages received, in order, among `interesting`.
  std::vector<std::pair<uint16_t, UINT>> sequence(std::initializer_list<UINT> interesting) const;
  void clear() { log.clear(); }
  static Recorder* current;
};

inline Recorder* Recorder::current = nullptr;

inline LRESULT CALLBACK recorder_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  Recorder* r = Recorder::current;
  if (r) {
    r->log.push_back({w, m, wp, lp});
    auto it = r->answers.find({w.value, m});
    if (it == r->answers.end()) it = r->answers.find({0, m});
    if (it != r->answers.end()) return it->second(w, wp, lp);
  }
  return DefWindowProc(w, m, wp, lp);
}

inline Recorder::Recorder() {
  current = this;
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS;  // found from every instance
  wc.lpfnWndProc = recorder_proc;
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  wc.lpszClassName = "Recorder";
  wc.cbWndExtra = 6;
  RegisterClass(&wc);
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpszClassName = "RecorderDbl";
  RegisterClass(&wc);
}
inline Recorder::~Recorder() {
  current = nullptr;
}

inline std::vector<std::pair<uint16_t, UINT>> Recorder::sequence(
    std::initializer_list<UINT> interesting) const {
  std::vector<std::pair<uint16_t, UINT>> out;
  for (const Received& r : log)
    for (UINT m : interesting)
      if (r.message == m) out.emplace_back(r.window.value, r.message);
  return out;
}

inline HWND make_popup(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, DWORD ex = 0,
                       HWND owner = HWND(), const char* cls = "Recorder") {
  return CreateWindowEx(ex, cls, "", style, x, y, w, h, owner, HMENU(), HINSTANCE(), nullptr);
}

// Takes and dispatches every message waiting, without blocking.
inline int pump() {
  MSG m;
  int n = 0;
  while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
    ++n;
  }
  return n;
}

}  // namespace platform::user::testing
