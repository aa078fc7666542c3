// DOS paths over host directories: the drive table and component matching without regard to case.

#include "platform/kernel/drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

bool is_drive_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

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

int64_t nanoseconds(const timespec& t) {
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A directory's listing is used again while the directory's identity, mtime and ctime are unchanged
// and those times lie further back than a file time's granularity before the listing was taken: a
// name added or removed since then moves the mtime past them. File times follow a coarse clock (a
// few ms) on most file systems, whole seconds where they carry no nanoseconds (FAT keeps 2 s).
bool listing_stands(const DirectoryListing& l, const struct stat& st) {
  const int64_t modified = nanoseconds(st.st_mtim), changed = nanoseconds(st.st_ctim);
  const int64_t granularity = (st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0) ? 3000000000 : 100000000;
  return l.device == st.st_dev && l.inode == st.st_ino && l.modified_ns == modified &&
         l.changed_ns == changed && std::max(modified, changed) < l.listed_ns - granularity;
}

// Lists `dir` (whose state is `st`) afresh and keeps the listing, its names in byte order; null
// when it cannot be listed.
const DirectoryListing* list_directory(const std::string& dir, const struct stat& st) {
  std::map<std::string, DirectoryListing>& listings = current().kernel->core.listings;
  listings.erase(dir);
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  DirectoryListing fresh{st.st_dev,        st.st_ino, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim),
                         nanoseconds(now), {}};
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return nullptr;
  while (dirent* e = readdir(d.get())) fresh.names.emplace_back(e->d_name);
  std::sort(fresh.names.begin(), fresh.names.end());
  if (listings.size() >= 64) listings.clear();  // a bound for programs that walk many directories
  return &(listings[dir] = std::move(fresh));
}

// The listed name that `name` means: itself when listed, otherwise the first (in byte order, so the
// choice is stable) that matches without regard to case, otherwise `name` itself.
std::string pick_match(const DirectoryListing& listing, std::string_view name) {
  if (std::binary_search(listing.names.begin(), listing.names.end(), name)) return std::string(name);
  for (const std::string& candidate : listing.names)  // in byte order: the first match is the one
    if (ansi_equal_nocase(candidate, name)) return candidate;
  return std::string(name);
}

// The name in `dir` that matches `name`: the exact one when it exists, otherwise the first (in byte
// order, so the choice is stable) that matches without regard to case, otherwise `name` itself.
// A listing that still stands answers with one stat of the directory; without one the exact name
// is tried first and the directory listed only when it is missing.
std::string match_component(const std::string& dir, std::string_view name) {
  const std::map<std::string, DirectoryListing>& listings = current().kernel->core.listings;
  auto kept = listings.find(dir);
  struct stat st;
  const bool stood =
      kept != listings.end() && ::stat(dir.c_str(), &st) == 0 && listing_stands(kept->second, st);
  const DirectoryListing* listing = stood ? &kept->second : nullptr;
  if (!listing) {
    if (lstat(join(dir, name).c_str(), &st) == 0) return std::string(name);
    if (::stat(dir.c_str(), &st) != 0) return std::string(name);
    listing = list_directory(dir, st);
    if (!listing) return std::string(name);
  }
  return pick_match(*listing, name);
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

std::string match_name_afresh(const std::string& dir, std::string_view name) {
  struct stat st;
  if (lstat(join(dir, name).c_str(), &st) == 0) return std::string(name);
  if (::stat(dir.c_str(), &st) != 0) return std::string(name);
  const DirectoryListing* listing = list_directory(dir, st);
  return listing ? pick_match(*listing, name) : std::string(name);
}

std::optional<std::string> host_path_for_reading(std::string_view path) {
  std::optional<std::string> host = host_path(path);
  const std::string& companions = current().config.companion_dir;
  struct stat st;
  if (!host || companions.empty() || ::lstat(host->c_str(), &st) == 0 || errno != ENOENT) return host;
  size_t slash = host->find_last_of('/');
  if (slash == std::string::npos || host->substr(0, slash) != windows_directory()) return host;
  std::string name = host->substr(slash + 1);
  if (ansi_equal_nocase(name, "control.ini")) return host;
  std::string installed = join(companions, match_name_afresh(companions, name));
  if (::stat(installed.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return installed;
  return host;
}

std::string windows_directory() {
  return host_path(kWindowsDirectoryDos).value_or(std::string());
}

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
