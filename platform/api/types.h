#pragma once
// Basic Windows 3.1 types: integers of Windows' sizes, the distinct 16-bit handle types, points,
// rectangles, messages and the procedure types that the platform calls back.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#define FAR
#define NEAR
#define PASCAL
#define WINAPI
#define CALLBACK
#define EXPORT

#ifndef NULL
#define NULL 0
#endif

#define TRUE 1
#define FALSE 0

typedef int16_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint16_t UINT;
typedef int32_t LONG;
typedef uint16_t WPARAM;
typedef int32_t LPARAM;
typedef int32_t LRESULT;
typedef int16_t HFILE;  // a DOS file handle; HFILE_ERROR (-1) on failure
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef BYTE* LPBYTE;
typedef WORD ATOM;
// An unsigned integer that holds a handle whole (Win32's name; a handle here is 16 bits).
typedef uintptr_t UINT_PTR;

#define HFILE_ERROR ((HFILE)-1)

#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w)&0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)MAKELONG(lo, hi))

// A 16-bit handle of one kind. Distinct kinds do not convert into one another; 0 (or NULL) is none.
template <class Tag>
struct Handle16 {
  WORD value = 0;
  constexpr Handle16() = default;
  constexpr Handle16(std::nullptr_t) {}
  constexpr explicit Handle16(WORD v) : value(v) {}
  constexpr explicit operator bool() const { return value != 0; }
  // Windows code passes a handle in wParam or compares it with an integer by a cast: (WPARAM)hIcon.
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) constexpr explicit operator T() const {
    return static_cast<T>(value);
  }
  friend constexpr bool operator==(Handle16 a, Handle16 b) { return a.value == b.value; }
  friend constexpr bool operator==(Handle16 a, std::nullptr_t) { return a.value == 0; }
};

struct HgdiobjTag {};
typedef Handle16<HgdiobjTag> HGDIOBJ;

// A GDI object handle: its own kind, and usable wherever any GDI object (HGDIOBJ) is taken.
template <class Tag>
struct GdiHandle16 : Handle16<Tag> {
  using Handle16<Tag>::Handle16;
  constexpr GdiHandle16() = default;
  constexpr GdiHandle16(Handle16<Tag> h) : Handle16<Tag>(h) {}
  // Windows code casts the HGDIOBJ that SelectObject returns back to the kind it knows.
  constexpr explicit GdiHandle16(HGDIOBJ h) : Handle16<Tag>(h.value) {}
  constexpr operator HGDIOBJ() const { return HGDIOBJ(this->value); }
};

#define LARKSAV_HANDLE(name) \
  struct name##Tag {};       \
  typedef Handle16<name##Tag> name
#define LARKSAV_GDI_HANDLE(name) \
  struct name##Tag {};           \
  typedef GdiHandle16<name##Tag> name

LARKSAV_HANDLE(HWND);
LARKSAV_HANDLE(HINSTANCE);
LARKSAV_HANDLE(HGLOBAL);
LARKSAV_HANDLE(HLOCAL);
LARKSAV_HANDLE(HRSRC);
LARKSAV_HANDLE(HICON);
LARKSAV_HANDLE(HCURSOR);
LARKSAV_HANDLE(HMENU);
LARKSAV_HANDLE(HTASK);
LARKSAV_GDI_HANDLE(HDC);
LARKSAV_GDI_HANDLE(HBITMAP);
LARKSAV_GDI_HANDLE(HBRUSH);
LARKSAV_GDI_HANDLE(HPEN);
LARKSAV_GDI_HANDLE(HFONT);
LARKSAV_GDI_HANDLE(HPALETTE);
LARKSAV_GDI_HANDLE(HRGN);

typedef HINSTANCE HMODULE;  // one and the same in Windows 3.1 for the calls used here
typedef HGLOBAL HRESOURCE;  // what LoadResource returns: a global memory handle
typedef DWORD HHOOK;        // the previous hook, as SetWindowsHook returns it

typedef DWORD COLORREF;
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

typedef struct tagPOINT {
  int16_t x;
  int16_t y;
} POINT, *LPPOINT;

typedef struct tagRECT {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
// Message-filter hook: the third argument is the MSG record about to be processed (a far pointer in
// Windows' lParam).
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPMSG lpMsg);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT, DWORD);
// A procedure of unknown signature, as GetProcAddress and MakeProcInstance hand it out. Cast it to its
// real type (reinterpret_cast) before calling.
typedef void(CALLBACK* FARPROC)();

// Resource names: small integers travel in the pointer, as in Windows.
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)((WORD)(i)))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)
