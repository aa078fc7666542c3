#pragma once
// The Windows host's one piece of state: what the command line asked for and where the saver's files
// are. main.cpp fills it before the module's entry runs; module_calls.cpp and help_window.cpp read it.

#include <windows.h>

#include <string>

namespace larksav_windows {

struct Scene {
  bool preview = false;           // "/p": drawn inside `preview_parent`, no input, no sound
  HWND preview_parent = nullptr;  // the window the preview draws into
  HWND owner_at_start = nullptr;  // "/c:HWND" (or the foreground window for "/c")
  std::string folder;             // the saver's per-user folder: its Windows directory
  HWND saver_window = nullptr;    // the saver window, once made
};

Scene& scene();

// FILE of the saver's folder.
std::string in_folder(const std::string& file);

// A line for the test trace, when %LARKSAV_TRACE% names a file: what the host did that a test
// cannot see from outside (the library loaded, a clip played, where the saver window went).
void trace(const char* format, ...);
bool tracing();

}  // namespace larksav_windows
