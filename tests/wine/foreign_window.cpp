// foreign_window preview|configure SAVER: run under Wine by tests/wine/wine_saver_test.cpp. Plays
// the part of Windows' screen-saver settings, a window of another process than the saver's: makes a
// small window, starts "SAVER /p HWND" or "SAVER /c:HWND", and reports on stdout what the window tree
// shows (Wine does not put another process's child window on the screen, so the tree is what can be
// read); then ends the saver's part (closes its window, or cancels the dialog) and reports how the
// saver ended.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const int kClientWidth = 200, kClientHeight = 150;

struct Search {
  DWORD process;
  HWND found = nullptr;
  int count = 0;
  bool top_level_visible_only = false;
};

BOOL CALLBACK CollectOfProcess(HWND window, LPARAM lParam) {
  Search* s = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != s->process || (s->top_level_visible_only && !IsWindowVisible(window))) return TRUE;
  ++s->count;
  if (!s->found) s->found = window;
  return TRUE;
}

// The saver's windows inside `parent`, or (null parent) its visible top-level windows.
Search windows_of(DWORD process, HWND parent) {
  Search s{process};
  if (parent) {
    EnumChildWindows(parent, CollectOfProcess, reinterpret_cast<LPARAM>(&s));
  } else {
    s.top_level_visible_only = true;
    EnumWindows(CollectOfProcess, reinterpret_cast<LPARAM>(&s));
  }
  return s;
}

// Handles this thread's messages for `ms` milliseconds (once at least).
void pump(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (ms) MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  } while (static_cast<int>(end - GetTickCount()) > 0);
}

// Pumps until `search` finds a window, for at most ten seconds.
template <class F>
Search wait_for(F search) {
  Search s = search();
  for (int i = 0; i < 200 && !s.found; ++i) {
    pump(50);
    s = search();
  }
  return s;
}

HWND make_parent() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = "ForeignWindow";
  RegisterClassA(&wc);
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND parent = CreateWindowExA(0, "ForeignWindow", "Screen saver settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                40, 40, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                wc.hInstance, nullptr);
  pump(200);
  return parent;
}

bool start(const std::string& command, PROCESS_INFORMATION* pi) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  std::string line = command;
  bool started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, pi);
  std::printf("started=%d\n", started ? 1 : 0);
  return started;
}

// Waits for the saver to end, pumping messages meanwhile: the saver sends to this window (the
// owner's WM_ENABLE when its dialog ends), as it would to Windows' settings.
void report_end(const PROCESS_INFORMATION& pi) {
  DWORD waited = WAIT_TIMEOUT;
  for (DWORD end = GetTickCount() + 15000;
       waited != WAIT_OBJECT_0 && static_cast<int>(end - GetTickCount()) > 0;) {
    waited = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 50, QS_ALLINPUT);
    pump(0);
  }
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  std::printf("ended=%d exit=%lu\n", waited == WAIT_OBJECT_0 ? 1 : 0, static_cast<unsigned long>(code));
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
}

std::string handle_text(HWND window) {
  return std::to_string(static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
}

int preview(const std::string& saver) {
  HWND parent = make_parent();
  PROCESS_INFORMATION pi{};
  if (!start("\"" + saver + "\" /p " + handle_text(parent), &pi)) return 1;
  Search child = wait_for([&] { return windows_of(pi.dwProcessId, parent); });
  pump(1000);  // the saver runs a while in its window
  if (child.found) {
    char cls[64] = "";
    GetClassNameA(child.found, cls, sizeof cls);
    RECT r, client;
    GetWindowRect(child.found, &r);
    GetClientRect(parent, &client);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    LONG style = GetWindowLongA(child.found, GWL_STYLE);
    std::printf(
        "child class=%s children=%d offset=%ld,%ld size=%ldx%ld parent=%ldx%ld visible=%d "
        "child_style=%d disabled=%d\n",
        cls, child.count, r.left - origin.x, r.top - origin.y, r.right - r.left, r.bottom - r.top,
        client.right, client.bottom, IsWindowVisible(child.found) ? 1 : 0, (style & WS_CHILD) ? 1 : 0,
        (style & WS_DISABLED) ? 1 : 0);
  } else {
    std::printf("child none\n");
  }
  std::printf("outside windows=%d\n", windows_of(pi.dwProcessId, nullptr).count);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  std::printf("running=%d\n", code == STILL_ACTIVE ? 1 : 0);
  std::fflush(stdout);
  DestroyWindow(parent);
  report_end(pi);
  return 0;
}

int configure(const std::string& saver) {
  HWND parent = make_parent();
  PROCESS_INFORMATION pi{};
  if (!start("\"" + saver + "\" /c:" + handle_text(parent), &pi)) return 1;
  Search dialog = wait_for([&] { return windows_of(pi.dwProcessId, nullptr); });
  pump(500);
  if (dialog.found) {
    std::printf("dialog owner_is_parent=%d parent_enabled=%d\n",
                GetWindow(dialog.found, GW_OWNER) == parent ? 1 : 0, IsWindowEnabled(parent) ? 1 : 0);
    PostMessageA(dialog.found, WM_COMMAND, IDCANCEL, 0);
  } else {
    std::printf("dialog none\n");
  }
  std::fflush(stdout);
  report_end(pi);
  pump(200);
  std::printf("parent_enabled_after=%d\n", IsWindowEnabled(parent) ? 1 : 0);
  DestroyWindow(parent);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "preview") == 0) return preview(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "configure") == 0) return configure(argv[2]);
  std::fprintf(stderr, "usage: foreign_window preview|configure SAVER\n");
  return 2;
}
