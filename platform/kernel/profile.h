#pragma once
// Profile files (control.ini and the like) for C++ callers inside the platform and for larksav-ini:
// the same reads and writes that GetPrivateProfileString and WritePrivateProfileString make.
//
// `file` is a bare name (looked up in the Windows directory) or a DOS or host path. Reads of a
// missing or unreadable file find nothing. A write takes an exclusive lock (flock on a hidden lock
// file ".NAME.lock" beside the file) around its read-modify-write, writes the new text to a temporary
// file in the same directory, flushes it to disk and renames it over the old one, so that a reader
// sees the old or the new file and never a half-written one, and two writers at once lose nothing.
// Only the edited line changes; a new file gets CRLF line endings. Files above 16 MiB are not read
// and not written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::kernel::profile {

// The host path of a profile file, as above; null when its drive maps to nothing.
std::optional<std::string> resolve(std::string_view file);

std::optional<std::string> read_value(std::string_view file, std::string_view section, std::string_view key);
std::vector<std::string> list_keys(std::string_view file, std::string_view section);
std::vector<std::string> list_sections(std::string_view file);

// Why a text cannot be written as a section, key or value: null when it can. A line break would
// make a value into further entries, a ']' end a section name early, a '=' split a key.
std::optional<std::string> check_section(std::string_view section);
std::optional<std::string> check_key(std::string_view key);
std::optional<std::string> check_value(std::string_view value);

// Writes an entry, creating the file, the section or the key as needed; for a bare name, the Windows
// directory too. False when the file cannot be read or written or an argument fails its check.
bool write_value(std::string_view file, std::string_view section, std::string_view key,
                 std::string_view value);
// Removes an entry or a whole section; true also when there was nothing to remove.
bool delete_key(std::string_view file, std::string_view section, std::string_view key);
bool delete_section(std::string_view file, std::string_view section);

}  // namespace platform::kernel::profile
