#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/api/user.h"
#include "platform/backend/headless/headless_internal.h"
#include "platform/backend/headless/key_names.h"
#include "platform/core/platform.h"
#include "platform/gdi/png_writer.h"

namespace platform::backend::headless {
namespace {

// Clock comparisons wrap as GetTickCount does: `a` is before `b` when it is less than 2^31 ms ahead.
bool before(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b) < 0;
}

// What a caller with no timer passes: wait as long as it takes.
constexpr uint32_t kNoDeadline = 0xFFFFFFFFu;

bool is_input(ScriptOp op) {
  return op != ScriptOp::Wait && op != ScriptOp::Pause && op != ScriptOp::Snapshot;
}

Trace* current_trace() {
  Platform* p = current_or_null();
  return p ? &p->trace : nullptr;
}

}  // namespace

ScriptInput::ScriptInput(std::shared_ptr<Machine> machine, std::unique_ptr<ScriptReader> script,
                         uint32_t clock)
    : m_machine(std::move(machine)), m_script(std::move(script)), m_now(clock) {
  // The pointer starts in the middle of the screen, where Windows puts it.
  m_machine->pointer = {m_machine->screen.width / 2, m_machine->screen.height / 2};
}

const ScriptCommand* ScriptInput::current() {
  if (!m_current && !m_at_end) {
    std::string error;
    m_current = m_script->next(&error);
    if (!m_current) {
      m_at_end = true;
      // The file changed under the running script: what can no longer be read ends it.
      if (!error.empty()) std::fprintf(stderr, "larksav: %s\n", error.c_str());
    }
  }
  return m_current ? &*m_current : nullptr;
}

bool ScriptInput::take_pending(Event& out) {
  if (m_pending_next >= m_pending.size()) return false;
  out = m_pending[m_pending_next++];
  if (m_pending_next == m_pending.size()) {
    m_pending.clear();
    m_pending_next = 0;
  }
  return true;
}

void ScriptInput::push_move(Point p) {
  const Size& screen = m_machine->screen;
  p.x = std::clamp(p.x, 0, std::max(screen.width - 1, 0));
  p.y = std::clamp(p.y, 0, std::max(screen.height - 1, 0));
  m_machine->pointer = p;
  Event e;
  e.kind = EventKind::PointerMove;
  e.pos = p;
  m_pending.push_back(e);
}

void ScriptInput::push_keys_down(const std::vector<uint16_t>& keys) {
  for (uint16_t vk : keys) {
    Event e;
    e.kind = EventKind::KeyDown;
    e.vk = vk;
    m_pending.push_back(e);
  }
}

// Releases in reverse: the key itself first, then the modifiers that were pressed before it.
void ScriptInput::push_keys_up(const std::vector<uint16_t>& keys) {
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    Event e;
    e.kind = EventKind::KeyUp;
    e.vk = *it;
    m_pending.push_back(e);
  }
}

// A click at a given position moves there first (a real pointer reports that motion); all presses
// happen at one instant of the virtual clock, so two of them are within any double-click time.
void ScriptInput::push_click(const ScriptCommand& cmd, int count) {
  if (cmd.has_pos && !(cmd.pos == m_machine->pointer)) push_move(cmd.pos);
  for (int i = 0; i < count; ++i) {
    for (EventKind kind : {EventKind::ButtonDown, EventKind::ButtonUp}) {
      Event e;
      e.kind = kind;
      e.pos = m_machine->pointer;
      e.button = cmd.button;
      m_pending.push_back(e);
    }
  }
}

void ScriptInput::expand(const ScriptCommand& cmd) {
  switch (cmd.op) {
    case ScriptOp::Move:
      push_move(cmd.pos);
      break;
    case ScriptOp::Click:
      push_click(cmd, 1);
      break;
    case ScriptOp::DoubleClick:
      push_click(cmd, 2);
      break;
    case ScriptOp::Wheel: {
      Event e;
      e.kind = EventKind::Wheel;
      e.pos = m_machine->pointer;
      e.wheel = cmd.notches;
      m_pending.push_back(e);
      break;
    }
    case ScriptOp::KeyPress:
      push_keys_down(cmd.keys);
      push_keys_up(cmd.keys);
      break;
    case ScriptOp::KeyDown:
      push_keys_down(cmd.keys);
      break;
    case ScriptOp::KeyUp:
      push_keys_up(cmd.keys);
      break;
    case ScriptOp::Type:
      for (char c : cmd.text) {
        std::optional<CharKey> key = key_for_char(c);
        if (!key) continue;  // the parser refused these
        std::vector<uint16_t> keys;
        if (key->shift) keys.push_back(VK_SHIFT);
        keys.push_back(key->vk);
        push_keys_down(keys);
        push_keys_up(keys);
      }
      break;
    case ScriptOp::Wait:
    case ScriptOp::Pause:
    case ScriptOp::Snapshot:
      break;
  }
}

bool ScriptInput::expand_input_command() {
  const ScriptCommand* cmd = current();
  if (!cmd || !is_input(cmd->op)) return false;
  expand(*cmd);
  advance();
  return true;
}

// Input that is due now comes out without moving the clock; waits, pauses and snapshots are left
// for wait_event, that is for the moment the platform is idle.
bool ScriptInput::poll_event(Event& out) {
  for (;;) {
    if (take_pending(out)) return true;
    if (!expand_input_command()) return false;
  }
}

bool ScriptInput::wait_event(uint32_t deadline, Event& out) {
  for (;;) {
    if (take_pending(out)) return true;
    const ScriptCommand* next = current();
    if (!next) {
      if (!m_ended) {
        m_ended = true;
        if (Trace* trace = current_trace()) trace->event("script-end");
      }
      out = Event{};
      out.kind = EventKind::Quit;
      out.code = kScriptEndCode;
      return true;
    }
    const ScriptCommand& cmd = *next;
    switch (cmd.op) {
      case ScriptOp::Wait:
        if (!m_waiting) {
          m_waiting = true;
          m_wait_end = m_now + cmd.ms;
        }
        if (deadline != kNoDeadline && before(deadline, m_wait_end)) {
          // The caller's deadline (a timer) comes first: stop the clock there and let it run.
          if (before(m_now, deadline)) m_now = deadline;
          return false;
        }
        m_now = m_wait_end;
        m_waiting = false;
        advance();
        break;
      case ScriptOp::Pause:
        std::this_thread::sleep_for(std::chrono::milliseconds(cmd.ms));
        advance();
        break;
      case ScriptOp::Snapshot: {
        const ScriptCommand shot = cmd;
        advance();
        if (Result<void> written = gdi::write_png(m_machine->framebuffer, shot.text); !written) {
          std::fprintf(stderr, "larksav: %s:%d: snapshot %s: %s\n", m_script->name().c_str(), shot.line,
                       shot.text.c_str(), written.error().c_str());
          out = Event{};
          out.kind = EventKind::Quit;
          out.code = kSnapshotFailedCode;
          return true;
        }
        break;
      }
      default:
        expand_input_command();
        break;
    }
  }
}

}  // namespace platform::backend::headless
