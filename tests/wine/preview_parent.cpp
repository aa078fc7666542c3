// preview_parent SAVER: run under Wine by tests/wine/wine_saver_test.cpp. Plays the part of Windows'
// screen-saver settings: makes a small window, starts "SAVER /p HWND" as another process, and reports
// on stdout what the window tree shows (Wine does not put another process's child window on the
// screen, so the tree is what can be read): the saver's child window, its place and size, any
// window of the saver outside it; then closes its window and reports how the saver ended.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

const int kClientWidth = 200, kClientHeight = 150;

struct Found {
  DWORD process;
  HWND window;
  int count;
};

BOOL CALLBACK FindChildOf(HWND window, LPARAM lParam) {
  Found* f = reinterpret_cast<Found*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == f->process) {
    ++f->count;
    if (!f->window) f->window = window;
  }
  return TRUE;
}

// Top-level windows of the saver's process that are visible: there should be none.
BOOL CALLBACK CountVisibleTopLevel(HWND window, LPARAM lParam) {
  Found* f = reinterpret_cast<Found*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == f->process && IsWindowVisible(window)) ++f->count;
  return TRUE;
}

void pump(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  while (static_cast<int>(end - GetTickCount()) > 0) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: preview_parent SAVER\n");
    return 2;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = "PreviewParent";
  RegisterClassA(&wc);
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND parent = CreateWindowExA(0, "PreviewParent", "Preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                wc.hInstance, nullptr);
  pump(200);

  std::string command = "\"" + std::string(argv[1]) + "\" /p " +
                        std::to_string(static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(parent)));
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::printf("started=0\n");
    return 1;
  }
  std::printf("started=1\n");

  Found child{pi.dwProcessId, nullptr, 0};
  for (int i = 0; i < 200 && !child.window; ++i) {
    pump(50);
    child.count = 0;
    EnumChildWindows(parent, FindChildOf, reinterpret_cast<LPARAM>(&child));
  }
  pump(1000);  // the saver runs a while in its window
  if (child.window) {
    char cls[64] = "";
    GetClassNameA(child.window, cls, sizeof cls);
    RECT r, client;
    GetWindowRect(child.window, &r);
    GetClientRect(parent, &client);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    LONG style = GetWindowLongA(child.window, GWL_STYLE);
    std::printf(
        "child class=%s children=%d offset=%ld,%ld size=%ldx%ld parent=%ldx%ld visible=%d child_style=%d "
        "disabled=%d\n",
        cls, child.count, r.left - origin.x, r.top - origin.y, r.right - r.left, r.bottom - r.top,
        client.right, client.bottom, IsWindowVisible(child.window) ? 1 : 0, (style & WS_CHILD) ? 1 : 0,
        (style & WS_DISABLED) ? 1 : 0);
  } else {
    std::printf("child none\n");
  }
  Found outside{pi.dwProcessId, nullptr, 0};
  EnumWindows(CountVisibleTopLevel, reinterpret_cast<LPARAM>(&outside));
  std::printf("outside windows=%d\n", outside.count);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(pi.hProcess, &code);
  std::printf("running=%d\n", code == STILL_ACTIVE ? 1 : 0);
  std::fflush(stdout);

  DestroyWindow(parent);
  DWORD waited = WaitForSingleObject(pi.hProcess, 15000);
  GetExitCodeProcess(pi.hProcess, &code);
  std::printf("ended=%d exit=%lu\n", waited == WAIT_OBJECT_0 ? 1 : 0, static_cast<unsigned long>(code));
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  return 0;
}
