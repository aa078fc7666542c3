/*
 * Decides what a profile read sees: a host override first, then a guard, then the plain read of
 * the file. Both tables sit in the current platform's config and are scanned in order, so the
 * first matching entry wins. Without a current platform both scans find nothing and the read goes
 * straight to the file.
 */
#include "platform/kernel/profile_override.h"

#include "platform/core/platform.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/profile_text.h"

namespace platform::kernel::profile {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  return ansi_equal_nocase(trim_blanks(a), trim_blanks(b));
}

bool same_file(std::string_view a, std::string_view b) {
  // Equal spellings are settled without a call to resolve; the host paths then match a bare name
  // with a DOS or host path.
  if (ansi_equal_nocase(a, b)) return true;
  std::optional<std::string> pa = resolve(a), pb = resolve(b);
  return pa && pb && *pa == *pb;
}

bool all_digits(std::string_view text) {
  // Without this an empty text would pass as a number, and a guarded entry cut to `PWProtected=`
  // would read as 0.
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

const ProfileGuard* guard_of(std::string_view file, std::string_view section, std::string_view key) {
  Platform* p = current_or_null();
  if (!p) return nullptr;
  for (const ProfileGuard& g : p->config.profile_guards) {
    // The file is compared last, so resolve runs only for an entry whose section and key already
    // match.
    if (same_name(g.section, section) && same_name(g.key, key) && same_file(g.file, file)) return &g;
  }
  return nullptr;
}

// A missing file, one that cannot be read, one harmed (ProfileText::damage), a missing key or a
// decimal guard's value that is no plain number: the start value.
std::optional<std::string> guarded_value(const ProfileGuard& g, std::string_view file) {
  Result<ProfileText> text = read(file);
  if (!text || text->damage()) return g.start_value;
  std::optional<std::string> value = text->value(g.section, g.key);
  if (!value || (g.decimal && !all_digits(*value))) return g.start_value;
  return value;
}

}  // namespace

std::optional<std::string> override_value(std::string_view file, std::string_view section,
                                          std::string_view key) {
  Platform* p = current_or_null();
  if (!p) return std::nullopt;
  for (const ProfileOverride& o : p->config.profile_overrides) {
    if (same_name(o.section, section) && same_name(o.key, key) && same_file(o.file, file)) return o.value;
  }
  return std::nullopt;
}

std::optional<std::string> read_effective_value(std::string_view file, std::string_view section,
                                                std::string_view key) {
  if (std::optional<std::string> v = override_value(file, section, key)) return v;
  if (const ProfileGuard* g = guard_of(file, section, key)) return guarded_value(*g, file);
  return read_value(file, section, key);
}

}  // namespace platform::kernel::profile
