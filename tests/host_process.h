#pragma once
// Running the real `larksav` (and other programs) from a test: a child process with its own
// arguments, environment changes and working directory, its standard output and error captured,
// and a time limit after which it is killed. Also a temporary directory that removes itself.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace larksav_test {

inline std::string larksav_program() {
  return LARKSAV_BINARY_DIR "/bin/larksav";
}

class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "larksav-test-XXXXXX").string();
    m_path = mkdtemp(templ.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  // Writes `text` to the file `name` in the directory and returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
    return file(name);
  }

 private:
  std::string m_path;
};

struct RunOptions {
  std::vector<std::string> env;  // "NAME=VALUE" sets, "NAME" alone removes
  std::string cwd;               // empty: the test's own
  int timeout_ms = 60000;
};

struct RunResult {
  int exit_code = -1;   // -1 when it did not exit normally
  int term_signal = 0;  // the signal that ended it, 0 when it exited
  bool timed_out = false;
  std::string out;
  std::string err;
};

// A started child; `finish` collects its output and exit code.
class Child {
 public:
  Child(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {})
      : m_timeout_ms(options.timeout_ms) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& change : options.env) {
      std::string name = change.substr(0, change.find('='));
      std::erase_if(env,
                    [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
      if (change.find('=') != std::string::npos) env.push_back(change);
    }
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_s{program};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out_pipe[1]);
    close(err_pipe[1]);
    m_out_fd = out_pipe[0];
    m_err_fd = err_pipe[0];
    m_start = std::chrono::steady_clock::now();
  }
  ~Child() {
    if (m_pid > 0 && !m_reaped) {
      // Asked first, so that a server can remove its lock files; forced when it does not end.
      kill(m_pid, SIGTERM);
      for (int i = 0; i < 40 && waitpid(m_pid, nullptr, WNOHANG) == 0; ++i) usleep(50000);
      if (waitpid(m_pid, nullptr, WNOHANG) == 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
      }
    }
    if (m_out_fd >= 0) close(m_out_fd);
    if (m_err_fd >= 0) close(m_err_fd);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return m_pid; }
  const std::string& out() const { return m_result.out; }

  // Reads output until `text` appears on stdout (at or after offset `from`), the child ends or
  // `timeout_ms` passes.
  bool wait_for_output(const std::string& text, int timeout_ms, size_t from = 0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (m_result.out.find(text, from) == std::string::npos) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
              .count());
      if (left <= 0 || !read_some(left)) return m_result.out.find(text, from) != std::string::npos;
    }
    return true;
  }

  // The same for stderr.
  bool wait_for_error(const std::string& text, int timeout_ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (m_result.err.find(text) == std::string::npos) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
              .count());
      if (left <= 0 || !read_some(left)) return m_result.err.find(text) != std::string::npos;
    }
    return true;
  }
  const std::string& err() const { return m_result.err; }

  RunResult finish() {
    if (m_pid <= 0) return m_result;
    auto until = m_start + std::chrono::milliseconds(m_timeout_ms);
    for (;;) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
              .count());
      if (left <= 0) {
        // Its time is up, but what it wrote is still read, also when the caller spent that time
        // elsewhere (the output of a child that ended long ago sits in the pipes). One still running
        // is asked to end, so that whatever it holds back comes out and shows why it hung; it is read
        // until its pipes close or it has been silent for two seconds, then killed, and what is left
        // read too.
        drain(0);
        if (m_out_fd < 0 && m_err_fd < 0) break;
        m_result.timed_out = true;
        kill(m_pid, SIGTERM);
        drain(2000);
        kill(m_pid, SIGKILL);
        drain(500);
        break;
      }
      if (!read_some(left)) break;  // both pipes closed
    }
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_reaped = true;
    m_result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_result.term_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return m_result;
  }

 private:
  // Reads while output keeps coming within `quiet_ms` of the last, until both pipes close.
  void drain(int quiet_ms) {
    for (;;) {
      pollfd fds[2] = {{m_out_fd, POLLIN, 0}, {m_err_fd, POLLIN, 0}};
      if ((m_out_fd < 0 && m_err_fd < 0) || poll(fds, 2, quiet_ms) <= 0) return;
      read_some(0);
    }
  }
  // Waits up to `timeout_ms` for output; false when both pipes have closed.
  bool read_some(int timeout_ms) {
    pollfd fds[2] = {{m_out_fd, POLLIN, 0}, {m_err_fd, POLLIN, 0}};
    int open_count = (m_out_fd >= 0) + (m_err_fd >= 0);
    if (open_count == 0) return false;
    if (poll(fds, 2, timeout_ms) <= 0) return true;
    for (pollfd& p : fds) {
      if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = read(p.fd, buf, sizeof buf);
      std::string& sink = p.fd == m_out_fd ? m_result.out : m_result.err;
      if (n > 0) {
        sink.append(buf, static_cast<size_t>(n));
      } else {
        close(p.fd);
        (p.fd == m_out_fd ? m_out_fd : m_err_fd) = -1;
      }
    }
    return true;
  }

  pid_t m_pid = -1;
  bool m_reaped = false;
  int m_out_fd = -1;
  int m_err_fd = -1;
  int m_timeout_ms;
  std::chrono::steady_clock::time_point m_start;
  RunResult m_result;
};

