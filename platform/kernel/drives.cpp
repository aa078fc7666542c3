// DOS paths over host directories: the drive table and component matching without regard to case.

#include "platform/kernel/drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "platform/api.h"
#include "platform/core/platform.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/kernel_state.h"

namespace platform::kernel {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string drive_root(char letter) {
  char upper = static_cast<char>(letter & ~0x20);
  const std::string& mapped = current().kernel->core.drives[static_cast<size_t>(upper - 'A')];
  if (!mapped.empty()) return mapped;
  if (upper == 'C') return current().config.drive_c;
  return {};
}

std::string join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out.append(name);
  return out;
}

int64_t nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// The names `dir` holds, or null when it cannot be listed. A listing is used again while the
// directory's identity, mtime and ctime are unchanged and those times lie further back than a file
// time's granularity before the listing was taken: a name added or removed since then moves the
// mtime past them. File times follow a coarse clock (a few ms) on most file systems, whole seconds
// where they carry no nanoseconds (FAT keeps 2 s); otherwise the directory is listed again.
const std::vector<std::string>* listed_names(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return nullptr;
  std::map<std::string, DirectoryListing>& listings = current().kernel->core.listings;
  const int64_t modified = nanoseconds(st.st_mtim), changed = nanoseconds(st.st_ctim);
  auto it = listings.find(dir);
  if (it != listings.end()) {
    const DirectoryListing& l = it->second;
    const int64_t granularity = (st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0) ? 3000000000 : 100000000;
    if (l.device == st.st_dev && l.inode == st.st_ino && l.modified_ns == modified && l.changed_ns == changed &&
        std::max(modified, changed) < l.listed_ns - granularity)
      return &l.names;
    listings.erase(it);
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  DirectoryListing fresh{st.st_dev, st.st_ino, modified, changed, nanoseconds(now), {}};
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return nullptr;
  while (dirent* e = readdir(d.get())) fresh.names.emplace_back(e->d_name);
  if (listings.size() >= 64) listings.clear();  // a bound for programs that walk many directories
  return &(listings[dir] = std::move(fresh)).names;
}

// The name in `dir` that matches `name`: the exact one when it exists, otherwise the first (in byte
// order, so the choice is stable) that matches without regard to case, otherwise `name` itself.
std::string match_component(const std::string& dir, std::string_view name) {
  struct stat st;
  std::string exact = join(dir, name);
  if (lstat(exact.c_str(), &st) == 0) return std::string(name);
  const std::vector<std::string>* names = listed_names(dir);
  if (!names) return std::string(name);
  const std::string* best = nullptr;
  for (const std::string& candidate : *names) {
    if (!ansi_equal_nocase(candidate, name)) continue;
    if (!best || candidate < *best) best = &candidate;
  }
  return best ? *best : std::string(name);
}

std::vector<std::string_view> split_components(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && is_separator(path[i])) ++i;
    size_t start = i;
    while (i < path.size() && !is_separator(path[i])) ++i;
    if (i > start) parts.push_back(path.substr(start, i - start));
  }
  return parts;
}

}  // namespace

std::optional<std::string> host_path(std::string_view path) {
  if (path.empty()) return std::nullopt;
  if (path.front() == '/') return std::string(path);

  std::string base;
  bool rooted;  // true: ".." stops at the drive's root
  if (path.size() >= 2 && path[1] == ':' && is_drive_letter(path[0])) {
    base = drive_root(path[0]);
    path.remove_prefix(2);
    rooted = true;  // "C:X" is relative to the drive's current directory, which is always its root here
  } else if (is_separator(path.front())) {
    base = drive_root('C');
    rooted = true;
  } else {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return std::nullopt;
    base = cwd;
    rooted = false;
  }
  if (base.empty()) return std::nullopt;

  // Components below the base, with "." dropped and ".." undoing the last one.
  std::vector<std::string> resolved;
  std::vector<std::string_view> parts = split_components(path);
  for (std::string_view part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!resolved.empty() && resolved.back() != "..") {
        resolved.pop_back();
      } else if (!rooted) {
        resolved.emplace_back("..");
      }
      continue;
    }
    std::string current_dir = base;
    for (const auto& r : resolved) current_dir = join(current_dir, r);
    resolved.push_back(match_component(current_dir, part));
  }
  std::string out = base;
  for (const auto& r : resolved) out = join(out, r);
  return out;
}

std::string windows_directory() { return host_path(kWindowsDirectoryDos).value_or(std::string()); }

void set_drive(char letter, std::string host_dir) {
  if (!is_drive_letter(letter)) return;
  char upper = static_cast<char>(letter & ~0x20);
  current().kernel->core.drives[static_cast<size_t>(upper - 'A')] = std::move(host_dir);
}

}  // namespace platform::kernel

// Copies the Windows directory's DOS name, C:\WINDOWS, and returns its length; when the buffer is too
// small, returns the size it needs (terminating zero included) and leaves the buffer alone.
UINT WINAPI GetWindowsDirectory(LPSTR buffer, UINT size) {
  std::string_view dir = platform::kernel::kWindowsDirectoryDos;
  if (!buffer || size <= dir.size()) return static_cast<UINT>(dir.size() + 1);
  std::memcpy(buffer, dir.data(), dir.size());
  buffer[dir.size()] = 0;
  return static_cast<UINT>(dir.size());
}
