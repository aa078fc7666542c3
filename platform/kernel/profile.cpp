// Profile files on disk: finding them, reading them whole, and the locked, atomic write.

#include "platform/kernel/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>

#include "platform/kernel/drives.h"
#include "platform/kernel/profile_text.h"

namespace platform::kernel::profile {
namespace {

constexpr size_t kMaxProfileBytes = size_t(16) << 20;

bool is_bare_name(std::string_view file) {
  return file.find_first_of("\\/:") == std::string_view::npos;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

enum class ReadStatus { Ok, Missing, Failed };

// Reads a whole regular file of at most kMaxProfileBytes.
ReadStatus read_whole(const std::string& path, std::string& out, struct stat* info = nullptr) {
  out.clear();
  Fd f(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (f.fd < 0) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
  struct stat st;
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return ReadStatus::Failed;
  if (info) *info = st;
  if (static_cast<uint64_t>(st.st_size) > kMaxProfileBytes) return ReadStatus::Failed;
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(f.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadStatus::Failed;
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > kMaxProfileBytes) return ReadStatus::Failed;  // grew meanwhile
    out.append(chunk, static_cast<size_t>(n));
  }
  return ReadStatus::Ok;
}

std::optional<ProfileText> load(std::string_view file) {
  std::optional<std::string> path = resolve(file);
  if (!path) return std::nullopt;
  std::string bytes;
  if (read_whole(*path, bytes) != ReadStatus::Ok) return std::nullopt;
  return ProfileText(std::move(bytes));
}

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool make_directories(const std::string& dir) {
  if (dir.empty()) return false;
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_directories(dir.substr(0, slash))) return false;
  return ::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

// Replaces `target` by `bytes` through a temporary file in `dir`, keeping `mode` when the file existed.
bool replace_file(const std::string& dir, const std::string& base, const std::string& target,
                  const std::string& bytes, const struct stat* existing) {
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = dir + "/." + base + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  Fd f(fd);
  bool ok = true;
  if (existing) ok = ::fchmod(fd, existing->st_mode & 07777) == 0;
  ok = ok && write_all(fd, bytes) && ::fsync(fd) == 0;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the directory.
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.fd >= 0) ::fsync(d.fd);
  return true;
}

// The locked read-modify-write: `edit` changes the text and says whether it changed anything.
bool modify(std::string_view file, const std::function<bool(ProfileText&)>& edit, bool create) {
  std::optional<std::string> path = resolve(file);
  if (!path) return false;
  std::string target = *path;
  // A profile file that is a symbolic link is written where the link points, keeping the link.
  char real[PATH_MAX];
  if (::realpath(target.c_str(), real)) target = real;
  size_t slash = target.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) return false;
  {
    // Only a regular file is a profile: a directory or a device is refused before any lock file is
    // made beside it.
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) return false;
    } else if (errno == ENOENT && !create) {
      return true;  // nothing to remove
    }
  }
  if (create && is_bare_name(file) && !make_directories(dir)) return false;

  Fd lock(::open((dir + "/." + base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (lock.fd < 0) return false;
  while (::flock(lock.fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  std::string bytes;
  struct stat info;
  ReadStatus status = read_whole(target, bytes, &info);
  if (status == ReadStatus::Failed) return false;  // never replace what could not be read
  if (status == ReadStatus::Missing && !create) return true;
  ProfileText text(std::move(bytes));
  if (!edit(text)) return true;
  if (text.bytes().size() > kMaxProfileBytes) return false;
  return replace_file(dir, base, target, text.bytes(), status == ReadStatus::Ok ? &info : nullptr);
  // The lock goes with its descriptor.
}

std::optional<std::string> check_no_line_break(std::string_view text, const char* what) {
  if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    return std::string(what) + " holds a line break";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> resolve(std::string_view file) {
  if (file.empty()) return std::nullopt;
  // A bare name is in the Windows directory; host_path is null when C: maps to nothing, so the
  // directory needs no lookup of its own.
  if (is_bare_name(file)) return host_path(std::string(kWindowsDirectoryDos) + "\\" + std::string(file));
  return host_path(file);
}

std::optional<std::string> read_value(std::string_view file, std::string_view section, std::string_view key) {
  std::optional<ProfileText> text = load(file);
  if (!text) return std::nullopt;
  return text->value(section, key);
}

std::vector<std::string> list_keys(std::string_view file, std::string_view section) {
  std::optional<ProfileText> text = load(file);
  return text ? text->keys(section) : std::vector<std::string>{};
}

std::vector<std::string> list_sections(std::string_view file) {
  std::optional<ProfileText> text = load(file);
  return text ? text->sections() : std::vector<std::string>{};
}

std::optional<std::string> check_section(std::string_view section) {
  if (auto e = check_no_line_break(section, "the section name")) return e;
  if (section.find(']') != std::string_view::npos) return "the section name holds ']'";
  return std::nullopt;
}

std::optional<std::string> check_key(std::string_view key) {
  if (auto e = check_no_line_break(key, "the key")) return e;
  std::string_view k = trim_blanks(key);
  if (k.empty()) return "the key is empty";
  if (k.find('=') != std::string_view::npos) return "the key holds '='";
  if (k.front() == '[' || k.front() == ';') return "the key begins with '[' or ';'";
  return std::nullopt;
}

std::optional<std::string> check_value(std::string_view value) {
  return check_no_line_break(value, "the value");
}

bool write_value(std::string_view file, std::string_view section, std::string_view key,
                 std::string_view value) {
  if (check_section(section) || check_key(key) || check_value(value)) return false;
  return modify(
      file,
      [&](ProfileText& t) {
        std::string before = t.bytes();
        t.set(section, key, value);
        return t.bytes() != before;
      },
      true);
}

bool delete_key(std::string_view file, std::string_view section, std::string_view key) {
  return modify(
      file, [&](ProfileText& t) { return t.erase_key(section, key); }, false);
}

bool delete_section(std::string_view file, std::string_view section) {
  return modify(
      file, [&](ProfileText& t) { return t.erase_section(section); }, false);
}

}  // namespace platform::kernel::profile