inline RunResult run(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {}) {
  Child child(program, args, options);
  return child.finish();
}

// True when `program` is an executable in one of PATH's directories.
inline bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// An X server of our own (Xvfb) on a free display number, which it picks and reports; it ends with
// this object. display() is empty when it did not start.
class Xvfb {
 public:
  // `extra`: more of Xvfb's options, e.g. {"-extension", "MIT-SHM"} for a server without it.
  // The display number is drawn at random from a wide range, not the lowest free one that Xvfb would
  // pick: a number a server is just giving up could otherwise be handed to the next server before
  // the old one has closed its sockets, and its leaving would take the new server's socket with it.
  // A number in use makes Xvfb end at once; a server that cannot be reached is replaced.
  explicit Xvfb(const std::string& screen, const std::vector<std::string>& extra = {}) {
    std::mt19937 random(static_cast<unsigned>(getpid()) ^
                        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> numbers(100, 29999);
    for (int attempt = 0; attempt < 10 && m_display.empty(); ++attempt) {
      m_server = std::make_unique<Child>("/usr/bin/env", server_args(numbers(random), screen, extra),
                                         RunOptions{{}, "", 24 * 3600 * 1000});
      if (!m_server->wait_for_output("\n", 20000)) continue;
      const std::string out = m_server->out();
      const std::string number = out.substr(0, out.find('\n'));
      if (reachable(number)) {
        usleep(100 * 1000);
        if (reachable(number)) m_display = std::string(":").append(number);
      }
    }
    if (m_display.empty()) m_server.reset();
  }
  const std::string& display() const { return m_display; }

 private:
  // -displayfd: the number is written once the server takes connections. -noreset: the server
  // otherwise resets when its last client leaves and refuses a client that connects meanwhile.
  static std::vector<std::string> server_args(int number, const std::string& screen,
                                              const std::vector<std::string>& extra) {
    std::string display = ":";
    display += std::to_string(number);  // (GCC 12 at -O3 warns falsely about ":" + a temporary)
    std::vector<std::string> a{"Xvfb", display, "-displayfd", "1",   "-screen",
                               "0",    screen,  "-nolisten",  "tcp", "-noreset"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  // True when a client can connect to display `number` the way Xlib does: through the abstract
  // socket or the socket file.
  static bool reachable(const std::string& number) {
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {true, false}) {
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      const size_t offset = abstract ? 1 : 0;
      if (path.size() + offset >= sizeof addr.sun_path) return false;
      std::memcpy(addr.sun_path + offset, path.data(), path.size());
      const socklen_t length =
          static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) return false;
      const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&addr), length) == 0;
      close(fd);
      if (connected) return true;
    }
    return false;
  }
  std::unique_ptr<Child> m_server;
  std::string m_display;
};

}  // namespace larksav_test
