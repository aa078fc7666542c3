#pragma once
// larksav-ini: reads and writes profile files (control.ini) from the command line through the
// platform's own profile functions, so that a user changes a setting the way the saver reads it.
//
//   larksav-ini [--drive-c DIR] get|getint|set|delete FILE SECTION [KEY [VALUE]]
//
// Exit codes: 0 done, 1 the key or section is missing or the file cannot be read or written (the
// message names the file and the cause: permission denied, read-only, too large, is a directory),
// 2 a usage error.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace larksav::ini_tool {

struct Environment {
  std::optional<std::string> xdg_data_home;
  std::optional<std::string> home;
};

// Runs the tool on `args` (without the program name).
int run(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err);

}  // namespace larksav::ini_tool
