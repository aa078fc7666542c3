// A dialog opening: the configuration dialog (template 2003 with its own procedure, run as the entry
// runs it) from its template to the moment it and its controls have painted and the screen has been
// composed, beside the same platform creating and painting a bare window of the same size and style
// (CreateWindowEx and UpdateWindow of a class whose WM_PAINT fills the client). Both end at the first
// moment the queue runs empty, when the platform would wait for input: the dialog with EndDialog, the
// bare window with DestroyWindow. Goal: the dialog within 2 times the bare window.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "bench/perf_summary.h"
#include "frame/help_hook.h"
#include "platform/user/dialog_test_support.h"
#include "tests/host_process.h"
#include "tests/saver_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::user::dialog_testing::DialogPlatform;
using platform::user::dialog_testing::ScriptedInput;

platform::Config DriveConfig(const larksav_test::TempDir& dir) {
  std::filesystem::create_directories(dir.file("WINDOWS"));
  platform::Config c;
  c.drive_c = dir.path();
  c.program_dir = std::string(LARKSAV_BINARY_DIR) + "/bin";
  return c;
}

// The saver module on a 1024x768 screen in memory whose input runs checks when the queue is idle.
class DialogBench {
 public:
  DialogBench() : m_platform({1024, 768}, DriveConfig(m_dir)) {
    saver_testing::ResetAllSaverState();
    ModuleInstance = platform::kernel::load_main_module(larksav_module_image);
    LoadString(ModuleInstance, 1007, AppName, sizeof AppName);
    InstallHelpHook(ModuleInstance);  // as the entry does: the dialog loop calls it before each message
  }
  ~DialogBench() {
    RemoveHelpHook();
    saver_testing::ResetAllSaverState();
  }
  ScriptedInput& input() { return m_platform.input(); }
  void ClearTrace() { m_platform.platform.trace.clear(); }

 private:
  larksav_test::TempDir m_dir;
  DialogPlatform m_platform;
};

// The dialog ends as soon as the queue is idle, that is once it and its controls have painted.
void EndDialogWhenIdle(ScriptedInput& in, RECT* rect = nullptr, bool* logoDrawn = nullptr) {
  in.then([rect, logoDrawn] {
    HWND dialog = GetActiveWindow();
    if (rect) GetWindowRect(dialog, rect);
    if (logoDrawn) {
      // The logo is stretched into the frame control 1006: its middle row holds many colours.
      HWND frame = GetDlgItem(dialog, 1006);
      RECT client{};
      GetClientRect(frame, &client);
      HDC dc = GetDC(frame);
      std::set<COLORREF> colours;
      for (int x = 0; x < client.right; ++x) colours.insert(GetPixel(dc, x, client.bottom / 2));
      ReleaseDC(frame, dc);
      *logoDrawn = colours.size() > 4;
    }
    EndDialog(dialog, 0);
    PostMessage(dialog, WM_NULL, 0, 0);
  });
}

// The size of the dialog as it opens, and whether its painting drew the logo; measured once.
struct Probe {
  RECT rect{};
  bool logoDrawn = false;
};
const Probe& probe() {
  static Probe p = [] {
    Probe found;
    DialogBench bench;
    EndDialogWhenIdle(bench.input(), &found.rect, &found.logoDrawn);
    RunConfigureDialog(ModuleInstance, FALSE);
    return found;
  }();
  return p;
}

void BM_ConfigureDialogOpens(benchmark::State& state) {
  if (!probe().logoDrawn) {
    state.SkipWithError("the dialog did not paint its logo before the queue ran empty");
    return;
  }
  DialogBench bench;
  for (auto _ : state) {
    EndDialogWhenIdle(bench.input());
    auto start = Clock::now();
    RunConfigureDialog(ModuleInstance, FALSE);
    auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    bench.ClearTrace();
  }
}

LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void BM_BareWindowOpens(benchmark::State& state) {
  const RECT r = probe().rect;
  if (r.right <= r.left || r.bottom <= r.top) {
    state.SkipWithError("the dialog's size is unknown");
    return;
  }
  DialogBench bench;
  WNDCLASS wc{};
  wc.lpfnWndProc = BareWindowProc;
  wc.hInstance = ModuleInstance;
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "BareBenchWindow";
  if (!RegisterClass(&wc)) {
    state.SkipWithError("RegisterClass failed");
    return;
  }
  HWND window{};
  for (auto _ : state) {
    bench.input().then([&window] {
      DestroyWindow(window);
      PostQuitMessage(0);
    });
    auto start = Clock::now();
    window =
        CreateWindowEx(0, "BareBenchWindow", "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, r.left,
                       r.top, r.right - r.left, r.bottom - r.top, HWND(), HMENU(), ModuleInstance, nullptr);
    UpdateWindow(window);
    MSG msg;
    while (GetMessage(&msg, HWND(), 0, 0)) DispatchMessage(&msg);
    auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    bench.ClearTrace();
  }
  state.counters["width"] = r.right - r.left;
  state.counters["height"] = r.bottom - r.top;
}

// The machine may be shared: the summary takes the median of several repetitions.
BENCHMARK(BM_ConfigureDialogOpens)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWindowOpens)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return perf_bench::run_with_summary(
      argc, argv, "dialog opening",
      {{"configuration dialog / bare window of its size, open to painted", "BM_ConfigureDialogOpens",
        "BM_BareWindowOpens", "<= 2", [](double r) { return r <= 2.0; }}});
}
