/*
 * Declares the windowing calls, records and constants that the module is built on; nothing here
 * has a body. A window class ties a name to a window procedure, creation makes a window of that
 * class, and the message loop fetches queued messages and dispatches them to the procedure. A
 * modal dialog runs its own loop inside the call that opens it, and that call returns the value
 * given when the dialog is ended. Windows, menus, icons and cursors are passed as distinct 16-bit
 * handles with 0 for none, and message numbers and wParam are 16 bits wide too.
 */
#pragma once
// USER: window classes and windows, messages and the message loop, timers, hooks, focus and
// activation, the pointer, system metrics, dialog boxes and controls, message boxes and help.

#include "platform/api/styles.h"
#include "platform/api/types.h"

// --- Messages ---
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
// wParam holds one of the WA_ values. WM_ACTIVATEAPP and WM_NCACTIVATE use 0 for losing activation
// as well, which lets DLGGETPASSWORD test all three messages with one comparison.
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
// Marks the start of the keyboard range for the filters of GetMessage and PeekMessage. It has the
// same value as WM_KEYDOWN, so one switch cannot have a case for both.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
// With a 16-bit wParam the command id fills wParam alone, so it compares directly with IDOK. For a
// control, lParam carries its handle in the low word and the notification code in the high word:
// an edit's EN_CHANGE arrives with HIWORD(lParam) equal to 0x0300.
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_INITMENU 0x0116
#define WM_CTLCOLOR 0x0019
// The range up to WM_MOUSELAST covers client-area mouse messages. The non-client ones, 0x00A0 to
// 0x00A3, lie outside it and need a filter of their own.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
#define WM_QUERYNEWPALETTE 0x030F
// Messages from here up belong to the window class that receives them. DM_GETDEFID, BM_GETCHECK,
// EM_GETSEL and STM_SETICON are all 0x0400, so the kind of the receiving window decides the
// meaning, and a message sent to the wrong control is taken for another one.
#define WM_USER 0x0400

// WM_ACTIVATE wParam
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// Hit-test codes (WM_NCHITTEST's result; the low word of WM_SETCURSOR's and WM_MOUSEACTIVATE's lParam,
// the wParam of non-client mouse messages)
#define HTERROR (-2)
// Negative codes lose their sign in a message word: LOWORD turns -1 into 65535, which no longer
// equals this constant until it is cast back to int16_t.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTBORDER 18

// WM_MOUSEACTIVATE results
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

// Mouse-message wParam
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// --- System commands (WM_SYSCOMMAND wParam; the low four bits are Windows' own) ---
#define SC_SIZE 0xF000
// The commands lie 0x10 apart to leave the low four bits free. A move begun from the caption can
// arrive as 0xF012, and masking it with 0xFFF0 gives 0xF010 again.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY 0xF150

// --- Virtual keys ---
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// The Alt key.
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
// The keypad digits follow one another, so digit n is VK_NUMPAD0 + n; 9 is 0x69, just below
// VK_MULTIPLY.
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
// '0'..'9' and 'A'..'Z' are their own virtual keys.

// --- Window styles: platform/api/styles.h ---

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L

// --- Class styles ---
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
// Each window keeps a device context of its own, whose settings last from one GetDC to the next.
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

// Filled in by the caller for RegisterClass. The int and pointer members take the host compiler's
// sizes, so the record is not a byte image of the 16-bit one.
typedef struct tagWNDCLASS {
  UINT style;
  // Already receives messages while CreateWindow is running, before the caller has the new
  // window's handle.
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Extra bytes kept for each window, reached through GetWindowWord and GetWindowLong with offsets
  // from 0 up.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // Used to fill the window on WM_ERASEBKGND. With a null brush the window has to paint its own
  // background.
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASS, *LPWNDCLASS;

// The members run in the reverse order of CreateWindowEx's parameters, so height comes before
// width and y before x. A positional initialiser for a 640 by 480 window therefore gives 480
// first.
typedef struct tagCREATESTRUCT {
  void FAR* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int16_t cy;
  int16_t cx;
  int16_t y;
  int16_t x;
  // Signed, unlike the DWORD style that CreateWindow takes. A style with the top bit set reads as
  // negative, so test bits instead of comparing sizes.
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

// BeginPaint fills this in and EndPaint needs the same record back. The hdc is valid only between
// the two calls.
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  // Nonzero when the background still has to be erased by the painting code.
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
} PAINTSTRUCT, *LPPAINTSTRUCT;

// The cast makes this -32768, and it stays so when widened to CreateWindow's int parameters.
// Without the cast it would be passed as the ordinary coordinate 32768.
#define CW_USEDEFAULT ((int16_t)0x8000)

// Must succeed before a window of the class can be created. Returns 0 on failure, which includes a
// name that the same instance has already registered.
ATOM WINAPI RegisterClass(const WNDCLASS FAR* wc);
BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL WINAPI GetClassInfo(HINSTANCE instance, LPCSTR className, LPWNDCLASS wc);
HWND WINAPI CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, void FAR* param);
HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                           void FAR* param);
// Sends WM_DESTROY and then WM_NCDESTROY to the window, and destroys its child windows too, before
// it returns.
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI IsWindowEnabled(HWND window);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);  // returns whether it was disabled before
HWND WINAPI GetParent(HWND window);
HWND WINAPI GetDesktopWindow(void);
LRESULT WINAPI DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Negative indexes name the fields that every window has; offsets from 0 up address the class's
// cbWndExtra bytes.
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
// Has this meaning only for dialog windows, where a dialog procedure stores the result of a
// message it reports as handled. In other windows offset 0 is simply the first of the extra bytes.
#define DWL_MSGRESULT 0
LONG WINAPI GetWindowLong(HWND window, int index);
LONG WINAPI SetWindowLong(HWND window, int index, LONG value);
WORD WINAPI GetWindowWord(HWND window, int index);
// Win32's spelling of the handle words, which reads a handle whole wherever it is wider than a WORD:
// (HINSTANCE)GetWindowLongPtr(window, GWLP_HINSTANCE).
typedef LONG LONG_PTR;
#define GWLP_HINSTANCE GWW_HINSTANCE
#define GWLP_HWNDPARENT GWW_HWNDPARENT
// Returns a 32-bit LONG. The cast to HINSTANCE goes through Handle16's WORD constructor, which
// keeps the low 16 bits, the whole of a handle here.
#define GetWindowLongPtr GetWindowLong
WORD WINAPI SetWindowWord(HWND window, int index, WORD value);

