// Placeholder entry points of the window manager so that the platform links; replaced file by file.
#include "platform/api.h"
#include "platform/user/user_internal.h"

// Answers the window, message, timer, hook, focus, cursor and menu calls with constants: zero, or
// a value-initialised handle. No function here reads its arguments, keeps state or calls another,
// so the order of calls makes no difference and nothing set by one can be read back through
// another. Structures passed by pointer are left as the caller had them, so their contents mean
// nothing after a call. A program may hold only one definition of each of these functions, so a
// line here has to go once another linked source file defines the same function.
ATOM WINAPI RegisterClass(const WNDCLASS FAR* wc) { return 0; }
BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance) { return 0; }
BOOL WINAPI GetClassInfo(HINSTANCE instance, LPCSTR className, LPWNDCLASS wc) { return 0; }
// The empty handle is CreateWindow's failure result; no window procedure runs, so a caller sees no
// WM_CREATE.
HWND WINAPI CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void FAR* param) { return HWND(); }
HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void FAR* param) { return HWND(); }
BOOL WINAPI DestroyWindow(HWND window) { return 0; }
BOOL WINAPI IsWindow(HWND window) { return 0; }
BOOL WINAPI IsWindowVisible(HWND window) { return 0; }
BOOL WINAPI IsWindowEnabled(HWND window) { return 0; }
BOOL WINAPI EnableWindow(HWND window, BOOL enable) { return 0; }
HWND WINAPI GetParent(HWND window) { return HWND(); }
HWND WINAPI GetDesktopWindow(void) { return HWND(); }
// Zero goes back for every message, including those where it means refusal, such as WM_NCCREATE
// and WM_NCACTIVATE.
LRESULT WINAPI DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { return 0; }
LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) { return 0; }
LONG WINAPI GetWindowLong(HWND window, int index) { return 0; }
LONG WINAPI SetWindowLong(HWND window, int index, LONG value) { return 0; }
WORD WINAPI GetWindowWord(HWND window, int index) { return 0; }
WORD WINAPI SetWindowWord(HWND window, int index, WORD value) { return 0; }
BOOL WINAPI ShowWindow(HWND window, int command) { return 0; }
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) { return 0; }
HWND WINAPI WindowFromPoint(POINT point) { return HWND(); }
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) { return HDC(); }
HDC WINAPI GetDC(HWND window) { return HDC(); }
// Zero is what GetMessage gives for WM_QUIT, so a standard `while (GetMessage(...))` loop ends on
// its first pass instead of blocking.
BOOL WINAPI GetMessage(LPMSG msg, HWND window, UINT first, UINT last) { return 0; }
// Zero means no message is waiting; a loop that polls until one arrives would spin.
BOOL WINAPI PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT flags) { return 0; }
BOOL WINAPI TranslateMessage(const MSG FAR* msg) { return 0; }
LRESULT WINAPI DispatchMessage(const MSG FAR* msg) { return 0; }
LRESULT WINAPI SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { return 0; }
BOOL WINAPI PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { return 0; }
UINT WINAPI RegisterWindowMessage(LPCSTR name) { return 0; }
// Unpacked as a point, zero is x 0, y 0.
DWORD WINAPI GetMessagePos(void) { return 0; }
LONG WINAPI GetMessageTime(void) { return 0; }
BOOL WINAPI InSendMessage(void) { return 0; }
// Zero is SetTimer's failure value, so there is no timer id to pass to KillTimer.
UINT WINAPI SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC proc) { return 0; }
BOOL WINAPI KillTimer(HWND window, UINT id) { return 0; }
HHOOK WINAPI SetWindowsHook(int kind, HOOKPROC proc) { return 0; }
BOOL WINAPI UnhookWindowsHook(int kind, HOOKPROC proc) { return 0; }
LRESULT WINAPI DefHookProc(int code, WPARAM wParam, LPMSG lpMsg, HHOOK FAR* previousHook) { return 0; }
HWND WINAPI SetFocus(HWND window) { return HWND(); }
HWND WINAPI GetFocus(void) { return HWND(); }
HWND WINAPI SetActiveWindow(HWND window) { return HWND(); }
HWND WINAPI GetActiveWindow(void) { return HWND(); }
BOOL WINAPI SetForegroundWindow(HWND window) { return 0; }
HWND WINAPI SetCapture(HWND window) { return HWND(); }
HWND WINAPI GetCapture(void) { return HWND(); }
HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name) { return HCURSOR(); }
HCURSOR WINAPI SetCursor(HCURSOR cursor) { return HCURSOR(); }
HCURSOR WINAPI GetCursor(void) { return HCURSOR(); }
UINT WINAPI GetDoubleClickTime(void) { return 0; }
HMENU WINAPI GetSystemMenu(HWND window, BOOL revert) { return HMENU(); }
BOOL WINAPI EnableMenuItem(HMENU menu, UINT id, UINT flags) { return 0; }
// Zero reads as an enabled, unchecked item; a nonexistent item would be reported as all bits set.
UINT WINAPI GetMenuState(HMENU menu, UINT id, UINT flags) { return 0; }

namespace platform::user {
bool call_msgfilter_hook(int, MSG*) { return false; }
// Adds no border or caption and ignores both DWORDs: a 320 by 200 client area gives a 320 by 200
// window.
Rect window_rect_for_client(const Rect& client, DWORD, DWORD) { return client; }
}  // namespace platform::user
