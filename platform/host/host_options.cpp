#include "platform/host/host_options.h"

#include <charconv>

namespace platform::host {
namespace {

constexpr int64_t kMaxScreenSide = 16384;

std::optional<int64_t> parse_number(std::string_view s, int64_t max) {
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || v < 0 || v > max) return std::nullopt;
  return v;
}

std::optional<Size> parse_size(std::string_view s) {
  size_t x = s.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto w = parse_number(s.substr(0, x), kMaxScreenSide);
  auto h = parse_number(s.substr(x + 1), kMaxScreenSide);
  if (!w || !h || *w == 0 || *h == 0) return std::nullopt;
  return Size{static_cast<int32_t>(*w), static_cast<int32_t>(*h)};
}

bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

std::optional<HostOptions> parse_host_options(std::span<const std::string> args, std::string* error) {
  HostOptions o;
  bool clock_given = false;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) break;  // the command line begins
    // --name=value or --name value
    std::string name = arg;
    std::optional<std::string> inline_value;
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }
    auto value = [&](std::string& out) -> bool {
      if (inline_value) {
        out = *inline_value;
      } else if (i + 1 < args.size()) {
        out = args[++i];
      } else {
        return fail(error, name + " needs a value");
      }
      return true;
    };
    auto flag = [&](bool& out) -> bool {
      if (inline_value) return fail(error, name + " takes no value");
      out = true;
      return true;
    };
    std::string v;
    if (name == "--headless") {
      if (!flag(o.headless)) return std::nullopt;
    } else if (name == "--trace") {
      if (!flag(o.trace)) return std::nullopt;
    } else if (name == "--window") {
      if (!flag(o.window)) return std::nullopt;
    } else if (name == "--pen") {
      if (!flag(o.pen)) return std::nullopt;
    } else if (name == "--help") {
      if (!flag(o.help)) return std::nullopt;
    } else if (name == "--version") {
      if (!flag(o.version)) return std::nullopt;
    } else if (name == "--size") {
      if (!value(v)) return std::nullopt;
      o.size = parse_size(v);
      if (!o.size) {
        fail(error, "--size wants WIDTHxHEIGHT in pixels (1 to 16384), not '" + v + "'");
        return std::nullopt;
      }
    } else if (name == "--clock") {
      if (!value(v)) return std::nullopt;
      auto ms = parse_number(v, UINT32_MAX);
      if (!ms) {
        fail(error, "--clock wants milliseconds (0 to 4294967295), not '" + v + "'");
        return std::nullopt;
      }
      o.clock = static_cast<uint32_t>(*ms);
      clock_given = true;
    } else if (name == "--script") {
      if (!value(o.script)) return std::nullopt;
      if (o.script.empty()) {
        fail(error, "--script needs a file");
        return std::nullopt;
      }
    } else if (name == "--drive-c") {
      if (!value(o.drive_c)) return std::nullopt;
      if (o.drive_c.empty()) {
        fail(error, "--drive-c needs a directory");
        return std::nullopt;
      }
    } else if (name == "--module-info") {
      o.module_info = true;
      if (inline_value) {
        o.module_file = *inline_value;
      } else if (i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0) {
        o.module_file = args[++i];
      }
    } else {
      fail(error, "unknown option '" + name + "'");
      return std::nullopt;
    }
  }
  for (size_t first = i; i < args.size(); ++i) {
    if (i > first) o.command_line += ' ';
    o.command_line += args[i];
  }

  if (o.module_info && !o.command_line.empty()) {
    fail(error, "--module-info takes one FILE, not '" + o.command_line + "'");
    return std::nullopt;
  }
  if (!o.headless && (!o.script.empty() || clock_given)) {
    fail(error, std::string(o.script.empty() ? "--clock" : "--script") + " works only with --headless");
    return std::nullopt;
  }
  if (o.headless && o.window) {
    fail(error, "--window works only without --headless");
    return std::nullopt;
  }
  return o;
}

std::string host_usage() {
  return "Usage: larksav [OPTIONS] [--] [COMMAND LINE]\n"
         "Runs the Wavelark Screen Saver. The command line is the saver's: /s runs the saver full\n"
         "screen, /c shows its settings owned by the active window, anything else shows them alone.\n"
         "\n"
         "Options:\n"
         "  --headless        no real display: a screen in memory, a virtual clock and a script\n"
         "  --size WxH        the screen size (default: the display's; 1024x768 headless)\n"
         "  --clock MS        headless: where the virtual clock starts\n"
         "  --script FILE     headless: the input script (wait, move, click, key, type, snapshot...)\n"
         "  --trace           print what a user would notice, one line per event, on stdout\n"
         "  --drive-c DIR     the directory that is C:\\ (default $XDG_DATA_HOME/larksav/c,\n"
         "                    else ~/.local/share/larksav/c); the Windows directory is C:\\WINDOWS\n"
         "  --window          run the saver in a window instead of full screen\n"
         "  --pen             simulate an installed pen-computing extension\n"
         "  --module-info [FILE]  describe the saver module, or a library such as ZIVIRUR.DLL\n"
         "  --help            this text\n"
         "  --version         the version\n"
         "\n"
         "Exit codes: the saver's own (0 saver mode, 1 configuration mode); 2 bad options or script;\n"
         "124 the script ended while the saver still ran.\n";
}

}  // namespace platform::host
