// Profile files on disk: finding them, reading them whole, and the locked, atomic write that keeps
// the file as its owner left it.

#include "platform/kernel/profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/core/platform.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/kernel_state.h"

namespace platform::kernel::profile {
namespace {

constexpr size_t kMaxProfileBytes = size_t(16) << 20;
constexpr int kMaxLinkHops = 40;  // as many as the host's own path lookup follows

bool is_bare_name(std::string_view file) {
  return file.find_first_of("\\/:") == std::string_view::npos;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

std::string directory_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// A cause in the words a user knows from the shell.
std::string cause_of(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    case EISDIR:
      return "is a directory";
    case ENOSPC:
      return "no space left on the device";
    case EDQUOT:
      return "disk quota exceeded";
    case ELOOP:
      return "too many levels of symbolic links";
    default:
      return std::strerror(error);
  }
}

Error failure(const std::string& path, const std::string& cause) {
  return Error{path + ": " + cause};
}

Error errno_failure(const std::string& path) {
  return failure(path, cause_of(errno));
}

Error kind_failure(const std::string& path, const struct stat& st) {
  return failure(path, S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file");
}

Error too_large(const std::string& path) {
  return failure(path, "too large (more than 16 MiB)");
}

// Reads all of `fd`, the regular file `path` whose state is `st`, of at most kMaxProfileBytes.
Result<std::string> read_fd(int fd, const std::string& path, const struct stat& st) {
  if (static_cast<uint64_t>(st.st_size) > kMaxProfileBytes) return too_large(path);
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno_failure(path);
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > kMaxProfileBytes) return too_large(path);  // grew meanwhile
    out.append(chunk, static_cast<size_t>(n));
  }
  return out;
}

// The bytes of the file at `path`; null when it does not exist.
Result<std::optional<std::string>> read_path(const std::string& path) {
  Fd f(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (f.fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return errno_failure(path);
  }
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return errno_failure(path);
  if (!S_ISREG(st.st_mode)) return kind_failure(path, st);
  Result<std::string> bytes = read_fd(f.fd, path, st);
  if (!bytes) return Error{bytes.error()};
  return std::optional<std::string>(std::move(*bytes));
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

// Where a write goes: the file that a name means once its symbolic links are followed, in its
// directory spelled canonically, so that every name of one file locks the same directory.
struct Target {
  std::string path, dir, base;
};

// Follows symbolic links from `path` to the file they name, which need not exist yet.
Result<Target> follow_links(std::string path) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    const std::string dir = directory_of(path), base = name_of(path);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      if (base.empty() || base == "." || base == "..") return failure(path, "is a directory");
      char real[PATH_MAX];
      if (!::realpath(dir.c_str(), real)) return errno_failure(dir);
      return Target{join(real, base), real, base};
    }
    char link[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), link, sizeof link);
    if (n < 0) return errno_failure(path);
    if (n == 0 || static_cast<size_t>(n) == sizeof link) return failure(path, "unreadable symbolic link");
    std::string to(link, static_cast<size_t>(n));
    path = to.front() == '/' ? to : join(dir, to);
  }
  return failure(path, cause_of(ELOOP));
}

bool lock_exclusively(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

constexpr char kLockFileName[] = ".profile-writes.lock";

// Every writer of a file takes an exclusive lock on the file's directory: it guards the
// read-modify-write and the choice of a new file's name alike, and being the directory itself,
// it leaves nothing behind (no lock file of one user's making) that could stand in a later
// writer's way. Where the file system cannot lock a directory (NFS lends flock byte-range locks,
// which need a file open for writing), a lock file in it stands in, owned by the directory's owner
// and open to whoever may write the directory. The locks go with the descriptors.
Result<void> lock_directory(const std::string& dir, Fd& dir_fd, Fd& lock_file) {
  dir_fd.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd.fd < 0) return errno_failure(dir);
  if (!current().kernel->core.profile_lock_files) {
    if (lock_exclusively(dir_fd.fd)) return {};
    if (errno != EBADF && errno != ENOLCK && errno != EOPNOTSUPP && errno != EINVAL)
      return errno_failure(dir);
  }
  const std::string path = join(dir, kLockFileName);
  lock_file.fd = ::openat(dir_fd.fd, kLockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock_file.fd < 0) return errno_failure(path);
  struct stat d, l;
  if (::fstat(dir_fd.fd, &d) == 0 && ::fstat(lock_file.fd, &l) == 0) {
    if (::geteuid() == 0 && (l.st_uid != d.st_uid || l.st_gid != d.st_gid))
      (void)::fchown(lock_file.fd, d.st_uid, d.st_gid);
    if ((l.st_uid == ::geteuid() || ::geteuid() == 0) && (l.st_mode & 0777) != (d.st_mode & 0666))
      (void)::fchmod(lock_file.fd, d.st_mode & 0666);
  }
  if (!lock_exclusively(lock_file.fd)) return errno_failure(path);
  return {};
}

