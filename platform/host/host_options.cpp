/*
 * Turns the program's arguments into a HostOptions by way of one table, whose rows hold an
 * option's spelling, its help text and a function that checks and stores its value. The parser
 * looks each word up, hands the value to the row's function, and tests combinations of options
 * only once all the words are read. The picture paths are then made absolute in place, which has
 * to happen before the settings are turned into profile overrides and copied into the Config,
 * since those take the paths as they stand. Failures travel as a false or empty result with a
 * message in *error.
 */
#include "platform/host/host_options.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace platform::host {
namespace {

// Both limits are inclusive, and the error texts in the table spell them out as numbers, so a
// change here needs one there too.
constexpr int64_t kMaxScreenSide = 16384;
constexpr int kMaxMonitorIndex = 63;
// The saver keeps a picture's path in a 255-byte buffer and cuts anything longer.
constexpr size_t kMaxPicturePath = 254;

// The saver's settings: where it reads them.
constexpr const char* kSettingsFile = "control.ini";
// The section that every override made in profile_overrides is filed under.
constexpr const char* kSettingsSection = "ScreenSaver.Wavelark";

// Accepts only text that is a number from end to end, within min and max inclusive. from_chars
// stops at the first character it cannot use, so "12x" is caught by comparing ptr with the end; it
// takes a leading '-' but no '+' and no blanks. A number too large for 64 bits arrives as an error
// in ec.
std::optional<int64_t> parse_integer(std::string_view s, int64_t min, int64_t max, int base = 10) {
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || v < min || v > max) return std::nullopt;
  return v;
}

std::optional<Size> parse_size(std::string_view s) {
  // Splits at the first lower-case x: "800x600" gives 800 and 600, while "800X600" has no split at
  // all. In "800x600x2" the second half is "600x2", which parse_integer refuses.
  size_t x = s.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto w = parse_integer(s.substr(0, x), 1, kMaxScreenSide);
  auto h = parse_integer(s.substr(x + 1), 1, kMaxScreenSide);
  if (!w || !h) return std::nullopt;
  return Size{static_cast<int32_t>(*w), static_cast<int32_t>(*h)};
}

// An X window id as XScreenSaver and xwininfo print them: decimal or 0x-hex, never 0.
std::optional<uint64_t> parse_window_id(std::string_view s) {
  // The prefix is cut off here because from_chars does not accept it: "0x1A" is read as "1A" in
  // base 16, which is 26. A bare "0x" is too short to count as hex and then fails as a decimal.
  bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  auto v = hex ? parse_integer(s.substr(2), 1, UINT32_MAX, 16) : parse_integer(s, 1, UINT32_MAX);
  if (!v) return std::nullopt;
  return static_cast<uint64_t>(*v);
}

// Always returns false, so a function that reports failure as false can set the message and leave
// in one statement. A null `error` drops the message.
bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// --- The table ---

enum class Arg {
  None,      // a flag
  Required,  // --name VALUE or --name=VALUE
  Optional,  // --name [VALUE]: a following word that is no option is the value
};

using Apply = bool (*)(HostOptions& o, const std::string& value, std::string* error);

// The function gets an empty string for a flag, and for an optional value that was left out. It is
// a plain function pointer, so the lambdas in the table cannot capture anything and reach the
// options only through `o`.
struct OptionRow {
  std::string_view name;       // --name
  std::string_view xss_alias;  // XScreenSaver's single-dash spelling, or empty
  std::string_view value;      // the value's name in --help
  Arg arg;
  std::string_view help;  // --help's text; '\n' continues it on the next line
  Apply apply;
};

