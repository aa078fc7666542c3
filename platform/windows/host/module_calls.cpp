// The Windows functions the module calls through platform/windows/win16.h, each with the Windows 3.1
// meaning the module was written for, on top of the real Win32 call.

#include <windows.h>
// (after <windows.h>, which they need)
#include <mmsystem.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/windows/host/scene.h"

using larksav_windows::in_folder;
using larksav_windows::scene;
using larksav_windows::trace;

namespace {

const char kSaverClass[] = "WindowsScreenSaverClass";
const char kDialogProcProperty[] = "LarksavDialogProc";

// The module's own signatures of the procedures it hands over cast to Windows' types.
typedef LRESULT(CALLBACK* ModuleHookProc)(int code, WPARAM wParam, LPMSG message);
typedef BOOL(CALLBACK* ModuleDialogProc)(HWND, UINT, WPARAM, LPARAM);

bool is_bare_name(LPCSTR file) {
  return file && !std::strpbrk(file, "\\/:");
}

// A profile file named without a directory lives in the Windows directory: the saver's folder.
std::string profile_path(LPCSTR file) {
  return is_bare_name(file) ? in_folder(file) : std::string(file ? file : "");
}

bool starts_with_folder(const std::string& path, const std::string& folder, size_t* rest) {
  if (folder.empty() || path.size() <= folder.size() + 1) return false;
  if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.c_str(), static_cast<int>(folder.size()),
                     folder.c_str(), static_cast<int>(folder.size())) != CSTR_EQUAL)
    return false;
  if (path[folder.size()] != '\\' && path[folder.size()] != '/') return false;
  *rest = folder.size() + 1;
  return true;
}

// A file of C:\WINDOWS (as the module's defaults name it) or of the real Windows directory is the
// file of that name in the saver's folder; every other path is left as it is.
std::string file_path(LPCSTR path) {
  std::string p = path ? path : "";
  char windows[MAX_PATH] = "";
  GetWindowsDirectoryA(windows, sizeof windows);
  for (const std::string& dir : {std::string("C:\\WINDOWS"), std::string(windows)}) {
    size_t rest = 0;
    if (starts_with_folder(p, dir, &rest) && p.find_first_of("\\/", rest) == std::string::npos)
      return in_folder(p.substr(rest));
  }
  return p;
}

struct InstalledHook {
  int kind;
  HOOKPROC proc;
  HHOOK hook;
};
std::vector<InstalledHook> Hooks;

LRESULT CALLBACK MessageFilterThunk(int code, WPARAM wParam, LPARAM lParam) {
  for (const InstalledHook& h : Hooks) {
    if (h.kind == WH_MSGFILTER)
      return reinterpret_cast<ModuleHookProc>(h.proc)(code, wParam, reinterpret_cast<LPMSG>(lParam));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR CALLBACK DialogThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetPropA(dialog, kDialogProcProperty, reinterpret_cast<HANDLE>(lParam));
  auto proc = reinterpret_cast<ModuleDialogProc>(GetPropA(dialog, kDialogProcProperty));
  if (message == WM_NCDESTROY) RemovePropA(dialog, kDialogProcProperty);
  if (!proc) return FALSE;  // before WM_INITDIALOG: what the module's procedures answer too
  return proc(dialog, message, wParam, message == WM_INITDIALOG ? 0 : lParam);
}

// The saver's area: every monitor, or the preview window's client area.
RECT saver_area() {
  RECT r{};
  if (scene().preview) {
    GetClientRect(scene().preview_parent, &r);
  } else {
    r.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    r.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    r.right = r.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    r.bottom = r.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  }
  return r;
}

// The preview lasts as long as its window: when that goes, so does the saver window.
void CALLBACK WatchPreviewParent(HWND, UINT, UINT_PTR, DWORD) {
  if (!IsWindow(scene().preview_parent) && IsWindow(scene().saver_window))
    DestroyWindow(scene().saver_window);
}

std::string module_name_of(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(address), &module))
    return "";
  char name[MAX_PATH] = "";
  GetModuleFileNameA(module, name, sizeof name);
  const char* base = std::strrchr(name, '\\');
  return base ? base + 1 : name;
}

}  // namespace

// SetWindowsHook: the thread's own hook, installed with SetWindowsHookEx; the module's procedure is
// called with the MSG record that Windows passes in lParam. Returns what DefHookProc hands on to.
HHOOK WINAPI HostSetWindowsHook(int kind, HOOKPROC proc) {
  if (kind != WH_MSGFILTER) return nullptr;
  HHOOK hook = SetWindowsHookExA(kind, MessageFilterThunk, nullptr, GetCurrentThreadId());
  if (hook) Hooks.push_back({kind, proc, hook});
  return hook;
}

// UnhookWindowsHook: removes the hook that SetWindowsHook installed for this procedure.
BOOL WINAPI HostUnhookWindowsHook(int kind, HOOKPROC proc) {
  for (size_t i = 0; i < Hooks.size(); ++i) {
    if (Hooks[i].kind == kind && Hooks[i].proc == proc) {
      BOOL done = UnhookWindowsHookEx(Hooks[i].hook);
      Hooks.erase(Hooks.begin() + static_cast<long>(i));
      return done;
    }
  }
  return FALSE;
}

// DefHookProc: the message goes on down the hook chain.
LRESULT WINAPI HostDefHookProc(int code, WPARAM wParam, LPMSG message, HHOOK* previousHook) {
  return CallNextHookEx(previousHook ? *previousHook : nullptr, code, wParam,
                        reinterpret_cast<LPARAM>(message));
}

