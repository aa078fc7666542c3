#pragma once
// Runs the real larksav headless, as the benchmarks that measure a whole process need it: the saver
// (/s) on a screen of a given size with a drive and a script, its output thrown away, and the kernel's
// account of the run (CPU time, peak memory) handed back.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace larksav_bench {

// The resource use of `program --headless --size SIZE --drive-c DRIVE --script SCRIPT /s`, when the
// script ended while the saver still ran (exit code 124, the run measured to the script's end).
inline std::optional<rusage> run_headless_saver(const std::string& program, const std::string& size,
                                                const std::string& drive, const std::string& script) {
  std::vector<std::string> args{program, "--headless", "--size", size, "--drive-c",
                                drive,   "--script",   script,   "/s"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 124) {
    std::fprintf(stderr, "larksav %s ended with status %d\n", size.c_str(), status);
    return std::nullopt;
  }
  return usage;
}

}  // namespace larksav_bench
