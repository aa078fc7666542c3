#pragma once
// Entries that read as the host says for one run (Config::profile_overrides): the saver's settings
// given on the command line, and PWProtected as 0 for a hack, whose lock belongs to XScreenSaver.
// Also the entries a harmed file cannot change (Config::profile_guards): a protected saver's
// PWProtected and Password. The profile read functions ask here before they read the file; writes
// never look here, so neither changes anything on disk.

#include <optional>
#include <string>
#include <string_view>

namespace platform::kernel::profile {

// The current platform's override of (file, section, key), if it has one. Files match when they
// name the same host file (or, when either names none, without regard to case), sections and keys
// without regard to case and surrounding blanks.
std::optional<std::string> override_value(std::string_view file, std::string_view section,
                                          std::string_view key);

// The value a read sees: the override when there is one; for a guarded entry
// (Config::profile_guards) what the file holds only when the file reads whole and cleanly
// (ProfileText::damage), holds the key and, for a decimal guard, a value of decimal digits alone,
// else the value the run started with; otherwise what the file holds.
std::optional<std::string> read_effective_value(std::string_view file, std::string_view section,
                                                std::string_view key);

}  // namespace platform::kernel::profile
