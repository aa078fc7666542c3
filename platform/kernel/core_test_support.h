#pragma once
// What the kernel core's tests share: a platform with the null backend whose drive C: is a fresh
// temporary directory (removed afterwards), small file helpers, and a plain (not root) user to run
// a part of a test as.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/core/platform.h"

namespace platform::kernel::testing {

class TempPlatform {
 public:
  TempPlatform() : m_root(make_root()), m_platform(config(m_root), backend::Backend{}), m_scope(m_platform) {
    std::filesystem::create_directories(m_root / "WINDOWS");
  }
  ~TempPlatform() {
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  const std::filesystem::path& drive_c() const { return m_root; }
  std::filesystem::path windows() const { return m_root / "WINDOWS"; }
  Platform& platform() { return m_platform; }

 private:
  static std::filesystem::path make_root() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "larksav-kernel-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    return tmpl;
  }
  static Config config(const std::filesystem::path& root) {
    Config c;
    c.drive_c = root.string();
    return c;
  }
  std::filesystem::path m_root;
  Platform m_platform;
  ScopedPlatform m_scope;
};

// A user who is not the administrator, for the rules that only file permissions show: `nobody`
// when the tests run as root (as on a fresh CI machine; its numbers are 65534 where the account
// database lacks it, which setuid accepts all the same), otherwise the tests' own user.
struct PlainUser {
  uid_t uid;
  gid_t gid;
};

inline PlainUser plain_user() {
  if (::geteuid() != 0) return {::geteuid(), ::getegid()};
  const passwd* pw = ::getpwnam("nobody");
  return pw ? PlainUser{pw->pw_uid, pw->pw_gid} : PlainUser{65534, 65534};
}

// Gives `path` (and, with `recursive`, what it holds) to the plain user; a no-op unless root.
inline void give_to_plain_user(const std::filesystem::path& path, bool recursive = false) {
  if (::geteuid() != 0) return;
  const PlainUser u = plain_user();
  EXPECT_EQ(::lchown(path.c_str(), u.uid, u.gid), 0) << path;
  if (!recursive || !std::filesystem::is_directory(path)) return;
  for (const auto& e : std::filesystem::recursive_directory_iterator(path)) {
    EXPECT_EQ(::lchown(e.path().c_str(), u.uid, u.gid), 0) << e.path();
  }
}

// Runs `task` in a child process as the plain user (the current platform goes with it) and
// returns the text it returns; "child failed" when the child could not become that user or died.
inline std::string as_plain_user(const std::function<std::string()>& task) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "child failed: no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "child failed: no fork";
  if (child == 0) {
    ::close(pipe_fds[0]);
    if (::geteuid() == 0) {
      const PlainUser u = plain_user();
      if (::setgroups(0, nullptr) != 0 || ::setgid(u.gid) != 0 || ::setuid(u.uid) != 0) ::_exit(3);
    }
    const std::string out = task();
    size_t done = 0;
    while (done < out.size()) {
      ssize_t n = ::write(pipe_fds[1], out.data() + done, out.size() - done);
      if (n <= 0) ::_exit(4);
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char chunk[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], chunk, sizeof chunk)) > 0;)
    out.append(chunk, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: status " + std::to_string(status);
  return out;
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace platform::kernel::testing
