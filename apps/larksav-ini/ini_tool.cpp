// The larksav-ini commands over the kernel's profile functions.

#include "apps/larksav-ini/ini_tool.h"

#include <filesystem>
#include <string_view>

#include "platform/api.h"
#include "platform/core/platform.h"
#include "platform/kernel/profile.h"

namespace larksav::ini_tool {
namespace {

namespace profile = platform::kernel::profile;

constexpr int kOk = 0;
constexpr int kFailed = 1;  // a missing key or section, or a file that cannot be read or written
// Also returned by "set" for a section, key or value that cannot be written.
constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "usage: larksav-ini [--drive-c DIR] COMMAND FILE SECTION [KEY [VALUE]]\n"
    "       larksav-ini --help | --version\n"
    "  get FILE SECTION KEY        print the value of KEY\n"
    "  get FILE SECTION            print the keys of SECTION, one a line\n"
    "  getint FILE SECTION KEY     print the value as the saver reads a number (0..65535)\n"
    "  set FILE SECTION KEY VALUE  write KEY=VALUE, creating the file or section\n"
    "  delete FILE SECTION [KEY]   remove KEY, or the whole SECTION\n"
    "A bare FILE (control.ini) is looked up in the Windows directory C:\\WINDOWS; any other FILE is a\n"
    "path (C:\\... through the drive table, or a host path). C:\\ is DIR, by default\n"
    "$XDG_DATA_HOME/larksav/c or ~/.local/share/larksav/c.\n"
    "Exit codes: 0 done, 1 a missing key or section, or a file that cannot be read or written (the\n"
    "message says why), 2 usage error.\n";

// Returns the exit code, so that a caller can report and leave in one statement.
int usage_error(std::ostream& err, const std::string& message) {
  err << "larksav-ini: " << message << "\n" << kUsageText;
  return kUsage;
}

std::optional<std::string> default_drive_c(const Environment& env) {
  // An empty variable counts as unset; otherwise the path would become /larksav/c at the root of
  // the host.
  if (env.xdg_data_home && !env.xdg_data_home->empty()) return *env.xdg_data_home + "/larksav/c";
  if (env.home && !env.home->empty()) return *env.home + "/.local/share/larksav/c";
  return std::nullopt;
}

// `key` and `value` are set only when given. run checks the word counts, so "set" has both and
// "getint" has a key; run_command dereferences them on that ground.
struct Command {
  std::string name, file, section;
  std::optional<std::string> key, value;
};

// Needs the current platform that run sets up, because the profile functions work through it.
int run_command(const Command& c, std::ostream& out, std::ostream& err) {
  auto where = [&] { return "section [" + c.section + "] of " + c.file; };
  if (c.name == "set") {
    // "set" comes before the check that the file exists, since it may create the file. The first
    // problem, in the order section, key, value, ends the command before anything is written.
    for (auto problem :
         {profile::check_section(c.section), profile::check_key(*c.key), profile::check_value(*c.value)})
      if (problem) return usage_error(err, "cannot write this: " + *problem);
    platform::Result<void> done = profile::write_value(c.file, c.section, *c.key, *c.value);
    if (!done) {
      err << "larksav-ini: cannot write " << done.error() << "\n";
      return kFailed;
    }
    return kOk;
  }
  // A file that cannot be read, or is not there, is said so, never taken for one without the entry.
  std::optional<std::string> path = profile::resolve(c.file);
  std::error_code ec;
  // Only a definite "not there" is reported here. When the path does not resolve, or exists()
  // itself fails, profile::read below gives the reason.
  if (path && !std::filesystem::exists(*path, ec) && !ec) {
    err << "larksav-ini: cannot read " << *path << ": no such file\n";
    return kFailed;
  }
  platform::Result<platform::kernel::ProfileText> text = profile::read(c.file);
  if (!text) {
    err << "larksav-ini: cannot read " << text.error() << "\n";
    return kFailed;
  }
  if (c.name == "get" && !c.key) {
    std::vector<std::string> keys = text->keys(c.section);
    // A missing section and a section without keys are not told apart: both end with exit code 1.
    if (keys.empty()) {
      err << "larksav-ini: no keys in " << where() << "\n";
      return kFailed;
    }
    for (const auto& k : keys) out << k << "\n";
    return kOk;
  }
  if (c.name == "get" || c.name == "getint") {
    // Looked up for "getint" too, because GetPrivateProfileInt answers its default 0 for a missing
    // key, which would look like a stored 0.
    std::optional<std::string> value = text->value(c.section, *c.key);
    if (!value) {
      err << "larksav-ini: no key " << *c.key << " in " << where() << "\n";
      return kFailed;
    }
    if (c.name == "get") {
      out << *value << "\n";
    } else {
      out << GetPrivateProfileInt(c.section.c_str(), c.key->c_str(), 0, c.file.c_str()) << "\n";
    }
    return kOk;
  }
  // delete
  if (c.key ? !text->value(c.section, *c.key) : !text->has_section(c.section)) {
    err << "larksav-ini: no " << (c.key ? "key " + *c.key + " in " : std::string()) << where() << "\n";
    return kFailed;
  }
  // Reached only when the entry was found in the text just read, so deleting something absent
  // gives exit code 1 instead of passing for done.
  platform::Result<void> done =
      c.key ? profile::delete_key(c.file, c.section, *c.key) : profile::delete_section(c.file, c.section);
  if (!done) {
    err << "larksav-ini: cannot write " << done.error() << "\n";
    return kFailed;
  }
  return kOk;
}

}  // namespace

int run(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err) {
  std::optional<std::string> drive_c;
  size_t i = 0;
  // Options are taken only before the command. The first word without a leading dash ends the
  // loop, so a VALUE such as -1 after "set" is kept as it is.
  for (; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      out << kUsageText;
      return kOk;
    }
    if (a == "--version") {
      out << "larksav-ini " LARKSAV_VERSION "\n";
      return kOk;
    }
    if (a == "--") {
      // Steps over the "--" itself, so that the next word is the command.
      ++i;
      break;
    }
    if (a == "--drive-c") {
      if (i + 1 >= args.size()) return usage_error(err, "--drive-c needs a directory");
      // A later --drive-c replaces an earlier one.
      drive_c = args[++i];
      continue;
    }
    if (a.starts_with("--drive-c=")) {
      // 10 is the length of "--drive-c=".
      drive_c = std::string(a.substr(10));
      continue;
    }
    if (a.starts_with("-")) return usage_error(err, "unknown option " + std::string(a));
    break;
  }
  std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  if (rest.empty()) return usage_error(err, "no command");
  Command c;
  c.name = rest[0];
  struct Arity {
    const char* name;
    size_t min, max;  // words after the command
  };
  // The counts include FILE and SECTION: "set" needs 4, which are FILE, SECTION, KEY and VALUE,
  // while "get" and "delete" take 2 or 3, KEY being optional.
  static constexpr Arity kArity[] = {{"get", 2, 3}, {"getint", 3, 3}, {"set", 4, 4}, {"delete", 2, 3}};
  const Arity* arity = nullptr;
  for (const auto& a : kArity)
    if (c.name == a.name) arity = &a;
  if (!arity) return usage_error(err, "unknown command " + c.name);
  // `rest` is not empty here, so the subtraction cannot wrap around.
  size_t words = rest.size() - 1;
  if (words < arity->min || words > arity->max)
    return usage_error(err, c.name + " takes " + std::to_string(arity->min) +
                                (arity->min == arity->max ? "" : " or " + std::to_string(arity->max)) +
                                " arguments");
  // Both words exist because no command takes fewer than two.
  c.file = rest[1];
  c.section = rest[2];
  if (words >= 3) c.key = rest[3];
  if (words >= 4) c.value = rest[4];
  if (c.file.empty()) return usage_error(err, "FILE is empty");
  if (c.key && c.key->empty()) return usage_error(err, "KEY is empty");

  // The environment is consulted only without the option, so the option works even when neither
  // variable is set.
  if (!drive_c) drive_c = default_drive_c(env);
  if (!drive_c) return usage_error(err, "no --drive-c given and neither XDG_DATA_HOME nor HOME is set");
  platform::Config cfg;
  cfg.drive_c = *drive_c;
  platform::Platform p(cfg, platform::backend::Backend{});
  // Declared after `p`, so it is destroyed first and the platform outlives its use as the current
  // one. Both last until run_command has returned.
  platform::ScopedPlatform scope(p);
  return run_command(c, out, err);
}

}  // namespace larksav::ini_tool