void WINAPI SetWindowText(HWND window, LPCSTR text);
int WINAPI GetWindowText(HWND window, LPSTR buffer, int size);
int WINAPI GetWindowTextLength(HWND window);

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
BOOL WINAPI ShowWindow(HWND window, int command);  // returns whether it was visible before
void WINAPI UpdateWindow(HWND window);
// Gives screen coordinates, with right and bottom just outside the window, so the width is right -
// left. InitPasswordDialog relies on this to centre itself: a 320-wide dialog on a 640-wide screen
// goes to x = 320 - 160 = 160.
void WINAPI GetWindowRect(HWND window, LPRECT rect);
void WINAPI GetClientRect(HWND window, LPRECT rect);
void WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// The cast picks Handle16's WORD constructor. A bare 0 would convert equally well to
// std::nullptr_t and make the call ambiguous. The value equals the null handle, so it means the
// top only as SetWindowPos's insertAfter.
#define HWND_TOP HWND((WORD)0)
#define HWND_BOTTOM HWND(1)
#define HWND_TOPMOST HWND(0xFFFF)
#define HWND_NOTOPMOST HWND(0xFFFE)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void WINAPI ClientToScreen(HWND window, LPPOINT point);
void WINAPI ScreenToClient(HWND window, LPPOINT point);
HWND WINAPI WindowFromPoint(POINT point);

// A null rect stands for the whole client area. Nothing is painted at once: the areas add up until
// a WM_PAINT is delivered.
void WINAPI InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
void WINAPI ValidateRect(HWND window, LPCRECT rect);
// Marks the invalid area as valid. A WM_PAINT handler that neither calls this nor validates the
// area keeps being sent WM_PAINT.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
void WINAPI EndPaint(HWND window, const PAINTSTRUCT FAR* paint);
// Pair each call with ReleaseDC.
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);  // 1 when released

// --- Messages and the message loop ---
BOOL WINAPI GetMessage(LPMSG msg, HWND window, UINT first, UINT last);  // 0 at WM_QUIT
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
// Returns 0 at once when no message is waiting. Unlike GetMessage it returns nonzero for WM_QUIT,
// so a loop built on it has to check for that message itself.
BOOL WINAPI PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT flags);
BOOL WINAPI TranslateMessage(const MSG FAR* msg);
LRESULT WINAPI DispatchMessage(const MSG FAR* msg);
LRESULT WINAPI SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, whereas SendMessage waits for the result.
// InitPasswordDialog posts EM_LIMITTEXT this way, so the limit reaches the edit control only after
// the dialog starts fetching messages.
BOOL WINAPI PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
UINT WINAPI RegisterWindowMessage(LPCSTR name);  // 0xC000..0xFFFF, 0 on failure
DWORD WINAPI GetMessagePos(void);
LONG WINAPI GetMessageTime(void);
BOOL WINAPI InSendMessage(void);

// --- Timers ---
UINT WINAPI SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC proc);  // 0 on failure
BOOL WINAPI KillTimer(HWND window, UINT id);

// --- Hooks ---
#define WH_MSGFILTER (-1)
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_MOVE 3
#define MSGF_SIZE 4
#define MSGF_SCROLLBAR 5
#define MSGF_NEXTWINDOW 6
HHOOK WINAPI SetWindowsHook(int kind, HOOKPROC proc);  // returns the previous hook
BOOL WINAPI UnhookWindowsHook(int kind, HOOKPROC proc);
// Takes the address of the variable holding what SetWindowsHook returned, so that variable has to
// live as long as the hook is installed.
LRESULT WINAPI DefHookProc(int code, WPARAM wParam, LPMSG lpMsg, HHOOK FAR* previousHook);