// clang-format off
constexpr OptionRow kOptions[] = {
    {"--headless", "", "", Arg::None, "no real display: a screen in memory, a virtual clock and a script",
     [](HostOptions& o, const std::string&, std::string*) { return o.headless = true; }},
    {"--size", "", "WxH", Arg::Required, "the screen size (default: the display's; 1024x768 headless); with\n"
                                          "--scale, the native size that the screen is enlarged to",
     [](HostOptions& o, const std::string& v, std::string* e) {
       // A size that does not parse leaves the optional empty, which the next line uses as its
       // test.
       o.size = parse_size(v);
       return o.size || fail(e, "--size wants WIDTHxHEIGHT in pixels (1 to 16384), not '" + v + "'");
     }},
    {"--clock", "", "MS", Arg::Required, "headless: where the virtual clock starts",
     [](HostOptions& o, const std::string& v, std::string* e) {
       // Parsed in 64 bits and compared before the cast, so 4294967296 is refused instead of
       // wrapping round to 0.
       auto ms = parse_integer(v, 0, UINT32_MAX);
       if (!ms) return fail(e, "--clock wants milliseconds (0 to 4294967295), not '" + v + "'");
       o.clock = static_cast<uint32_t>(*ms);
       return true;
     }},
    {"--script", "", "FILE", Arg::Required, "headless: the input script (wait, move, click, key, type, snapshot...)",
     [](HostOptions& o, const std::string& v, std::string* e) {
       o.script = v;
       // The value can be empty although one is required, because `--script=` supplies an empty
       // one.
       return !v.empty() || fail(e, "--script needs a file");
     }},
    {"--trace", "", "", Arg::None, "print what a user would notice, one line per event, on stdout",
     [](HostOptions& o, const std::string&, std::string*) { return o.trace = true; }},
    {"--drive-c", "", "DIR", Arg::Required, "the directory that is C:\\ (default $XDG_DATA_HOME/larksav/c,\n"
                                             "else ~/.local/share/larksav/c); the Windows directory is C:\\WINDOWS",
     [](HostOptions& o, const std::string& v, std::string* e) {
       o.drive_c = v;
       return !v.empty() || fail(e, "--drive-c needs a directory");
     }},
    {"--window", "", "", Arg::None, "run the saver in a window instead of full screen",
     [](HostOptions& o, const std::string&, std::string*) { return o.window = true; }},
    {"--monitor", "", "WHICH", Arg::Required, "primary (the default: the others are black), all (one screen over\n"
                                               "every monitor) or N (monitor N, from 0, as xrandr --listmonitors counts)",
     [](HostOptions& o, const std::string& v, std::string* e) {
       // The two words are tried before the number; anything that is neither a word nor an index
       // in range falls through to the error.
       if (v == "primary") {
         o.monitor = {MonitorChoice::Kind::Primary, 0};
       } else if (v == "all") {
         o.monitor = {MonitorChoice::Kind::All, 0};
       } else if (auto n = parse_integer(v, 0, kMaxMonitorIndex)) {
         o.monitor = {MonitorChoice::Kind::Index, static_cast<int>(*n)};
       } else {
         return fail(e, "--monitor wants primary, all or a monitor number (0 to 63), not '" + v + "'");
       }
       return true;
     }},
    {"--scale", "", "N|auto", Arg::Required, "show the screen enlarged N times (1 to 8), pixel for pixel; auto\n"
                                              "(the default on a display) picks N from its resolution: 1 below 144 dpi",
     [](HostOptions& o, const std::string& v, std::string* e) {
       if (v == "auto") {
         // The first member says whether the factor is chosen automatically; 1 only fills the
         // second.
         o.scale = ScaleChoice{true, 1};
       } else if (auto n = parse_integer(v, 1, ScaleChoice::kMaxFactor)) {
         o.scale = ScaleChoice{false, static_cast<int>(*n)};
       } else {
         return fail(e, "--scale wants a factor from 1 to 8 or auto, not '" + v + "'");
       }
       return true;
     }},
    {"--root", "-root", "", Arg::None, "run as an XScreenSaver hack in $XSCREENSAVER_WINDOW, else the root\n"
                                        "window: the saver as /s, no input, no grabs, no password",
     [](HostOptions& o, const std::string&, std::string*) {
       // A window given by id wins over the root window in either order: `--window-id 5 --root`
       // still draws into window 5.
       if (o.hack_target != HackTarget::WindowId) o.hack_target = HackTarget::Root;
       return true;
     }},
    {"--window-id", "-window-id", "ID", Arg::Required, "run as a hack in the X window ID (decimal or 0x-hex)",
     [](HostOptions& o, const std::string& v, std::string* e) {
       auto id = parse_window_id(v);
       if (!id) return fail(e, "--window-id wants an X window id (decimal or 0x-hex), not '" + v + "'");
       o.hack_target = HackTarget::WindowId;
       o.hack_window_id = *id;
       return true;
     }},
    {"--speed", "", "N", Arg::Required, "for this run: milliseconds between animation steps (0 to 65535)",
     [](HostOptions& o, const std::string& v, std::string* e) {
       auto n = parse_integer(v, 0, UINT16_MAX);
       if (!n) return fail(e, "--speed wants milliseconds from 0 to 65535, not '" + v + "'");
       o.settings.speed = static_cast<uint16_t>(*n);
       return true;
     }},
    {"--gravity", "", "N", Arg::Required, "for this run: how fast the logo falls (-32768 to 32767; below 0 it rises)",
     [](HostOptions& o, const std::string& v, std::string* e) {
       // A negative value works as a separate word too, as in `--gravity -5`, because the parser
       // takes the word after such an option without looking at its dash.
       auto n = parse_integer(v, INT16_MIN, INT16_MAX);
       if (!n) return fail(e, "--gravity wants a number from -32768 to 32767, not '" + v + "'");
       o.settings.gravity = static_cast<int16_t>(*n);
       return true;
     }},
    {"--tripout", "", "", Arg::None, "for this run: trip-out mode (the fractal through a moving creature)",
     [](HostOptions& o, const std::string&, std::string*) {
       o.settings.trip_out = true;
       return true;
     }},
    {"--no-tripout", "", "", Arg::None, "for this run: the bouncing logo",
     [](HostOptions& o, const std::string&, std::string*) {
       // Storing false is not the same as leaving the setting unset: it becomes an override of
       // "0", while an unset one leaves control.ini's value in force. When both spellings are
       // given, the last one wins.
       o.settings.trip_out = false;
       return true;
     }},
    {"--sound", "", "", Arg::None, "for this run: a clip each time the logo strikes the top edge",
     [](HostOptions& o, const std::string&, std::string*) {
       o.settings.sound = true;
       return true;
     }},
    {"--no-sound", "", "", Arg::None, "for this run: silence",
     [](HostOptions& o, const std::string&, std::string*) {
       o.settings.sound = false;
       return true;
     }},
    {"--logo", "", "FILE", Arg::Required, "for this run: the logo picture (a DIB)",
     [](HostOptions& o, const std::string& v, std::string* e) {
       o.settings.logo_file = v;
       return !v.empty() || fail(e, "--logo needs a file");
     }},
    {"--fractal", "", "FILE", Arg::Required, "for this run: the trip-out picture (a DIB)",
     [](HostOptions& o, const std::string& v, std::string* e) {
       o.settings.fractal_file = v;
       return !v.empty() || fail(e, "--fractal needs a file");
     }},
    {"--pen", "", "", Arg::None, "simulate an installed pen-computing extension",
     [](HostOptions& o, const std::string&, std::string*) { return o.pen = true; }},
    {"--module-info", "", "[FILE]", Arg::Optional, "describe the saver module, or a library such as ZIVIRUR.DLL",
     [](HostOptions& o, const std::string& v, std::string*) {
       // Empty when no file follows, which stands for the built-in module.
       o.module_file = v;
       return o.module_info = true;
     }},
    {"--help", "", "", Arg::None, "this text",
     [](HostOptions& o, const std::string&, std::string*) { return o.help = true; }},
    {"--version", "", "", Arg::None, "the version",
     [](HostOptions& o, const std::string&, std::string*) { return o.version = true; }},
};
// clang-format on

