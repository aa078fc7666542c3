#pragma once
// The headless backend's parts, for its own files and tests: the machine they share (the presented
// framebuffer and the pointer), the display that presents into it and the input that runs the script.

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/headless/script.h"

namespace platform::backend::headless {

// What the display and the input share: one simulated screen and pointer. With a scale, the
// platform's screen is the framebuffer's size divided by it, and each presented pixel becomes a block
// of scale x scale; positions (the pointer, the script's) are the platform's screen coordinates.
struct Machine {
  explicit Machine(Size native, int scale_factor = 1)
      : framebuffer(native.width, native.height),
        scale(scale_factor),
        screen{native.width / scale_factor, native.height / scale_factor} {}
  Surface framebuffer;  // what has been presented, enlarged: what a snapshot shows
  int scale = 1;
  Size screen;    // the platform's screen
  Point pointer;  // where the pointer is (script moves and the platform's warps)
  bool pointer_visible = true;
  std::vector<TopLevel> windows;  // as the platform last reported them
  size_t presents = 0;
};

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(std::shared_ptr<Machine> machine) : m_machine(std::move(machine)) {}
  Size screen_size() const override;
  void present(const Surface& screen, std::span<const Rect> dirty) override;
  // At scale 1 the platform composes straight into the framebuffer; enlarged, it keeps the small
  // logical screen itself and present() enlarges it into the framebuffer.
  Surface* screen_buffer() override { return m_machine->scale == 1 ? &m_machine->framebuffer : nullptr; }
  void sync_windows(std::span<const TopLevel> windows) override;
  void set_pointer_visible(bool visible) override;
  void warp_pointer(Point p) override;
  std::optional<Point> pointer_position() const override { return m_machine->pointer; }

 private:
  std::shared_ptr<Machine> m_machine;
};

// Runs the script one event at a time as the platform asks. The clock starts at `clock` and moves
// only through `wait`; a wait_event deadline of 0xFFFFFFFF means none (no timer is pending). When the script
// has ended and the platform still waits, it writes the trace line `script-end` and reports Quit with code
// 124.
class ScriptInput : public Input {
 public:
  static constexpr int kScriptEndCode = 124;
  static constexpr int kSnapshotFailedCode = 2;

  ScriptInput(std::shared_ptr<Machine> machine, std::unique_ptr<ScriptReader> script, uint32_t clock);
  uint32_t now() override { return m_now; }
  bool wait_event(uint32_t deadline, Event& out) override;
  bool poll_event(Event& out) override;

 private:
  // Turns the next input command into events; false when the next command is not input.
  bool expand_input_command();
  void expand(const ScriptCommand& cmd);
  void push_keys_down(const std::vector<uint16_t>& keys);
  void push_keys_up(const std::vector<uint16_t>& keys);
  void push_click(const ScriptCommand& cmd, int count);
  void push_move(Point p);
  bool take_pending(Event& out);

  // The next command to run (read when first asked for), or null at the end of the script.
  const ScriptCommand* current();
  void advance() { m_current.reset(); }

  std::shared_ptr<Machine> m_machine;
  std::unique_ptr<ScriptReader> m_script;
  std::optional<ScriptCommand> m_current;
  bool m_at_end = false;
  std::vector<Event> m_pending;  // events of the current command, not yet delivered
  size_t m_pending_next = 0;
  uint32_t m_now;
  bool m_waiting = false;  // a `wait` is under way, ending at m_wait_end
  uint32_t m_wait_end = 0;
  bool m_ended = false;  // `script-end` has been traced
};

}  // namespace platform::backend::headless
