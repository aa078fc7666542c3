#pragma once
// The host's command line: `larksav [PLATFORM OPTIONS] [--] [COMMAND LINE]`. Platform options come
// first and start with `--`; everything from the first other word (or after `--`) is the saver's
// command-line text, the words joined by single blanks exactly as typed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/core/geometry.h"

namespace platform::host {

struct HostOptions {
  bool headless = false;
  std::optional<Size> size;  // --size WxH
  uint32_t clock = 0;        // --clock MS
  std::string script;        // --script FILE
  bool trace = false;
  std::string drive_c;  // --drive-c DIR; empty: the default
  bool window = false;
  bool pen = false;
  bool help = false;
  bool version = false;
  bool module_info = false;
  std::string module_file;   // --module-info FILE; empty: the built-in module
  std::string command_line;  // what WinMain gets
};

// Parses the arguments after the program name; on a mistake returns none with *error saying what.
std::optional<HostOptions> parse_host_options(std::span<const std::string> args, std::string* error);

// The text of --help.
std::string host_usage();

}  // namespace platform::host