const OptionRow* find_option(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    // The test for an empty alias matters: most rows have none, and an empty name, such as the
    // part before '=' in "=x", would otherwise match the first of them.
    if (name == row.name || (!row.xss_alias.empty() && name == row.xss_alias)) return &row;
  }
  return nullptr;
}

// True for "--" itself as well, so the end marker is never taken as an optional value. The parser
// tests for the marker before it asks this.
bool is_long_option(std::string_view word) {
  return word.size() >= 2 && word.compare(0, 2, "--") == 0;
}

// Single-dash words are the saver's (`-s`, `-c`) unless they are XScreenSaver's own spellings.
bool is_option_word(std::string_view word) {
  // An unknown word with two dashes still counts as an option, so a misspelt one is reported as an
  // error instead of being passed to the saver as its command line.
  if (is_long_option(word)) return true;
  // Without '=' find gives npos and the whole word is the name. With it, `-window-id=0x1A` is
  // still recognised.
  std::string_view name = word.substr(0, word.find('='));
  const OptionRow* row = find_option(name);
  return row && name == row->xss_alias;
}

}  // namespace

std::optional<HostOptions> parse_host_options(std::span<const std::string> args, std::string* error) {
  HostOptions o;
  // 0 is both the default clock and a valid value, so the number alone cannot show whether --clock
  // was given.
  bool clock_given = false;
  // Declared outside the loop because its final value marks where the saver's command line begins.
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (!is_option_word(arg)) break;  // the command line begins
    // --name=value or --name value
    std::string name = arg;
    // An optional keeps `--logo=`, an empty value, apart from `--logo`, which has none yet and may
    // take the next word.
    std::optional<std::string> inline_value;
    // Only the first '=' separates, so `--logo=a=b.bmp` names the file "a=b.bmp".
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }
    const OptionRow* row = find_option(name);
    if (!row) {
      fail(error, "unknown option '" + name + "'");
      return std::nullopt;
    }
    std::string value;
    switch (row->arg) {
      case Arg::None:
        if (inline_value) {
          fail(error, name + " takes no value");
          return std::nullopt;
        }
        break;
      case Arg::Required:
        if (inline_value) {
          value = *inline_value;
        } else if (i + 1 < args.size()) {
          // The next word is taken whatever it looks like, even when it is itself an option;
          // moving `i` on keeps the loop from reading it again.
          value = args[++i];
        } else {
          fail(error, name + " needs a value");
          return std::nullopt;
        }
        break;
      case Arg::Optional:
        if (inline_value) {
          // Here the next word is taken only if it is no option, so in `--module-info --trace` the
          // file stays empty and --trace is still read.
          value = *inline_value;
        } else if (i + 1 < args.size() && !is_option_word(args[i + 1])) {
          value = args[++i];
        }
        break;
    }
    // The row's function has already written the message, so there is nothing to add.
    if (!row->apply(o, value, error)) return std::nullopt;
    if (row->name == "--clock") clock_given = true;
  }
  // `first` keeps a blank from being put before the first word: "/c" and "12" become "/c 12".
  // Blanks inside a word are kept, and with no words left the text stays empty.
  for (size_t first = i; i < args.size(); ++i) {
    if (i > first) o.command_line += ' ';
    o.command_line += args[i];
  }

  const bool hack = o.hack_target != HackTarget::None;
  // A second word after the option ends up in the command line: `--module-info A.DLL B.DLL` is
  // refused over "B.DLL". This has to run before a hack gets its default "/s" below, which would
  // otherwise look like such a word.
  if (o.module_info && !o.command_line.empty()) {
    fail(error, "--module-info takes one FILE, not '" + o.command_line + "'");
    return std::nullopt;
  }
  if (!o.headless && (!o.script.empty() || clock_given)) {
    // When both were given, the message names --script.
    fail(error, std::string(o.script.empty() ? "--clock" : "--script") + " works only with --headless");
    return std::nullopt;
  }
  if (o.headless && o.window) {
    fail(error, "--window works only without --headless");
    return std::nullopt;
  }
  // Compares the value, not whether the option was given, so spelling out the default choice is
  // accepted with --headless.
  if (o.headless && !(o.monitor == MonitorChoice{})) {
    fail(error, "--monitor works only without --headless");
    return std::nullopt;
  }
  if (hack && o.window) {
    fail(error, "--window cannot go with --root or --window-id: a hack draws into a window it is given");
    return std::nullopt;
  }
  // XScreenSaver starts its hacks without a saver command line.
  if (hack && o.command_line.empty()) o.command_line = "/s";
  return o;
}

