/*
 * Turns the bytes of a 16-bit dialog resource into plain structs, or into nothing when they are
 * malformed. The parser walks the bytes once, front to back, through a reader that holds the
 * position and a failure flag. Fields have no offsets of their own, so the order of the reads is
 * the format. Failed reads yield zeros or empty values, which lets the parser read a whole group
 * of fields and check the flag once afterwards.
 */
#include "platform/user/dialog_template.h"

#include "platform/api/user.h"

namespace platform::user {
namespace {

// Reads little-endian values off a span; every read checks what is left, and a failed read leaves
// the reader failed for good.
class BoundedReader {
 public:
  explicit BoundedReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  bool ok() const { return m_ok; }

  uint8_t byte() {
    if (!take(1)) return 0;
    return m_bytes[m_pos - 1];
  }
  uint16_t word() {
    if (!take(2)) return 0;
    return static_cast<uint16_t>(m_bytes[m_pos - 2] | (m_bytes[m_pos - 1] << 8));
  }
  // Two statements, so that the low word is surely read first: C0 00 C8 80 gives 0x00C0, then
  // 0x80C8, hence 0x80C800C0.
  uint32_t dword() {
    uint32_t lo = word();
    uint32_t hi = word();
    return lo | (hi << 16);
  }
  int16_t short_value() { return static_cast<int16_t>(word()); }
  // A zero-terminated string; fails when the zero is missing.
  std::string string() {
    if (!m_ok) return {};
    for (size_t i = m_pos; i < m_bytes.size(); ++i) {
      if (m_bytes[i] == 0) {
        std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_pos), i - m_pos);
        m_pos = i + 1;
        return s;
      }
    }
    m_ok = false;
    return {};
  }
  // Gives 0 at the end of the data without failing; the read that follows is what sets the
  // failure.
  uint8_t peek() const { return (m_ok && m_pos < m_bytes.size()) ? m_bytes[m_pos] : 0; }
  std::vector<uint8_t> bytes(size_t n) {
    if (!take(n)) return {};
    return {m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos - n),
            m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos)};
  }

 private:
  bool take(size_t n) {
    // m_pos never passes the size, so the subtraction cannot wrap, whereas m_pos + n could for a
    // huge n.
    if (!m_ok || m_bytes.size() - m_pos < n) {
      m_ok = false;
      return false;
    }
    m_pos += n;
    return true;
  }
  std::span<const uint8_t> m_bytes;
  size_t m_pos = 0;
  bool m_ok = true;
};

TemplateName read_name(BoundedReader& r) {
  TemplateName name;
  if (r.peek() == 0xFF) {
    r.byte();
    name.is_id = true;
    name.id = r.word();
  } else {
    name.text = r.string();
  }
  return name;
}

// The predefined control classes, by their one-byte codes.
constexpr const char* kPredefinedClasses[] = {
    "BUTTON",     // 0x80
    "EDIT",       // 0x81
    "STATIC",     // 0x82
    "LISTBOX",    // 0x83
    "SCROLLBAR",  // 0x84
    "COMBOBOX",   // 0x85
};

}  // namespace

std::optional<DialogTemplate> parse_dialog_template(std::span<const uint8_t> bytes) {
  BoundedReader r(bytes);
  DialogTemplate t;
  t.style = r.dword();
  uint8_t count = r.byte();
  t.x = r.short_value();
  t.y = r.short_value();
  t.cx = r.short_value();
  t.cy = r.short_value();
  t.menu = read_name(r);
  t.class_name = read_name(r);
  t.caption = r.string();
  if (t.style & DS_SETFONT) {
    t.has_font = true;
    t.point_size = r.word();
    t.face_name = r.string();
  }
  // With an item count of 0 the loop never runs, so this is the only check that catches a
  // truncated header.
  if (!r.ok()) return std::nullopt;
  t.items.reserve(count);
  for (int i = 0; i < count; ++i) {
    DialogItemTemplate item;
    item.x = r.short_value();
    item.y = r.short_value();
    item.cx = r.short_value();
    item.cy = r.short_value();
    item.id = r.word();
    item.style = r.dword();
    // A set high bit marks a one-byte class code: 0x81 picks index 1, "EDIT". Codes from 0x86 up
    // would index past the table and are refused.
    if (r.peek() & 0x80) {
      uint8_t code = r.byte();
      if (code < 0x80 || code > 0x85) return std::nullopt;
      item.class_name = kPredefinedClasses[code - 0x80];
    } else {
      item.class_name = r.string();
      // Also catches a class string cut off before its zero, which reads as empty.
      if (item.class_name.empty()) return std::nullopt;
    }
    item.text = read_name(r);
    uint8_t extra = r.byte();
    item.extra = r.bytes(extra);
    if (!r.ok()) return std::nullopt;
    t.items.push_back(std::move(item));
  }
  return t;
}

}  // namespace platform::user
