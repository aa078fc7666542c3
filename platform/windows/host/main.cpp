// larksav.scr's entry: Windows' screen-saver command line read, the saver's per-user folder made
// and filled, then the module's own entry run in the scene that asks for.

#include <windows.h>
// (after <windows.h>, which they need)
#include <shlobj.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/windows/host/companion_files.h"
#include "platform/windows/host/saver_args.h"
#include "platform/windows/host/scene.h"

int WINAPI LarksavModuleMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int show);

namespace larksav_windows {
namespace {

Scene TheScene;
FILE* TraceFile;

// %APPDATA%\Larksav: per user, writable, and where the settings live (C:\Windows is not writable
// for a user).
std::string saver_folder() {
  char appdata[MAX_PATH] = "";
  if (FAILED(
          SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appdata)))
    return "";
  std::string folder = std::string(appdata) + "\\Larksav";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

HWND window_from(uint64_t value) {
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
}

}  // namespace

Scene& scene() {
  return TheScene;
}

std::string in_folder(const std::string& file) {
  return TheScene.folder + "\\" + file;
}

bool tracing() {
  return TraceFile != nullptr;
}

void trace(const char* format, ...) {
  if (!TraceFile) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(TraceFile, format, args);
  va_end(args);
  std::fputc('\n', TraceFile);
  std::fflush(TraceFile);
}

}  // namespace larksav_windows

using namespace larksav_windows;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  char trace_path[MAX_PATH];
  if (GetEnvironmentVariableA("LARKSAV_TRACE", trace_path, sizeof trace_path) - 1 < sizeof trace_path - 1)
    TraceFile = std::fopen(trace_path, "a");

  SaverArgs args = parse_saver_args(commandLine ? commandLine : "");
  Scene& s = scene();
  s.folder = saver_folder();
  if (s.folder.empty() || GetFileAttributesA(s.folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
    MessageBoxA(nullptr, "The screen saver cannot make its folder in the Application Data folder.",
                "Wavelark Screen Saver", MB_OK | MB_ICONHAND);
    return 2;
  }
  trace("start command=\"%s\" folder=\"%s\"", commandLine ? commandLine : "", s.folder.c_str());
  install_companion_files(s.folder);

  HINSTANCE previous = nullptr;
  HANDLE running = nullptr;
  switch (args.kind) {
    case SaverArgs::Kind::Preview:
      s.preview = true;
      s.preview_parent = window_from(args.window);
      // A preview into a window that is already gone has nothing to draw into.
      if (!IsWindow(s.preview_parent)) return 0;
      break;
    case SaverArgs::Kind::ConfigureOwnedBy:
      s.owner_at_start = window_from(args.window);
      break;
    case SaverArgs::Kind::AsTyped:
      // "/c" alone: the settings belong to the window in front, as Windows documents for savers.
      s.owner_at_start = GetForegroundWindow();
      if (is_saver_text(args.module_text)) {
        // One saver at a time per session: the module leaves a running one alone.
        running = CreateMutexA(nullptr, FALSE, "Local\\LarksavSaverRunning");
        if (running && GetLastError() == ERROR_ALREADY_EXISTS) previous = instance;
      }
      break;
  }

  int code = LarksavModuleMain(instance, previous, args.module_text.data(), show);
  trace("exit code=%d", code);
  if (running) CloseHandle(running);
  return code;
}