std::string host_usage() {
  std::string text =
      "Usage: larksav [OPTIONS] [--] [COMMAND LINE]\n"
      "Runs the Wavelark Screen Saver. The command line is the saver's: /s runs the saver full\n"
      "screen, /c shows its settings owned by the active window, anything else shows them alone.\n"
      "The settings options (--speed ... --fractal) change this run only; control.ini stays as it is.\n"
      "\n"
      "Options:\n";
  // The column where the help texts start, counted from 0.
  constexpr size_t kHelpColumn = 22;
  for (const OptionRow& row : kOptions) {
    std::string left = "  " + std::string(row.name);
    if (!row.xss_alias.empty()) left += ", " + std::string(row.xss_alias);
    if (!row.value.empty()) left += " " + std::string(row.value);
    text += left;
    // A left part of up to 20 characters is padded to the column, which leaves at least two
    // blanks: "  --size WxH" has 12 and gets 10 more. A longer one, such as the row with both
    // spellings of --window-id, stands alone and its help starts on the next line.
    text += left.size() + 1 < kHelpColumn ? std::string(kHelpColumn - left.size(), ' ')
                                          : "\n" + std::string(kHelpColumn, ' ');
    // A line break inside a help text is followed by the indent, so continued lines stay in the
    // column.
    for (char c : row.help) {
      text += c;
      if (c == '\n') text += std::string(kHelpColumn, ' ');
    }
    text += '\n';
  }
  text +=
      "\n"
      "Exit codes: the saver's own (0 saver mode, 1 configuration mode); 2 bad options, setting values\n"
      "or script; 3 no display (or no window for a hack); 124 the script ended while the saver still ran.\n";
  return text;
}

