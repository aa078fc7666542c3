#pragma once
// Profile files (control.ini and the like) for C++ callers inside the platform and for larksav-ini:
// the same reads and writes that GetPrivateProfileString and WritePrivateProfileString make, with
// the reason when one fails: the file's host path and the cause, as in
// "/home/u/.local/share/larksav/c/WINDOWS/control.ini: read-only".
//
// `file` is a bare name (looked up in the Windows directory) or a DOS or host path. Reads of a
// missing file find nothing. A write locks the directory that holds the file (flock on the
// directory itself, so no lock file is made; where the file system cannot lock a directory, a lock
// file of the directory's owner stands in), decides under that lock which file a DOS name means
// (so that `control.ini` and `C:\WINDOWS\CONTROL.INI` written at once make one file), removes what
// a writer killed earlier left behind, writes the new text to a temporary file in the same directory
// with the old file's owner, group and mode, flushes it to disk and renames it over the old one: a
// reader sees the old or the new file and never a half-written one, and two writers at once lose
// nothing. A symbolic link is written through to its target and stays a link. Only the edited line
// changes; a new file gets CRLF line endings. A write is refused for a read-only file (no write
// permission bit), a file its writer may not write, a file above 16 MiB, one that is no regular file
// and one in UTF-16, whose lines this platform cannot edit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/kernel/profile_text.h"

namespace platform::kernel::profile {

// The host path of a profile file, as above; null when its drive maps to nothing.
std::optional<std::string> resolve(std::string_view file);

// The whole file as text; a missing file is an empty text. Fails for a file that exists but cannot
// be read (permission denied, a directory, too large).
Result<ProfileText> read(std::string_view file);

// The Windows reads: an unreadable file reads as a missing one.
std::optional<std::string> read_value(std::string_view file, std::string_view section, std::string_view key);
std::vector<std::string> list_keys(std::string_view file, std::string_view section);
std::vector<std::string> list_sections(std::string_view file);

// Why a text cannot be written as a section, key or value: null when it can. A line break would
// make a value into further entries, a ']' end a section name early, a '=' split a key.
std::optional<std::string> check_section(std::string_view section);
std::optional<std::string> check_key(std::string_view key);
std::optional<std::string> check_value(std::string_view value);

// Writes an entry, creating the file, the section or the key as needed; for a bare name, the Windows
// directory too. Fails when the file cannot be read or written or an argument fails its check.
Result<void> write_value(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view value);
// Removes an entry or a whole section; succeeds also when there was nothing to remove.
Result<void> delete_key(std::string_view file, std::string_view section, std::string_view key);
Result<void> delete_section(std::string_view file, std::string_view section);

}  // namespace platform::kernel::profile
