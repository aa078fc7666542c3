/*
 * Supplies do-nothing services behind the backend interfaces, handed out by three factory
 * functions as owned interface pointers. The display keeps only its size, and the input only its
 * clock.
 */
#include "platform/backend/backend.h"

namespace platform::backend {
namespace {

class NullDisplay : public Display {
 public:
  explicit NullDisplay(Size size) : m_size(size) {}
  Size screen_size() const override { return m_size; }
  void present(const Surface&, std::span<const Rect>) override {}

 private:
  Size m_size;
};

// Time moves only when somebody waits: a wait jumps to its deadline.
class NullInput : public Input {
 public:
  uint32_t now() override { return m_now; }
  bool wait_event(uint32_t deadline, Event&) override {
    // The signed difference survives the 32-bit wrap: from 0xFFFFFFF0 to 0x10 it is 32, so the
    // clock jumps. A deadline already past never turns it back.
    if (static_cast<int32_t>(deadline - m_now) > 0) m_now = deadline;
    return false;
  }
  bool poll_event(Event&) override { return false; }

 private:
  uint32_t m_now = 0;
};

class NullAudio : public Audio {
 public:
  bool play(const PcmFormat&, std::span<const uint8_t>) override { return true; }
  void stop() override {}
};

}  // namespace

std::unique_ptr<Display> make_null_display(Size size) {
  return std::make_unique<NullDisplay>(size);
}
std::unique_ptr<Input> make_null_input() {
  return std::make_unique<NullInput>();
}
std::unique_ptr<Audio> make_null_audio() {
  return std::make_unique<NullAudio>();
}

}  // namespace platform::backend
