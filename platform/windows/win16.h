#pragma once
// What the saver module needs of Windows 3.1 beyond what <windows.h> still declares, on Windows
// itself: the few names Win32 dropped, and the calls whose Windows 3.1 meaning the Windows host
// supplies (platform/windows/host). platform/api.h includes this right after <windows.h>; only the
// module's own files see it.
//
// The host gives the module the world it was written for: its Windows directory is the saver's
// per-user folder (control.ini, LARK.BMP, ZIVIRUR.DLL and the help live there), "the screen" is what
// the saver covers (every monitor for /s, the preview window for /p), the active window at start is
// the one Windows named on the command line, and WinHelp shows the help in a window of the host.

#include <windows.h>
// (after <windows.h>, which it needs)
#include <mmsystem.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// --- Names Win32 lost ---

// _lopen's access modes.
#ifndef READ
#define READ OF_READ
#define WRITE OF_WRITE
#define READ_WRITE OF_READWRITE
#endif

// The pen-computing extension's registration entry, as GetProcAddress(pen module, "RegisterPenApp")
// gives it. No version of Windows this builds for has the extension: SM_PENWINDOWS answers 0.
#define RPA_DEFAULT 1
typedef void(CALLBACK* REGISTERPENAPPPROC)(UINT flags, BOOL reg);

// Procedure instances: Win32 needs none; the procedure is its own instance, and there is nothing to free.
#undef FreeProcInstance
#define FreeProcInstance(proc) ((void)(proc))

// The module's entry: the host's WinMain (platform/windows/host) sets the scene, then calls it.
#define WinMain LarksavModuleMain
int WINAPI LarksavModuleMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int show);

// --- The calls whose Windows 3.1 meaning the host keeps ---
// Each is the Windows function of that name, seen through the host's scene (HostXxx in
// platform/windows/host/module_calls.cpp says how).

// The message-filter hook of the task's thread. The hook's third argument is the MSG record (Windows
// passes its address in lParam); DefHookProc hands the message on down the chain.
#undef SetWindowsHook
#undef DefHookProc
HHOOK WINAPI HostSetWindowsHook(int kind, HOOKPROC proc);
BOOL WINAPI HostUnhookWindowsHook(int kind, HOOKPROC proc);
LRESULT WINAPI HostDefHookProc(int code, WPARAM wParam, LPMSG message, HHOOK* previousHook);
#define SetWindowsHook HostSetWindowsHook
#define UnhookWindowsHook HostUnhookWindowsHook
#define DefHookProc HostDefHookProc

// Dialog boxes: the module's dialog procedures return BOOL, as Windows 3.1 declared them; the host
// calls them from a Win32 dialog procedure.
#undef DialogBox
INT_PTR WINAPI HostDialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
#define DialogBox HostDialogBox

// Profile files: a bare name is a file of the Windows directory, the saver's folder.
#undef GetPrivateProfileInt
#undef GetPrivateProfileString
#undef WritePrivateProfileString
UINT WINAPI HostGetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
DWORD WINAPI HostGetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                                         DWORD size, LPCSTR file);
BOOL WINAPI HostWritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
#define GetPrivateProfileInt HostGetPrivateProfileInt
#define GetPrivateProfileString HostGetPrivateProfileString
#define WritePrivateProfileString HostWritePrivateProfileString

// Files: a path into C:\WINDOWS (or the real Windows directory) is a path into the saver's folder.
#undef OpenFile
HFILE WINAPI HostLopen(LPCSTR path, int mode);
HFILE WINAPI HostOpenFile(LPCSTR path, LPOFSTRUCT ofs, UINT style);
#define _lopen HostLopen
#define OpenFile HostOpenFile

// Libraries: a bare name is looked up in the saver's folder (its Windows directory), never in the
// current directory.
#undef LoadLibrary
HMODULE WINAPI HostLoadLibrary(LPCSTR name);
#define LoadLibrary HostLoadLibrary

// The screen: the saver's area (the virtual screen for /s, the preview window's client for /p).
int WINAPI HostGetSystemMetrics(int index);
#define GetSystemMetrics HostGetSystemMetrics

// The saver window goes where the host's mode puts it (over every monitor, or into the preview).
#undef CreateWindowEx
HWND WINAPI HostCreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                               int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                               LPVOID param);
#define CreateWindowEx HostCreateWindowEx

// The active window: for /c:HWND the window Windows named, while the process has none of its own.
HWND WINAPI HostGetActiveWindow(void);
#define GetActiveWindow HostGetActiveWindow

// Sound: the real sndPlaySound, silent in the preview.
#undef sndPlaySound
BOOL WINAPI HostSndPlaySound(LPCSTR sound, UINT flags);
#define sndPlaySound HostSndPlaySound

// Help: the host's help window, which reads the help file from the saver's folder.
#undef WinHelp
BOOL WINAPI HostWinHelp(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);
#define WinHelp HostWinHelp