// A write's temporary file for `base`: ".BASE.PID.N.tmp" beside it.
std::string temp_name(const std::string& base, unsigned n) {
  return "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp";
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whether `name` is a write's temporary file for `base`, in any spelling of it.
bool is_temp_of(std::string_view name, std::string_view base) {
  if (!name.starts_with('.') || !name.ends_with(".tmp") || name.size() < 6) return false;
  name = name.substr(1, name.size() - 5);  // BASE.PID.N
  for (int part = 0; part < 2; ++part) {
    size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || !all_digits(name.substr(dot + 1))) return false;
    name = name.substr(0, dot);
  }
  return ansi_equal_nocase(name, base);
}

// Under the directory's lock no other writer is between making its temporary file and renaming
// or removing it, so every temporary file of `base` found then is what a killed writer left.
void remove_leftovers(const Target& t, int dir_fd) {
  int listing_fd = ::dup(dir_fd);
  if (listing_fd < 0) return;
  std::unique_ptr<DIR, int (*)(DIR*)> d(::fdopendir(listing_fd), ::closedir);
  if (!d) {
    ::close(listing_fd);
    return;
  }
  std::vector<std::string> leftovers;
  while (dirent* e = ::readdir(d.get()))
    if (is_temp_of(e->d_name, t.base)) leftovers.emplace_back(e->d_name);
  for (const std::string& name : leftovers) ::unlinkat(dir_fd, name.c_str(), 0);
}

// The file as it stands, for a write: its bytes and state.
struct Existing {
  std::string bytes;
  struct stat info;
};

// Reads the file that is about to be rewritten, refusing what a write may not or cannot change;
// null when it does not exist yet.
Result<std::optional<Existing>> read_for_write(const std::string& path) {
  Existing e;
  if (::lstat(path.c_str(), &e.info) != 0) {
    if (errno == ENOENT) return std::optional<Existing>();
    return errno_failure(path);
  }
  if (!S_ISREG(e.info.st_mode)) return kind_failure(path, e.info);
  // A file without a write permission bit is read-only for everyone, its owner and the
  // administrator included, as a file with the read-only attribute is.
  if ((e.info.st_mode & 0222) == 0) return failure(path, "read-only");
  // Opened for writing only to learn whether this writer may write it: the new text goes into a
  // new file, and renaming it over the old one would otherwise bypass the file's permissions.
  Fd f(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (f.fd < 0) return errno_failure(path);
  if (::fstat(f.fd, &e.info) != 0) return errno_failure(path);
  if (!S_ISREG(e.info.st_mode)) return kind_failure(path, e.info);
  Result<std::string> bytes = read_fd(f.fd, path, e.info);
  if (!bytes) return Error{bytes.error()};
  e.bytes = std::move(*bytes);
  // Lines of UTF-16 text cannot be edited byte by byte, and ASCII lines added to it would be
  // garbage to whatever reads it.
  std::string_view start(e.bytes.data(), std::min<size_t>(e.bytes.size(), 2));
  if (start == "\xFF\xFE" || start == "\xFE\xFF")
    return failure(path, "UTF-16 text, which a profile write cannot keep");
  return std::optional<Existing>(std::move(e));
}

// Gives the temporary file `fd` the owner, group and mode the file keeps: the old file's; for a new
// file that the administrator makes in someone else's directory, the directory's owner and group,
// so that the file stays its owner's to write.
Result<void> keep_ownership(int fd, const Target& t, const Existing* existing, int dir_fd) {
  struct stat now, dir;
  if (::fstat(fd, &now) != 0) return errno_failure(t.path);
  uid_t uid = now.st_uid;
  gid_t gid = now.st_gid;
  if (existing) {
    uid = existing->info.st_uid;
    gid = existing->info.st_gid;
  } else if (::geteuid() == 0 && ::fstat(dir_fd, &dir) == 0 && dir.st_uid != now.st_uid) {
    uid = dir.st_uid;
    gid = dir.st_gid;
  }
  if ((uid != now.st_uid || gid != now.st_gid) && ::fchown(fd, uid, gid) != 0)
    return failure(t.path, "its owner and group cannot be kept (" + cause_of(errno) + ")");
  // After the owner: a change of owner clears the set-id bits.
  if (existing && ::fchmod(fd, existing->info.st_mode & 07777) != 0) return errno_failure(t.path);
  return {};
}

// Replaces the target by `bytes` through a temporary file in its directory.
Result<void> replace_file(const Target& t, const std::string& bytes, const Existing* existing, int dir_fd) {
  static std::atomic<unsigned> counter{0};
  std::string temp;
  Fd f;
  for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
    temp = temp_name(t.base, counter++);
    // Only its writer can read it until it has the final mode; a new file gets the usual one.
    f.fd = ::openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existing ? 0600 : 0666);
    if (f.fd < 0 && errno != EEXIST) return errno_failure(t.path);
  }
  if (f.fd < 0) return failure(t.path, "no temporary file could be made beside it");
  const bool durable = current().config.durable_profile_writes;
  Result<void> done = keep_ownership(f.fd, t, existing, dir_fd);
  if (done && (!write_all(f.fd, bytes) || (durable && ::fsync(f.fd) != 0))) done = errno_failure(t.path);
  if (done && ::renameat(dir_fd, temp.c_str(), dir_fd, t.base.c_str()) != 0) done = errno_failure(t.path);
  if (!done) {
    ::unlinkat(dir_fd, temp.c_str(), 0);
    return done;
  }
  if (durable) ::fsync(dir_fd);  // the rename reaches the disk with the directory
  return {};
}