// DialogBox: the module's procedure (BOOL, as Windows 3.1 declared it) is called through a Win32
// dialog procedure, so that what it answers reaches Windows whole.
INT_PTR WINAPI HostDialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParamA(instance, name, owner, DialogThunk, reinterpret_cast<LPARAM>(proc));
}

// GetPrivateProfileInt as Windows 3.1 reads it: blanks, an optional '-' negating the leading decimal
// digits, taken modulo 65536; no leading digit gives 0; only a missing key gives the default.
UINT WINAPI HostGetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
  const char kMissing[] = "\x01";
  char text[64];
  GetPrivateProfileStringA(section, key, kMissing, text, sizeof text, profile_path(file).c_str());
  if (std::strcmp(text, kMissing) == 0) return static_cast<UINT>(defaultValue);
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = *p == '-';
  if (negative) ++p;
  unsigned value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = (value * 10 + static_cast<unsigned>(*p - '0')) & 0xFFFF;
  return negative ? (0x10000 - value) & 0xFFFF : value;
}

// GetPrivateProfileString: a bare file name is the file of the saver's folder.
DWORD WINAPI HostGetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                                         DWORD size, LPCSTR file) {
  return GetPrivateProfileStringA(section, key, defaultText, buffer, size, profile_path(file).c_str());
}

// WritePrivateProfileString: a bare file name is the file of the saver's folder.
BOOL WINAPI HostWritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  std::string path = profile_path(file);
  BOOL done = WritePrivateProfileStringA(section, key, value, path.c_str());
  trace("profile-written file=\"%s\" section=\"%s\" key=\"%s\" value=\"%s\" ok=%d", path.c_str(),
        section ? section : "", key ? key : "", value ? value : "", done ? 1 : 0);
  return done;
}

// _lopen: C:\WINDOWS\NAME is NAME of the saver's folder.
HFILE WINAPI HostLopen(LPCSTR path, int mode) {
  return _lopen(file_path(path).c_str(), mode);
}

// OpenFile: C:\WINDOWS\NAME is NAME of the saver's folder.
HFILE WINAPI HostOpenFile(LPCSTR path, LPOFSTRUCT ofs, UINT style) {
  return OpenFile(file_path(path).c_str(), ofs, style);
}

// LoadLibrary: a bare name is looked up in the saver's folder (the Windows directory), never in the
// current directory. Fails with 0 (every result up to 32 is a failure to the module).
HMODULE WINAPI HostLoadLibrary(LPCSTR name) {
  std::string path = is_bare_name(name) ? in_folder(name) : std::string(name ? name : "");
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  trace("library path=\"%s\" loaded=%d", path.c_str(), module ? 1 : 0);
  return module;
}

// GetSystemMetrics: the screen is the saver's area in the preview. SM_PENWINDOWS, the pen
// extension's module handle in Windows 3.1, is 0: Win32 answers a flag there, no handle to look up.
int WINAPI HostGetSystemMetrics(int index) {
  if (index == SM_PENWINDOWS) return 0;
  if (scene().preview && (index == SM_CXSCREEN || index == SM_CYSCREEN)) {
    RECT r = saver_area();
    return index == SM_CXSCREEN ? r.right - r.left : r.bottom - r.top;
  }
  return GetSystemMetrics(index);
}

// CreateWindowEx: the saver window covers every monitor (/s), or is a child of the preview window of
// its size that takes no input (/p). Every other window is made as asked.
HWND WINAPI HostCreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                               int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                               LPVOID param) {
  bool saver = !IS_INTRESOURCE(className) && lstrcmpiA(className, kSaverClass) == 0;
  if (saver) {
    RECT area = saver_area();
    if (scene().preview) {
      exStyle = 0;
      style = WS_CHILD | WS_VISIBLE | WS_DISABLED;
      parent = scene().preview_parent;
      x = 0;
      y = 0;
    } else {
      x = area.left;
      y = area.top;
    }
    width = area.right - area.left;
    height = area.bottom - area.top;
  }
  HWND window =
      CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, menu, instance, param);
  if (saver) {
    trace("saver-window made=%d rect=%d,%d,%d,%d child=%d", window ? 1 : 0, x, y, x + width, y + height,
          scene().preview ? 1 : 0);
    scene().saver_window = window;
    if (window && scene().preview) SetTimer(nullptr, 0, 250, WatchPreviewParent);
    if (window && !scene().preview) SetForegroundWindow(window);
  }
  return window;
}

// GetActiveWindow: while the process has no active window of its own, the window Windows named.
HWND WINAPI HostGetActiveWindow(void) {
  HWND active = GetActiveWindow();
  if (active) return active;
  return IsWindow(scene().owner_at_start) ? scene().owner_at_start : nullptr;
}

// sndPlaySound: the real one; the preview is silent.
BOOL WINAPI HostSndPlaySound(LPCSTR sound, UINT flags) {
  if (sound && scene().preview) return FALSE;
  if (sound && (flags & SND_MEMORY) && larksav_windows::tracing()) {
    DWORD riff_size = 0;
    std::memcpy(&riff_size, sound + 4, sizeof riff_size);
    trace("sound from=\"%s\" riff=%.4s bytes=%lu", module_name_of(sound).c_str(), sound,
          static_cast<unsigned long>(riff_size + 8));
  }
  return sndPlaySoundA(sound, flags);
}
