/*
 * Builds trace lines piece by piece and writes them out. Trace::event stamps the start of a line
 * with the clock's time and hands back a TraceLine, whose methods append key=value pairs and
 * return the builder for chaining; its destructor passes the finished text to emit. The builder
 * holds a plain pointer to its Trace, so the Trace must outlive it.
 */
#include "platform/core/trace.h"

#include <cinttypes>

namespace platform {

TraceLine Trace::event(std::string_view what) {
  uint32_t t = m_clock ? m_clock() : 0;
  std::string s = "t=" + std::to_string(t) + " ";
  s.append(what);
  return TraceLine(*this, std::move(s));
}

void Trace::emit(std::string line) {
  if (m_out) {
    std::fputs(line.c_str(), m_out);
    std::fputc('\n', m_out);
    // Flushed after each line, so what was traced is already out if the process dies.
    std::fflush(m_out);
  }
  if (m_keep) m_lines.push_back(std::move(line));
}

std::string Trace::quote(std::string_view text) {
  std::string out = "\"";
  // Read as unsigned: a negative char would print as eight hex digits. The bytes C3 A9 come out as
  // \xc3\xa9.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

TraceLine& TraceLine::text(std::string_view key, std::string_view value) {
  m_text += ' ';
  m_text.append(key);
  m_text += '=';
  m_text += Trace::quote(value);
  return *this;
}

TraceLine& TraceLine::word(std::string_view key, std::string_view value) {
  m_text += ' ';
  m_text.append(key);
  m_text += '=';
  m_text.append(value);
  return *this;
}

TraceLine& TraceLine::num(std::string_view key, int64_t value) {
  return word(key, std::to_string(value));
}

TraceLine& TraceLine::hex(std::string_view key, uint64_t value) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%" PRIx64, value);
  return word(key, buf);
}

TraceLine& TraceLine::rect(std::string_view key, int32_t l, int32_t t, int32_t r, int32_t b) {
  return word(
      key, std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b));
}

}  // namespace platform
