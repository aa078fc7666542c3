// Placeholders for the kernel functions not yet built; each fails as Windows reports failure.
#include "platform/api.h"

// Answers as if the key were absent; a negative default comes back as its unsigned equivalent.
UINT WINAPI GetPrivateProfileInt(LPCSTR, LPCSTR, int defaultValue, LPCSTR) { return static_cast<UINT>(defaultValue); }
int WINAPI GetPrivateProfileString(LPCSTR, LPCSTR, LPCSTR, LPSTR buffer, int size, LPCSTR) {
  // The terminator is written only when there is room for it, so callers find an empty text; the
  // default text is not copied.
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}
BOOL WINAPI WritePrivateProfileString(LPCSTR, LPCSTR, LPCSTR, LPCSTR) { return FALSE; }
HFILE WINAPI _lopen(LPCSTR, int) { return HFILE_ERROR; }
HFILE WINAPI OpenFile(LPCSTR, LPOFSTRUCT, UINT) { return HFILE_ERROR; }
// The error value is -1 as a UINT, the largest unsigned value, so a caller has to test for it
// before using the result as a byte count.
UINT WINAPI _lread(HFILE, void FAR*, UINT) { return static_cast<UINT>(-1); }
UINT WINAPI _lwrite(HFILE, const void FAR*, UINT) { return static_cast<UINT>(-1); }
LONG WINAPI _llseek(HFILE, LONG, int) { return -1; }
HFILE WINAPI _lclose(HFILE) { return HFILE_ERROR; }
UINT WINAPI GetWindowsDirectory(LPSTR buffer, UINT size) {
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}
HGLOBAL WINAPI GlobalAlloc(UINT, DWORD) { return HGLOBAL(); }
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL, DWORD, UINT) { return HGLOBAL(); }
void FAR* WINAPI GlobalLock(HGLOBAL) { return nullptr; }
BOOL WINAPI GlobalUnlock(HGLOBAL) { return FALSE; }
// Handing the handle back means it was not freed; success would be a null handle.
HGLOBAL WINAPI GlobalFree(HGLOBAL mem) { return mem; }
DWORD WINAPI GlobalSize(HGLOBAL) { return 0; }
UINT WINAPI GlobalFlags(HGLOBAL) { return 0; }
HLOCAL WINAPI LocalAlloc(UINT, UINT) { return HLOCAL(); }
HLOCAL WINAPI LocalFree(HLOCAL mem) { return mem; }
void NEAR* WINAPI LocalLock(HLOCAL) { return nullptr; }
BOOL WINAPI LocalUnlock(HLOCAL) { return FALSE; }
int WINAPI lstrlen(LPCSTR) { return 0; }
// Any two texts compare equal here, whatever they hold.
int WINAPI lstrcmpi(LPCSTR, LPCSTR) { return 0; }
int WINAPI lstrcmp(LPCSTR, LPCSTR) { return 0; }
// Nothing is copied: the destination keeps its earlier contents.
LPSTR WINAPI lstrcpy(LPSTR dest, LPCSTR) { return dest; }
LPSTR WINAPI AnsiUpper(LPSTR text) { return text; }
int wsprintf(LPSTR buffer, LPCSTR, ...) {
  if (buffer) buffer[0] = 0;
  return 0;
}
int WINAPI wvsprintf(LPSTR buffer, LPCSTR, va_list) {
  if (buffer) buffer[0] = 0;
  return 0;
}
// The procedure serves as its own instance, so FreeProcInstance has nothing to release.
FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
void WINAPI FreeProcInstance(FARPROC) {}
UINT WINAPI SetErrorMode(UINT) { return 0; }
// Time stands still: the difference between two readings is 0.
DWORD WINAPI GetTickCount(void) { return 0; }
