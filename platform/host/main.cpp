// larksav: the Wavelark Screen Saver over the platform. Parses the platform options, makes the drive
// ready, chooses the backend, finds out whether another instance runs, and starts the saver module
// with its command line as Windows would.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/x11/x11_backend.h"
#include "platform/core/platform.h"
#include "platform/host/host_options.h"
#include "platform/host/instance_lock.h"
#include "platform/host/module_report.h"
#include "platform/host/program_files.h"
#include "platform/host/screen_lock.h"
#include "platform/host/windows_directory.h"
#include "platform/kernel/modules.h"

// The saver module's image, generated from res/ by the resource compiler.
extern const platform::ModuleImage larksav_module_image;

namespace {

using platform::host::HostOptions;

constexpr int kExitBadUsage = 2;
constexpr int kExitFailure = 1;
constexpr int kExitNoDisplay = 3;

// The directory of this executable: the program's own directory of LoadLibrary.
std::string program_directory() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec).string();
  return exe.parent_path().string();
}

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "larksav: %s\n", message.c_str());
  return code;
}

int run(const HostOptions& options) {
  const platform::host::ProgramFiles files = platform::host::find_program_files(program_directory());
  const std::string& program_dir = files.library_dir;
  std::string drive_c = options.drive_c.empty() ? platform::host::default_drive_c() : options.drive_c;
  if (options.module_info) {
    std::string windows_dir = drive_c.empty() ? "" : drive_c + "/WINDOWS";
    return platform::host::print_module_info(larksav_module_image, options.module_file, program_dir,
                                             windows_dir);
  }
  if (drive_c.empty()) return fail(kExitFailure, "no home directory: give the drive with --drive-c DIR");
  drive_c = std::filesystem::absolute(drive_c).lexically_normal().string();
  if (drive_c.size() > 1 && drive_c.back() == '/') drive_c.pop_back();

  std::string error;
  std::unique_ptr<platform::backend::Backend> backend;
  if (options.headless) {
    platform::backend::HeadlessOptions ho;
    if (options.size) ho.size = *options.size;
    ho.clock = options.clock;
    ho.script_path = options.script;
    ho.scale = platform::host::scale_choice(options).factor;
    backend = platform::backend::make_headless_backend(ho, &error);
    if (!backend) return fail(kExitBadUsage, error);
  }
  std::vector<std::string> warnings;
  if (!platform::host::prepare_windows_directory(drive_c, files.companion_dir, &error, &warnings)) {
    return fail(kExitFailure, error);
  }
  for (const std::string& warning : warnings) std::fprintf(stderr, "larksav: %s\n", warning.c_str());
  if (!options.headless) {
    platform::backend::X11Options xo;
    xo.size = options.size;
    xo.fullscreen = !options.window;
    xo.monitor = options.monitor;
    xo.scale = platform::host::scale_choice(options);
    xo.hack_target = options.hack_target;
    xo.hack_window_id = options.hack_window_id;
    backend = platform::backend::make_x11_backend(xo, &error);
    if (!backend) return fail(kExitNoDisplay, error);
  }

  // Only a running saver is another instance, and only a saver asks: a settings dialog left open
  // must not keep the lock away, and hacks overlap (the next starts before the last has gone, one
  // runs on each monitor).
  std::optional<platform::host::InstanceLock> lock;
  if (platform::host::saver_run(options)) {
    std::string lock_error;
    lock.emplace(platform::host::instance_lock_path(options.headless, drive_c, std::getenv("DISPLAY")),
                 &lock_error);
    if (!lock_error.empty()) std::fprintf(stderr, "larksav: %s\n", lock_error.c_str());
  }

  platform::Config config;
  config.drive_c = drive_c;
  config.program_dir = program_dir;
  config.companion_dir = files.companion_dir;
  platform::host::apply_to_config(options, config);
  platform::Platform platform(std::move(config), std::move(*backend));
  backend.reset();
  platform.trace.set_keep_lines(false);
  if (options.trace) platform.trace.set_output(stdout);
  // The end from outside the module (the script's end, a signal, the display gone): no unwinding
  // through the module's frames; the display is let go of (windows and grabs released, the
  // connection closed), then the trace line and the process's end, which frees the instance lock.
  platform.terminate = [&platform](int code) {
    // Asked to end by a signal: the program ends by that signal once it has let go of the display,
    // as daemons that run a saver or a lock expect of it.
    const int signal = platform::backend::x11_quit_signal();
    if (signal)
      platform.trace.event("exit").word("signal", std::string("SIG") + sigabbrev_np(signal));
    else
      platform.trace.event("exit").num("code", code);
    platform.backend.audio.reset();
    platform.backend.input.reset();
    platform.backend.display.reset();
    std::fflush(stdout);
    std::fflush(stderr);
    if (signal) {
      std::signal(signal, SIG_DFL);
      std::raise(signal);
    }
    std::_Exit(code);
  };
  platform::ScopedPlatform scope(platform);
  // A protected saver keeps its protection and password against a control.ini harmed while it runs;
  // on a real display it is a screen lock, and the backend hears so before the window opens. Any
  // other full-screen saver covers the screen at once too, black. A second saver, about to end, does
  // neither.
  const bool second_saver = lock && lock->other_instance();
  if (platform::host::saver_run(options) && !second_saver) {
    if (platform::host::saver_password_protected()) {
      platform.config.profile_guards = platform::host::protection_guards();
      if (platform::host::may_lock_screen(options)) platform.backend.display->set_screen_lock(true);
    } else if (platform::host::may_lock_screen(options)) {
      platform.backend.display->cover_screen();
    }
    if (platform::host::may_lock_screen(options)) platform.config.desktop_colour = 0;
  }

  HINSTANCE instance = platform::kernel::load_main_module(larksav_module_image);
  if (!instance) return fail(kExitFailure, "the built-in module is damaged");
  // Another instance's handle is not reachable from here; the module's own stands for it, which is
  // all a module needs: hPrevInstance is nonzero.
  HINSTANCE previous = second_saver ? instance : HINSTANCE();

  std::vector<char> command_line(options.command_line.begin(), options.command_line.end());
  command_line.push_back('\0');
  int code = WinMain(instance, previous, command_line.data(), SW_SHOWNORMAL);
  platform.trace.event("exit").num("code", code);
  std::fflush(stdout);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<HostOptions> options = platform::host::parse_host_options(args, &error);
  if (!options || !platform::host::check_setting_files(*options, &error)) {
    std::fprintf(stderr, "larksav: %s\nTry 'larksav --help'.\n", error.c_str());
    return kExitBadUsage;
  }
  if (options->help) {
    std::fputs(platform::host::host_usage().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("larksav %s\n", LARKSAV_VERSION);
    return 0;
  }
  return run(*options);
}
