// Temporary: every GDI entry point exists and fails, so that the platform links while the layer is built.
#include "platform/api.h"
#include "platform/gdi/surface_dc.h"

HPALETTE WINAPI CreatePalette(const LOGPALETTE FAR*) { return HPALETTE(); }
// Reports zero entries copied and leaves the caller's buffer untouched.
UINT WINAPI GetPaletteEntries(HPALETTE, UINT, UINT, LPPALETTEENTRY) { return 0; }
HPALETTE WINAPI SelectPalette(HDC, HPALETTE, BOOL) { return HPALETTE(); }
UINT WINAPI RealizePalette(HDC) { return 0; }
HFONT WINAPI CreateFontIndirect(const LOGFONT FAR*) { return HFONT(); }
// The structure is not written, so its contents mean nothing unless the caller checks the result.
BOOL WINAPI GetTextMetrics(HDC, LPTEXTMETRIC) { return FALSE; }
// The result packs height in the high word and width in the low word, so 0 is an empty extent in
// both directions.
DWORD WINAPI GetTextExtent(HDC, LPCSTR, int) { return 0; }
BOOL WINAPI TextOut(HDC, int, int, LPCSTR, int) { return FALSE; }
int WINAPI DrawText(HDC, LPCSTR, int, LPRECT, UINT) { return 0; }
// 0 is also RGB(0, 0, 0), so the value returned cannot be told from a previous colour of black.
COLORREF WINAPI SetTextColor(HDC, COLORREF) { return 0; }
COLORREF WINAPI SetBkColor(HDC, COLORREF) { return 0; }
int WINAPI SetBkMode(HDC, int) { return 0; }
HGDIOBJ WINAPI GetStockObject(int) { return HGDIOBJ(); }
HBRUSH WINAPI CreateSolidBrush(COLORREF) { return HBRUSH(); }
HPEN WINAPI CreatePen(int, int, COLORREF) { return HPEN(); }
BOOL WINAPI DeleteObject(HGDIOBJ) { return FALSE; }
int WINAPI GetObject(HGDIOBJ, int, void FAR*) { return 0; }
HGDIOBJ WINAPI SelectObject(HDC, HGDIOBJ) { return HGDIOBJ(); }
HDC WINAPI CreateCompatibleDC(HDC) { return HDC(); }
BOOL WINAPI DeleteDC(HDC) { return FALSE; }
// Saved levels count from 1, which leaves 0 free to mean failure.
int WINAPI SaveDC(HDC) { return 0; }
BOOL WINAPI RestoreDC(HDC, int) { return FALSE; }
int WINAPI GetDeviceCaps(HDC, int) { return 0; }
HBITMAP WINAPI CreateBitmap(int, int, UINT, UINT, const void FAR*) { return HBITMAP(); }
HBITMAP WINAPI CreateCompatibleBitmap(HDC, int, int) { return HBITMAP(); }
HBITMAP WINAPI CreateDIBitmap(HDC, const BITMAPINFOHEADER FAR*, DWORD, const void FAR*, const BITMAPINFO FAR*,
                              UINT) { return HBITMAP(); }
int WINAPI SetDIBits(HDC, HBITMAP, UINT, UINT, const void FAR*, const BITMAPINFO FAR*, UINT) { return 0; }
HBITMAP WINAPI LoadBitmap(HINSTANCE, LPCSTR) { return HBITMAP(); }
BOOL WINAPI BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD) { return FALSE; }
BOOL WINAPI StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) { return FALSE; }
BOOL WINAPI PatBlt(HDC, int, int, int, int, DWORD) { return FALSE; }
int WINAPI SetStretchBltMode(HDC, int) { return 0; }
int WINAPI FillRect(HDC, LPCRECT, HBRUSH) { return 0; }
int WINAPI FrameRect(HDC, LPCRECT, HBRUSH) { return 0; }
BOOL WINAPI Rectangle(HDC, int, int, int, int) { return FALSE; }
DWORD WINAPI MoveTo(HDC, int, int) { return 0; }
BOOL WINAPI LineTo(HDC, int, int) { return FALSE; }
COLORREF WINAPI SetPixel(HDC, int, int, COLORREF) { return 0xFFFFFFFF; }
// 0xFFFFFFFF and not 0, because 0 would read as a black pixel. ColorDc::at() in the test support
// passes this value through without swapping its channels.
COLORREF WINAPI GetPixel(HDC, int, int) { return 0xFFFFFFFF; }
void WINAPI DrawFocusRect(HDC, LPCRECT) {}
BOOL WINAPI IntersectClipRect(HDC, int, int, int, int) { return FALSE; }
// Ignores a null pointer. Coordinates are narrowed to the 16-bit fields of RECT, so values outside
// -32768..32767 do not survive: 40000 is stored as -25536.
void WINAPI SetRect(LPRECT r, int left, int top, int right, int bottom) {
  if (r) *r = RECT{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}
// An all-zero rectangle is one that IsRectEmpty reports as empty.
void WINAPI SetRectEmpty(LPRECT r) { if (r) *r = RECT{}; }
// A null pointer counts as empty and is tested first, before any field is read. Right and bottom
// are exclusive, so left 5 and right 5 holds no column, and an inverted rectangle is empty too.
BOOL WINAPI IsRectEmpty(LPCRECT r) { return !r || r->right <= r->left || r->bottom <= r->top; }
void WINAPI OffsetRect(LPRECT, int, int) {}
void WINAPI InflateRect(LPRECT, int, int) {}
BOOL WINAPI IntersectRect(LPRECT, LPCRECT, LPCRECT) { return FALSE; }
BOOL WINAPI UnionRect(LPRECT, LPCRECT, LPCRECT) { return FALSE; }
BOOL WINAPI PtInRect(LPCRECT, POINT) { return FALSE; }
HICON WINAPI LoadIcon(HINSTANCE, LPCSTR) { return HICON(); }
BOOL WINAPI DrawIcon(HDC, int, int, HICON) { return FALSE; }
BOOL WINAPI DestroyIcon(HICON) { return FALSE; }

namespace platform::gdi {
// The surface pointer is not kept, so no lifetime is tied to the handle returned, and
// release_surface_dc has nothing to free.
HDC create_surface_dc(Surface*, Point, Rect) { return HDC(); }
void retarget_surface_dc(HDC, Surface*, Point, Rect) {}
void release_surface_dc(HDC) {}
// False for whatever handle is passed, which agrees with create_surface_dc handing out only
// default handles.
bool is_surface_dc(HDC) { return false; }
Surface* bitmap_surface(HBITMAP) { return nullptr; }
}  // namespace platform::gdi
