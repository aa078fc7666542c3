/*
 * Answers a profile read from the running platform's override list first and from the file only
 * when no entry there matches. The list is scanned in order on every call, so the first of two
 * entries for one key wins.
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
  // Equal spellings match even where neither maps to a host path; otherwise both must resolve, and
  // to the same path.
  if (ansi_equal_nocase(a, b)) return true;
  std::optional<std::string> pa = resolve(a), pb = resolve(b);
  return pa && pb && *pa == *pb;
}

}  // namespace

std::optional<std::string> override_value(std::string_view file, std::string_view section,
                                          std::string_view key) {
  Platform* p = current_or_null();
  // Without a current platform there is no list, so the read goes on to the file.
  if (!p) return std::nullopt;
  for (const ProfileOverride& o : p->config.profile_overrides) {
    if (same_name(o.section, section) && same_name(o.key, key) && same_file(o.file, file)) return o.value;
  }
  return std::nullopt;
}

std::optional<std::string> read_effective_value(std::string_view file, std::string_view section,
                                                std::string_view key) {
  if (std::optional<std::string> v = override_value(file, section, key)) return v;
  return read_value(file, section, key);
}

}  // namespace platform::kernel::profile