// The read-modify-write of a locked target: `edit` changes the text and says whether it did.
Result<void> write_locked(const Target& t, int dir_fd, const std::function<bool(ProfileText&)>& edit,
                          bool create) {
  remove_leftovers(t, dir_fd);
  Result<std::optional<Existing>> existing = read_for_write(t.path);
  if (!existing) return Error{existing.error()};
  const Existing* old = existing->has_value() ? &**existing : nullptr;
  if (!old && !create) return {};  // nothing to remove
  ProfileText text(old ? old->bytes : std::string());
  if (!edit(text)) return {};
  if (text.bytes().size() > kMaxProfileBytes) return too_large(t.path);
  return replace_file(t, text.bytes(), old, dir_fd);
}

// Finds, locks and edits the file `file` names.
Result<void> modify(std::string_view file, const std::function<bool(ProfileText&)>& edit, bool create) {
  std::optional<std::string> path = resolve(file);
  if (!path) return Error{std::string(file) + ": its drive is no directory"};
  struct stat st;
  if (!create && ::lstat(path->c_str(), &st) != 0 && errno == ENOENT) return {};  // nothing to remove
  if (create && is_bare_name(file) && !make_directories(directory_of(*path)))
    return errno_failure(directory_of(*path));
  // A host path names its file exactly; the last part of a DOS path may mean a file of another
  // spelling, which only the lock makes certain.
  const bool dos_name = file.front() != '/';
  for (int attempt = 0; attempt <= kMaxLinkHops; ++attempt) {
    Result<Target> found = follow_links(*path);
    if (!found) return Error{found.error()};
    // What is no regular file is refused before anything is locked.
    if (::stat(found->path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kind_failure(found->path, st);
    Fd dir_fd, lock_file;
    if (Result<void> locked = lock_directory(found->dir, dir_fd, lock_file); !locked) return locked;
    // Under the lock, once more: which file the name means now (another writer may have just made
    // it under another spelling), and where its links lead.
    std::string named = *path;
    if (dos_name) named = join(directory_of(*path), match_name_afresh(directory_of(*path), name_of(*path)));
    Result<Target> now = follow_links(named);
    if (!now) return Error{now.error()};
    if (now->dir == found->dir) return write_locked(*now, dir_fd.fd, edit, create);
    path = named;  // it leads elsewhere now: lock that directory instead
  }
  return failure(*path, cause_of(ELOOP));
}

std::optional<std::string> check_no_line_break(std::string_view text, const char* what) {
  if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    return std::string(what) + " holds a line break";
  return std::nullopt;
}

// The first problem of a section, key and value to be written.
std::optional<std::string> check_entry(std::string_view section, std::string_view key,
                                       std::string_view value) {
  if (auto e = check_section(section)) return e;
  if (auto e = check_key(key)) return e;
  return check_value(value);
}

}  // namespace

std::optional<std::string> resolve(std::string_view file) {
  if (file.empty()) return std::nullopt;
  // A bare name is in the Windows directory; host_path is null when C: maps to nothing, so the
  // directory needs no lookup of its own.
  if (is_bare_name(file)) return host_path(std::string(kWindowsDirectoryDos) + "\\" + std::string(file));
  return host_path(file);
}

Result<ProfileText> read(std::string_view file) {
  std::optional<std::string> path = resolve(file);
  if (!path) return Error{std::string(file) + ": its drive is no directory"};
  Result<std::optional<std::string>> bytes = read_path(*path);
  if (!bytes) return Error{bytes.error()};
  return ProfileText(bytes->value_or(std::string()));
}

std::optional<std::string> read_value(std::string_view file, std::string_view section, std::string_view key) {
  Result<ProfileText> text = read(file);
  if (!text) return std::nullopt;
  return text->value(section, key);
}

std::vector<std::string> list_keys(std::string_view file, std::string_view section) {
  Result<ProfileText> text = read(file);
  return text ? text->keys(section) : std::vector<std::string>{};
}

std::vector<std::string> list_sections(std::string_view file) {
  Result<ProfileText> text = read(file);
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

Result<void> write_value(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view value) {
  if (auto problem = check_entry(section, key, value)) return Error{std::string(file) + ": " + *problem};
  return modify(
      file,
      [&](ProfileText& t) {
        std::string before = t.bytes();
        t.set(section, key, value);
        return t.bytes() != before;
      },
      true);
}

Result<void> delete_key(std::string_view file, std::string_view section, std::string_view key) {
  return modify(
      file, [&](ProfileText& t) { return t.erase_key(section, key); }, false);
}

Result<void> delete_section(std::string_view file, std::string_view section) {
  return modify(
      file, [&](ProfileText& t) { return t.erase_section(section); }, false);
}

}  // namespace platform::kernel::profile
