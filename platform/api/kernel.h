#pragma once
// KERNEL: task start-up, global and local memory, files, private profile files, string resources and
// strings, resources and libraries, procedure instances and the error mode.

#include "platform/api/types.h"

// --- The task's entry: the module defines it, the platform's host calls it. ---
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow);

// --- Global memory ---
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
void FAR* WINAPI GlobalLock(HGLOBAL mem);
BOOL WINAPI GlobalUnlock(HGLOBAL mem);
HGLOBAL WINAPI GlobalFree(HGLOBAL mem);  // 0 on success, the handle on failure
DWORD WINAPI GlobalSize(HGLOBAL mem);
UINT WINAPI GlobalFlags(HGLOBAL mem);  // low byte: lock count

// --- Local memory ---
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

HLOCAL WINAPI LocalAlloc(UINT flags, UINT bytes);
HLOCAL WINAPI LocalFree(HLOCAL mem);  // 0 on success
void NEAR* WINAPI LocalLock(HLOCAL mem);
BOOL WINAPI LocalUnlock(HLOCAL mem);

// --- Files ---
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_EXIST 0x4000
#define READ 0
#define WRITE 1
#define READ_WRITE 2
#define OFS_MAXPATHNAME 128

typedef struct tagOFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  UINT nErrCode;
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *LPOFSTRUCT;

HFILE WINAPI _lopen(LPCSTR path, int mode);
HFILE WINAPI OpenFile(LPCSTR path, LPOFSTRUCT ofs, UINT style);
UINT WINAPI _lread(HFILE file, void FAR* buffer, UINT bytes);  // bytes read; (UINT)-1 on error
UINT WINAPI _lwrite(HFILE file, const void FAR* buffer, UINT bytes);
LONG WINAPI _llseek(HFILE file, LONG offset, int origin);  // new position; -1 on error
HFILE WINAPI _lclose(HFILE file);                          // 0 on success, HFILE_ERROR on error

// --- Private profile files (control.ini) ---
UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
int WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                                   LPCSTR file);
BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// --- Strings (Windows ANSI character set, code page 1252) ---
int WINAPI lstrlen(LPCSTR text);
int WINAPI lstrcmpi(LPCSTR a, LPCSTR b);
int WINAPI lstrcmp(LPCSTR a, LPCSTR b);
LPSTR WINAPI lstrcpy(LPSTR dest, LPCSTR src);
LPSTR WINAPI AnsiUpper(LPSTR text);  // in place; a single character in the low word when the high word is 0
// Formats as Windows' wsprintf does (%d %u %i %x %X %c %s %ls %lu %ld %li %lx, flags, width,
// precision), writing at most 1024 bytes including the terminating zero. Returns the length.
int wsprintf(LPSTR buffer, LPCSTR format, ...);
int WINAPI wvsprintf(LPSTR buffer, LPCSTR format, va_list args);

// --- Resources and libraries ---
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

HRSRC WINAPI FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
HGLOBAL WINAPI LoadResource(HINSTANCE instance, HRSRC resource);
void FAR* WINAPI LockResource(HGLOBAL resource);
BOOL WINAPI FreeResource(HGLOBAL resource);
DWORD WINAPI SizeofResource(HINSTANCE instance, HRSRC resource);
int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// Returns the module's instance, or an error code of 32 or less: 2 file not found, 11 not a valid
// module (truncated or corrupted), 8 out of memory.
HINSTANCE WINAPI LoadLibrary(LPCSTR name);
void WINAPI FreeLibrary(HINSTANCE library);
FARPROC WINAPI GetProcAddress(HINSTANCE module, LPCSTR name);  // name or MAKEINTRESOURCE(ordinal)
FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE instance);
void WINAPI FreeProcInstance(FARPROC proc);
int WINAPI GetModuleFileName(HINSTANCE module, LPSTR buffer, int size);

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000
UINT WINAPI SetErrorMode(UINT mode);  // returns the previous mode

DWORD WINAPI GetTickCount(void);
UINT WINAPI GetWindowsDirectory(LPSTR buffer, UINT size);
