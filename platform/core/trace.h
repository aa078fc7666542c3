#pragma once
// The trace: one line per event a user would notice, `t=MS WHAT key=value...`, written to stdout
// when `--trace` is on and kept in memory for tests (the program itself keeps none: a saver left
// running for days must not grow). Text values are quoted with C escapes;
// numbers and bare words are written as they are. A typed password never goes into the trace.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TraceLine;

class Trace {
 public:
  // `clock` gives the time stamp of each line.
  explicit Trace(std::function<uint32_t()> clock = {}) : m_clock(std::move(clock)) {}

  void set_clock(std::function<uint32_t()> clock) { m_clock = std::move(clock); }
  void set_output(FILE* out) { m_out = out; }  // null: keep in memory only
  FILE* output() const { return m_out; }
  void set_keep_lines(bool keep) { m_keep = keep; }  // default: keep them (tests read lines())

  // Starts a line: trace.event("window-created").text("class", name).num("x", 0);
  // the line is written when the returned builder goes out of scope.
  TraceLine event(std::string_view what);

  const std::vector<std::string>& lines() const { return m_lines; }
  void clear() { m_lines.clear(); }

  // Quotes `text` with C escapes: "a\"b\n".
  static std::string quote(std::string_view text);

 private:
  friend class TraceLine;
  void emit(std::string line);
  std::function<uint32_t()> m_clock;
  FILE* m_out = nullptr;
  bool m_keep = true;
  std::vector<std::string> m_lines;
};

class TraceLine {
 public:
  TraceLine(Trace& trace, std::string start) : m_trace(&trace), m_text(std::move(start)) {}
  TraceLine(TraceLine&& o) noexcept : m_trace(o.m_trace), m_text(std::move(o.m_text)) { o.m_trace = nullptr; }
  TraceLine(const TraceLine&) = delete;
  TraceLine& operator=(const TraceLine&) = delete;
  ~TraceLine() {
    if (m_trace) m_trace->emit(std::move(m_text));
  }
  TraceLine& text(std::string_view key, std::string_view value);  // quoted
  TraceLine& word(std::string_view key, std::string_view value);  // bare
  TraceLine& num(std::string_view key, int64_t value);
  TraceLine& hex(std::string_view key, uint64_t value);                               // 0x...
  TraceLine& rect(std::string_view key, int32_t l, int32_t t, int32_t r, int32_t b);  // l,t,r,b

 private:
  Trace* m_trace;
  std::string m_text;
};

}  // namespace platform
