#pragma once
// The drive table: how DOS paths (`C:\WINDOWS\LARK.BMP`, `\X\Y`, `X\Y`) reach host files. C: is
// Config::drive_c unless set_drive changes it; the Windows directory is C:\WINDOWS. Both '\' and '/'
// separate components, and since the host's file system is case sensitive, each component of a DOS
// path is matched without regard to case against what the host directory holds. A path that begins
// with '/' is a host path and is taken as it stands.

#include <optional>
#include <string>
#include <string_view>

namespace platform::kernel {

// The host path of a DOS or host path, each existing component spelled as on the host; a component
// that does not exist (a file about to be created) is kept as given. A drive-less path with a leading
// '\' is on C:; one without is relative to the host's current directory, as DOS took its current
// directory. Null for an empty path or a drive letter that maps to nothing.
std::optional<std::string> host_path(std::string_view path);

// The host file that a read of `path` opens: its host path, or, when that is a file of the Windows
// directory that is not there, the installed companion file of that name (Config::companion_dir),
// which the host could not copy in (a full disk). control.ini is never one of them. Only for reading:
// whatever is written goes to the Windows directory.
std::optional<std::string> host_path_for_reading(std::string_view path);

// The entry of host directory `dir` that the DOS name `name` means, by the rule above, with the
// directory read now rather than from a listing kept earlier: for a decision taken under a lock,
// such as which file a write creates.
std::string match_name_afresh(const std::string& dir, std::string_view name);

// The host directory of the Windows directory, C:\WINDOWS (empty when C: maps to nothing).
std::string windows_directory();

// Maps drive `letter` (any case) to `host_dir`; an empty `host_dir` unmaps it.
void set_drive(char letter, std::string host_dir);

// The DOS name of the Windows directory, as GetWindowsDirectory gives it.
inline constexpr std::string_view kWindowsDirectoryDos = "C:\\WINDOWS";

}  // namespace platform::kernel