ScaleChoice scale_choice(const HostOptions& options) {
  if (options.scale) return *options.scale;
  return options.headless ? ScaleChoice{false, 1} : ScaleChoice{true, 1};
}

bool check_setting_files(HostOptions& options, std::string* error) {
  // Holds pointers to the options' own fields, so that a path rewritten in the loop changes
  // `options` itself.
  struct Picture {
    const char* option;
    std::optional<std::string>* path;
  } pictures[] = {{"--logo", &options.settings.logo_file}, {"--fractal", &options.settings.fractal_file}};
  for (const Picture& p : pictures) {
    if (!*p.path) continue;
    std::string& path = **p.path;
    // A letter and a colon are enough to count as a DOS path. The cast is needed because isalpha
    // is undefined for negative values, which a char above ASCII can have.
    bool dos_path = path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
    if (!dos_path) {
      std::error_code ec;
      // The overload with an error code reports failure through `ec` instead of throwing.
      std::filesystem::path absolute = std::filesystem::absolute(path, ec);
      if (ec) return fail(error, std::string(p.option) + " " + path + ": " + ec.message());
      // Takes out "." and ".." by text alone, without following links: "pics/../logo.bmp" under
      // /home becomes "/home/logo.bmp". The messages below then show the full path that was tried.
      path = absolute.lexically_normal().string();
      std::ifstream probe(path, std::ios::binary);
      // On some systems a directory opens as a stream without complaint, so it has to be ruled out
      // separately.
      if (!probe || std::filesystem::is_directory(path, ec)) {
        return fail(error, std::string(p.option) + " " + path + ": no readable file there");
      }
    }
    // Measured after the rewrite, because a short relative name can grow past the limit once it is
    // absolute. DOS paths skip the block above but are held to the same length.
    if (path.size() > kMaxPicturePath) {
      return fail(error, std::string(p.option) + ": the path is longer than the saver's 254 characters");
    }
  }
  return true;
}

// Only settings that were given produce an entry; the rest are left out, so the saver reads them
// from control.ini as usual.
std::vector<ProfileOverride> profile_overrides(const HostOptions& options) {
  std::vector<ProfileOverride> out;
  auto add = [&](const char* key, std::string value) {
    out.push_back({kSettingsFile, kSettingsSection, key, std::move(value)});
  };
  const SettingOverrides& s = options.settings;
  // Each as the settings dialog would have written it: integers in decimal, flags as 0 or 1.
  if (s.speed) add("Speed", std::to_string(*s.speed));
  if (s.gravity) add("Gravity", std::to_string(*s.gravity));
  // The outer test asks whether the option was given, the inner one which way: --tripout writes
  // "1", --no-tripout writes "0", and neither writes nothing.
  if (s.trip_out) add("TripOut", *s.trip_out ? "1" : "0");
  if (s.sound) add("Sound", *s.sound ? "1" : "0");
  if (s.logo_file) add("LogoFile", *s.logo_file);
  if (s.fractal_file) add("FractalFile", *s.fractal_file);
  if (options.hack_target != HackTarget::None) add("PWProtected", "0");
  return out;
}

// Replaces these fields whatever they held before, the list of overrides included; the other
// fields of `config` are left as they are.
void apply_to_config(const HostOptions& options, Config& config) {
  config.pen = options.pen;
  config.monitor = options.monitor;
  // Resolved here, so the configuration gets a definite choice even when --scale was not given.
  config.scale = scale_choice(options);
  config.hack_target = options.hack_target;
  config.hack_window_id = options.hack_window_id;
  config.profile_overrides = profile_overrides(options);
}

}  // namespace platform::host
