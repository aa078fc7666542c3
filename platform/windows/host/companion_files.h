#pragma once
// The files the saver expects in its Windows directory ride inside larksav.scr as gzip-compressed
// RCDATA resources (platform/windows/larksav_windows.rc); each one missing from the saver's folder is
// written there at start. An existing file is never overwritten, and control.ini is never touched.

#include <string>

namespace larksav_windows {

// Writes the missing companion files into `folder`; false when one could not be written.
bool install_companion_files(const std::string& folder);

}  // namespace larksav_windows
