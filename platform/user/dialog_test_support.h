#pragma once
// What the dialog manager's tests share: a scripted input (key presses, clicks, and checks that run
// when the script reaches them, inside whatever modal loop is then running) with a clock that moves
// only when the platform waits, a platform made of it, and a builder of dialog templates in the
// Windows 3.x resource format.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "platform/api.h"
#include "platform/core/platform.h"

namespace platform::user::dialog_testing {

class ScriptedInput : public backend::Input {
 public:
  using Step = std::variant<backend::Event, std::function<void()>>;

  uint32_t now() override { return clock; }
  // Checks run only here, when the platform has nothing left to do but wait.
  bool wait_event(uint32_t deadline, backend::Event& out) override {
    while (!steps.empty()) {
      if (auto* f = std::get_if<std::function<void()>>(&steps.front())) {
        std::function<void()> run = std::move(*f);
        steps.pop_front();
        // What the check scripts comes next, before the rest of the script.
        std::deque<Step> rest;
        rest.swap(steps);
        run();
        steps.insert(steps.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
        return false;  // the check may have posted something: look again
      }
      if (poll_event(out)) return true;
    }
    if (deadline == 0xFFFFFFFFu) {
      // The script has ended and nothing else would come: end the loops instead of hanging.
      ran_dry = true;
      PostQuitMessage(99);
      return false;
    }
    if (static_cast<int32_t>(deadline - clock) > 0) clock = deadline;
    return false;
  }
  bool poll_event(backend::Event& out) override {
    if (steps.empty() || !std::holds_alternative<backend::Event>(steps.front())) return false;
    out = std::get<backend::Event>(steps.front());
    steps.pop_front();
    return true;
  }

  void down(uint16_t vk) { push_key(vk, true); }
  void up(uint16_t vk) { push_key(vk, false); }
  void key(uint16_t vk) {
    down(vk);
    up(vk);
  }
  // A key with modifiers held: with(VK_SHIFT, VK_TAB), with(VK_MENU, 'S').
  void with(uint16_t modifier, uint16_t vk) {
    down(modifier);
    key(vk);
    up(modifier);
  }
  // Types text on the US layout: letters, digits, blanks and '-'.
  void type(const std::string& text) {
    for (char c : text) {
      if (c >= 'A' && c <= 'Z')
        with(VK_SHIFT, static_cast<uint16_t>(c));
      else if (c >= 'a' && c <= 'z')
        key(static_cast<uint16_t>(c - 'a' + 'A'));
      else if (c == ' ')
        key(VK_SPACE);
      else if (c == '-')
        key(0xBD);
      else
        key(static_cast<uint16_t>(c));
    }
  }
  void click(Point p) {
    backend::Event e;
    e.kind = backend::EventKind::PointerMove;
    e.pos = p;
    steps.push_back(e);
    e.kind = backend::EventKind::ButtonDown;
    steps.push_back(e);
    e.kind = backend::EventKind::ButtonUp;
    steps.push_back(e);
  }
  void mouse(backend::EventKind kind, Point p) {
    backend::Event e;
    e.kind = kind;
    e.pos = p;
    steps.push_back(e);
  }
  void wheel(int notches) {
    backend::Event e;
    e.kind = backend::EventKind::Wheel;
    e.wheel = notches;
    steps.push_back(e);
  }
  // Runs `f` once everything before it has been handled (inside the modal loop running then);
  // what `f` scripts comes right after it.
  void then(std::function<void()> f) { steps.push_back(std::move(f)); }

  uint32_t clock = 1000;
  std::deque<Step> steps;
  bool ran_dry = false;

 private:
  void push_key(uint16_t vk, bool down) {
    backend::Event e;
    e.kind = down ? backend::EventKind::KeyDown : backend::EventKind::KeyUp;
    e.vk = vk;
    steps.emplace_back(std::in_place_index<0>, e);
  }
};

// A platform over the scripted input and a null display, current for the test's lifetime.
struct DialogPlatform {
  explicit DialogPlatform(Size size = {640, 480}, Config config = {})
      : platform(std::move(config), make_backend(size)), scope(platform) {
    platform.terminate = [](int) {};
  }
  static backend::Backend make_backend(Size size) {
    backend::Backend b;
    b.display = backend::make_null_display(size);
    b.input = std::make_unique<ScriptedInput>();
    b.name = "headless";
    return b;
  }
  ScriptedInput& input() { return static_cast<ScriptedInput&>(*platform.backend.input); }
  // The trace lines that start with `what`.
  std::vector<std::string> trace(const std::string& what) const {
    std::vector<std::string> out;
    for (const std::string& line : platform.trace.lines()) {
      size_t at = line.find(' ');
      if (at == std::string::npos) continue;
      std::string rest = line.substr(at + 1);
      if (rest == what || rest.compare(0, what.size() + 1, what + " ") == 0) out.push_back(rest);
    }
    return out;
  }
  Platform platform;
  ScopedPlatform scope;
};

// Class bytes of the predefined control classes.
enum : uint8_t { kButton = 0x80, kEdit = 0x81, kStatic = 0x82 };

// Builds a dialog template in the Windows 3.x resource format.
class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, int x, int y, int cx, int cy, const std::string& caption,
                  const std::string& face = "MS Sans Serif", int points = 8) {
    if (!face.empty()) style |= DS_SETFONT;
    dword(style);
    m_bytes.push_back(0);  // item count, patched by item()
    word(x), word(y), word(cx), word(cy);
    m_bytes.push_back(0);  // no menu
    m_bytes.push_back(0);  // the dialog class
    string(caption);
    if (style & DS_SETFONT) {
      word(points);
      string(face);
    }
  }
  TemplateBuilder& item(int x, int y, int cx, int cy, int id, DWORD style, uint8_t cls,
                        const std::string& text) {
    word(x), word(y), word(cx), word(cy), word(id);
    dword(style | WS_CHILD | WS_VISIBLE);
    m_bytes.push_back(cls);
    string(text);
    m_bytes.push_back(0);  // no extra bytes
    ++m_bytes[4];
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

 private:
  void word(int v) {
    m_bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    m_bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  void dword(DWORD v) {
    word(static_cast<int>(v & 0xFFFF));
    word(static_cast<int>(v >> 16));
  }
  void string(const std::string& s) {
    m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    m_bytes.push_back(0);
  }
  std::vector<uint8_t> m_bytes;
};

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;

}  // namespace platform::user::dialog_testing
