#pragma once
// The Windows 3.1 interface that the saver module is written against: types, constants, messages and
// functions, with their Windows 3.1 meaning. This is the only platform header the module includes.
//
// Sizes are those of 16-bit Windows: UINT, WPARAM and message numbers are 16-bit, LPARAM and LRESULT
// 32-bit. Handles are distinct 16-bit types, so an HDC cannot be passed where an HWND is wanted; 0 is
// none. A stale or wrong handle makes a call fail, never crash.
//
// One departure from Windows is forced by the flat 64-bit address space: a pointer does not fit into a
// 32-bit LPARAM. Where Windows passes a far pointer in lParam (the message-filter hook's MSG record),
// the declaration here takes a typed pointer instead; messages whose lParam would carry a pointer to
// the module are not sent with one (WM_CREATE's lParam is 0).
//
// On Windows the platform is Windows itself: <windows.h>, and platform/windows/win16.h for the names
// Win32 lost and the calls whose Windows 3.1 meaning the Windows host supplies.

#if defined(_WIN32)
#include "platform/windows/win16.h"
#else
#include "platform/api/gdi.h"
#include "platform/api/kernel.h"
#include "platform/api/mmsystem.h"
#include "platform/api/types.h"
#include "platform/api/user.h"
#endif
