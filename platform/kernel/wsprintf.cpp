// wsprintf and wvsprintf as 16-bit Windows formats: %d %i %u %x %X %c %s and their l forms, flags '-'
// (left-justify), '0' (pad with zeros) and '#' (0x prefix), a width and a precision, writing at most
// 1024 bytes including the terminating zero.
//
// The integer conversions without 'l' take a 16-bit int, as a 16-bit caller pushes one: %u of -3
// gives 65533 and %d of 65533 gives -3. The 'l' forms take 32 bits. A null %s prints "(null)". An
// unknown conversion character is copied as it stands; a lone '%' at the end prints nothing.

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/api.h"

namespace {

constexpr size_t kWsprintfLimit = 1024;  // Windows' bound, terminating zero included

class BoundedOut {
 public:
  explicit BoundedOut(char* buffer) : m_buffer(buffer) {}
  void put(char c) {
    if (m_length + 1 < kWsprintfLimit) m_buffer[m_length++] = c;
  }
  void put(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) put(s[i]);
  }
  void pad(char c, size_t n) {
    for (size_t i = 0; i < n; ++i) put(c);
  }
  int finish() {
    m_buffer[m_length] = 0;
    return static_cast<int>(m_length);
  }

 private:
  char* m_buffer;
  size_t m_length = 0;
};

struct Conversion {
  bool left = false;
  bool zero = false;
  bool alternate = false;
  size_t width = 0;
  bool has_precision = false;
  size_t precision = 0;
  bool is_long = false;
};

// Writes `body` (with an optional `prefix` such as "-" or "0x") padded to the conv's width.
void emit_field(BoundedOut& out, const Conversion& conv, const char* prefix, const char* body,
                size_t body_len, size_t leading_zeros) {
  size_t prefix_len = std::strlen(prefix);
  size_t total = prefix_len + leading_zeros + body_len;
  size_t padding = conv.width > total ? conv.width - total : 0;
  if (conv.left) {
    out.put(prefix, prefix_len);
    out.pad('0', leading_zeros);
    out.put(body, body_len);
    out.pad(' ', padding);
  } else if (conv.zero && !conv.has_precision) {
    out.put(prefix, prefix_len);
    out.pad('0', padding + leading_zeros);
    out.put(body, body_len);
  } else {
    out.pad(' ', padding);
    out.put(prefix, prefix_len);
    out.pad('0', leading_zeros);
    out.put(body, body_len);
  }
}

void emit_number(BoundedOut& out, const Conversion& conv, uint32_t magnitude, bool negative, unsigned base,
                 bool upper) {
  char digits[16];
  size_t n = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[n++] = set[magnitude % base];
    magnitude /= base;
  } while (magnitude);
  // Digits come out backwards.
  for (size_t i = 0; i < n / 2; ++i) std::swap(digits[i], digits[n - 1 - i]);
  size_t zeros = conv.has_precision && conv.precision > n ? conv.precision - n : 0;
  const char* prefix = negative ? "-" : (conv.alternate && base == 16) ? (upper ? "0X" : "0x") : "";
  emit_field(out, conv, prefix, digits, n, zeros);
}

}  // namespace

// Formats into `buffer` as Windows' wvsprintf does; returns the length written (at most 1023).
int WINAPI wvsprintf(LPSTR buffer, LPCSTR format, va_list args) {
  if (!buffer) return 0;
  BoundedOut out(buffer);
  if (!format) return out.finish();
  for (const char* p = format; *p;) {
    if (*p != '%') {
      out.put(*p++);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.put(*p++);
      continue;
    }
    Conversion conv;
    for (;; ++p) {
      if (*p == '-')
        conv.left = true;
      else if (*p == '0')
        conv.zero = true;
      else if (*p == '#')
        conv.alternate = true;
      else
        break;
    }
    while (*p >= '0' && *p <= '9') {
      if (conv.width < kWsprintfLimit) conv.width = conv.width * 10 + static_cast<size_t>(*p - '0');
      ++p;
    }
    if (*p == '.') {
      conv.has_precision = true;
      ++p;
      while (*p >= '0' && *p <= '9') {
        if (conv.precision < kWsprintfLimit)
          conv.precision = conv.precision * 10 + static_cast<size_t>(*p - '0');
        ++p;
      }
    }
    if (*p == 'l' || *p == 'L') {
      conv.is_long = true;
      ++p;
    }
    char type = *p;
    if (!type) break;
    ++p;
    switch (type) {
      case 'd':
      case 'i': {
        int32_t v =
            conv.is_long ? static_cast<int32_t>(va_arg(args, int)) : static_cast<int16_t>(va_arg(args, int));
        uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
        emit_number(out, conv, magnitude, v < 0, 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        uint32_t v = conv.is_long ? static_cast<uint32_t>(va_arg(args, unsigned))
                                  : static_cast<uint16_t>(va_arg(args, unsigned));
        emit_number(out, conv, v, false, type == 'u' ? 10 : 16, type == 'X');
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(args, int));
        Conversion s = conv;
        s.has_precision = false;
        emit_field(out, s, "", &c, 1, 0);
        break;
      }
      case 's': {
        const char* s = va_arg(args, const char*);
        if (!s) s = "(null)";
        size_t n = 0;
        size_t limit = conv.has_precision ? conv.precision : SIZE_MAX;
        while (n < limit && s[n]) ++n;
        Conversion field = conv;
        field.zero = false;
        field.has_precision = true;  // a string is padded with blanks only
        emit_field(out, field, "", s, n, 0);
        break;
      }
      default:
        out.put(type);  // not a conversion: copied as it stands
        break;
    }
  }
  return out.finish();
}

// Formats into `buffer` as Windows' wsprintf does; see wvsprintf.
int wsprintf(LPSTR buffer, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintf(buffer, format, args);
  va_end(args);
  return n;
}
