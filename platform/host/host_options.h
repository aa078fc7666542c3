#pragma once
// The host's command line: `larksav [PLATFORM OPTIONS] [--] [COMMAND LINE]`. Platform options come
// first and start with `--` (XScreenSaver's `-root` and `-window-id ID` are taken too); everything
// from the first other word (or after `--`) is the saver's command-line text, the words joined by
// single blanks exactly as typed. The options are one table (host_options.cpp), which --help prints.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/display_choice.h"
#include "platform/core/geometry.h"
#include "platform/core/platform.h"

namespace platform::host {

// Settings given on the command line: for this run they read as if control.ini held them.
struct SettingOverrides {
  std::optional<uint16_t> speed;            // --speed N
  std::optional<int16_t> gravity;           // --gravity N
  std::optional<bool> trip_out;             // --tripout / --no-tripout
  std::optional<bool> sound;                // --sound / --no-sound
  std::optional<std::string> logo_file;     // --logo FILE
  std::optional<std::string> fractal_file;  // --fractal FILE
};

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
  std::string module_file;  // --module-info FILE; empty: the built-in module
  SettingOverrides settings;
  MonitorChoice monitor;                      // --monitor primary|all|N
  std::optional<ScaleChoice> scale;           // --scale N|auto; none: the default (scale_choice)
  HackTarget hack_target = HackTarget::None;  // --root, --window-id ID
  uint64_t hack_window_id = 0;
  std::string command_line;  // what WinMain gets ("/s" for a hack when none is given)
};

// Parses the arguments after the program name; on a mistake returns none with *error saying what.
std::optional<HostOptions> parse_host_options(std::span<const std::string> args, std::string* error);

// The text of --help: the table's rows.
std::string host_usage();

// The scale to use: the one given, else auto on a display and 1 headless (a headless screen has no
// resolution to go by, and its snapshots stay the same on every machine).
ScaleChoice scale_choice(const HostOptions& options);

// Makes the picture options' host paths absolute (the saver opens them from its own directory) and
// checks that they name readable files; DOS paths (`C:\...`) are left to the saver's drives. False
// with *error naming the option when one does not.
bool check_setting_files(HostOptions& options, std::string* error);

// The entries that read differently for this run: the settings options, and PWProtected as 0 for a
// hack (XScreenSaver owns the lock, so the saver must never ask for a password).
std::vector<ProfileOverride> profile_overrides(const HostOptions& options);

// Copies what the platform needs of the options into its configuration.
void apply_to_config(const HostOptions& options, Config& config);

}  // namespace platform::host
