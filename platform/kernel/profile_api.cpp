// GetPrivateProfileInt, GetPrivateProfileString and WritePrivateProfileString over profile.h.
//
// GetPrivateProfileInt reads the leading decimal digits of the value, after an optional '-' that
// negates them; the result is the 16-bit UINT of that number, taken modulo 65536 (so "-3" gives
// 65533 and "70000" gives 4464). A value that does not begin with a digit or "-digit" ("abc", "+5",
// "0x10" reads 0, "" too) gives 0. Only a missing file, section or key gives the default.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/core/platform.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/profile_override.h"
#include "platform/kernel/profile_text.h"

namespace {

namespace profile = platform::kernel::profile;

// Copies `text` into `buffer` of `size` bytes, cut to size - 1 characters; returns the count copied.
int copy_truncated(std::string_view text, LPSTR buffer, int size) {
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// Copies names as a list: each ends with a zero, the list with one more. When it does not fit, the
// list is cut and ends with two zeros, and the result is size - 2, as Windows reports it.
int copy_list(const std::vector<std::string>& names, LPSTR buffer, int size) {
  std::string list;
  for (const auto& n : names) {
    list += n;
    list += '\0';
  }
  if (list.size() + 1 <= static_cast<size_t>(size)) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = 0;
    return static_cast<int>(list.size());
  }
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  std::memcpy(buffer, list.data(), static_cast<size_t>(size - 2));
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

UINT parse_profile_int(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    v = (v * 10 + static_cast<uint32_t>(c - '0')) & 0xFFFF;
  }
  if (negative) v = (0x10000 - v) & 0xFFFF;
  return static_cast<UINT>(v);
}

void trace_write(LPCSTR file, LPCSTR section, LPCSTR key, LPCSTR value) {
  auto line = platform::current().trace.event("profile-write");
  line.text("file", file).text("section", section);
  if (key) line.text("key", key);
  if (value) {
    if (key && platform::kernel::ansi_equal_nocase(platform::kernel::trim_blanks(key), "Password"))
      line.word("value", "<hidden>");  // a secret never goes into the trace
    else
      line.text("value", value);
  }
}

}  // namespace

// Reads an integer entry as described above; the default (as a 16-bit UINT) only when it is missing.
// Here and in GetPrivateProfileString the host's overrides for the run come before the file.
UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
  if (!section || !key || !file) return static_cast<UINT>(defaultValue);
  std::optional<std::string> value = profile::read_effective_value(file, section, key);
  if (!value) return static_cast<UINT>(defaultValue);
  return parse_profile_int(*value);
}

// Reads an entry into `buffer`, cut to size - 1 characters; the default (or "") when it is missing.
// A null key lists the section's keys, a null section the file's sections (see copy_list). Returns
// the count copied, the terminating zero not counted.
int WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                                   LPCSTR file) {
  if (!buffer || size <= 0) return 0;
  std::string_view fallback = defaultText ? defaultText : "";
  if (!file) return copy_truncated(fallback, buffer, size);
  if (!section) return copy_list(profile::list_sections(file), buffer, size);
  if (!key) return copy_list(profile::list_keys(file, section), buffer, size);
  std::optional<std::string> value = profile::read_effective_value(file, section, key);
  return copy_truncated(value ? std::string_view(*value) : fallback, buffer, size);
}

// Writes an entry, creating the file, section or key; a null value deletes the key, a null key the
// whole section. All three null asks to flush a cache, which this platform does not keep: TRUE.
// Texts with a line break, a section name with ']' and a key with '=' are refused (FALSE), since
// they could not be read back as written and would add entries the caller never wrote; so is a
// file that cannot be written as it is (read-only, not this user's to write, UTF-16: profile.h).
BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section && !key && !value) return TRUE;
  if (!section || !file) return FALSE;
  platform::Result<void> done = !key     ? profile::delete_section(file, section)
                                : !value ? profile::delete_key(file, section, key)
                                         : profile::write_value(file, section, key, value);
  if (!done) return FALSE;
  trace_write(file, section, key, value);
  return TRUE;
}