// --- Focus, activation, input state ---
HWND WINAPI SetFocus(HWND window);  // returns the window that had the focus
HWND WINAPI GetFocus(void);
HWND WINAPI SetActiveWindow(HWND window);
HWND WINAPI GetActiveWindow(void);
BOOL WINAPI SetForegroundWindow(HWND window);
HWND WINAPI SetCapture(HWND window);
void WINAPI ReleaseCapture(void);
HWND WINAPI GetCapture(void);
// Gives the state as of the last message fetched from the queue, while GetAsyncKeyState gives it
// at the moment of the call.
int WINAPI GetKeyState(int virtualKey);       // high bit: down; low bit: toggled
int WINAPI GetAsyncKeyState(int virtualKey);  // high bit: down now

// --- The pointer ---
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI SetCursor(HCURSOR cursor);  // returns the previous cursor; null hides the pointer
HCURSOR WINAPI GetCursor(void);
void WINAPI GetCursorPos(LPPOINT point);
void WINAPI SetCursorPos(int x, int y);  // kept within the screen
// Changes a display count instead of setting a state, so each hiding call needs a matching showing
// call.
int WINAPI ShowCursor(BOOL show);

// --- Icons ---
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
// A null instance selects the system's own icons, as both password dialogs do. The IDC_ cursor
// names use the same numbers, so the loading function decides which kind is meant.
HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL WINAPI DestroyIcon(HICON icon);

// --- System metrics ---
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_PENWINDOWS 41
int WINAPI GetSystemMetrics(int index);
UINT WINAPI GetDoubleClickTime(void);
// The low word is the base width and the high word the base height. A dialog unit is a quarter of
// the width and an eighth of the height: with 8 and 16, the point (40, 40) becomes (80, 80)
// pixels.
DWORD WINAPI GetDialogBaseUnits(void);

// The pen-computing extension's registration entry, as GetProcAddress(pen module, "RegisterPenApp")
// gives it.
#define RPA_DEFAULT 1
typedef void(CALLBACK* REGISTERPENAPPPROC)(UINT flags, BOOL reg);

// --- System menu ---
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
// With revert 0 it returns the window's own copy of the menu, so greying SC_CLOSE there leaves
// other windows alone.
HMENU WINAPI GetSystemMenu(HWND window, BOOL revert);
BOOL WINAPI EnableMenuItem(HMENU menu, UINT id, UINT flags);  // previous state, -1 if no item
UINT WINAPI GetMenuState(HMENU menu, UINT id, UINT flags);

// --- Dialog boxes ---

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// IDOK to IDNO, the command ids of a dialog's buttons: platform/api/styles.h (scripts use them too).

int WINAPI DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
// initParam arrives as the lParam of WM_INITDIALOG.
int WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                          LPARAM initParam);
// Only marks the dialog as ending: the dialog procedure runs on to its return, and then DialogBox
// returns result. CheckSaverPassword accepts 1 alone, so a dialog that could not be created does
// not count as a right password.
void WINAPI EndDialog(HWND dialog, int result);
BOOL WINAPI IsDialogMessage(HWND dialog, LPMSG msg);
HWND WINAPI GetDlgItem(HWND dialog, int id);
int WINAPI GetDlgCtrlID(HWND control);
void WINAPI SetDlgItemText(HWND dialog, int id, LPCSTR text);
// size includes the terminating zero and longer text is cut: a 21-byte buffer holds 20 characters,
// the limit set on the password edit.
int WINAPI GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
void WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// A result of 0 may be a typed 0 or a failed conversion; translated tells them apart. A negative
// number comes back in an unsigned 16-bit value, -5 as 65531.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL FAR* translated, BOOL isSigned);
LRESULT WINAPI SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
void WINAPI MapDialogRect(HWND dialog, LPRECT rect);
LRESULT WINAPI DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// --- Controls ---
// Button styles
// Button messages and notifications
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0
#define BST_UNCHECKED 0
#define BST_CHECKED 1
// Edit styles, messages, notifications
#define EM_GETSEL (WM_USER + 0)
// The start goes in the low word of lParam and the end in the high word; MAKELPARAM(0, -1) selects
// the whole text.
#define EM_SETSEL (WM_USER + 1)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_SETPASSWORDCHAR (WM_USER + 28)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
// Sent before the changed text is drawn, while EN_CHANGE follows the drawing.
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
// Static styles and messages
#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)
// WM_GETDLGCODE results
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// The same bit as DLGC_WANTALLKEYS, under a second name.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// --- Message boxes ---
#define MB_OK 0x0000
// Buttons, icon, default button and modality occupy separate hex digits and are combined with OR:
// MB_YESNO, MB_ICONQUESTION and MB_DEFBUTTON2 give 0x0124.
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
void WINAPI MessageBeep(UINT type);

// --- Help ---
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
BOOL WINAPI WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data);
