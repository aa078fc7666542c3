/*
 * Declares the drawing calls and the memory layouts they read. Picture data typically goes from a
 * DIB through CreateDIBitmap into a device bitmap, is selected into a memory DC from
 * CreateCompatibleDC, and reaches its target by BitBlt or StretchBlt. The DC is the state these
 * calls share: it holds the selected objects, text colours, modes and clip region. SelectObject
 * hands back the object it replaces, which the caller keeps in order to restore it before deleting
 * its own.
 */
#pragma once
// GDI: device contexts, bitmaps and DIBs, palettes, brushes, pens, fonts and text, blits.

#include "platform/api/types.h"

// --- DIB structures (little-endian, packed as in the file format) ---
#pragma pack(push, 1)
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER;

typedef struct tagBITMAPCOREHEADER {
  // The size comes first in both header kinds, so a reader can tell them apart by it: 12 here, 40
  // for BITMAPINFOHEADER.
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
} BITMAPCOREHEADER;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  // May be 0 for BI_RGB, where the size follows from the dimensions. Rows are padded to 4 bytes,
  // so 5 by 3 pixels at 8 bits take 8 * 3 = 24 bytes.
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // 0 means the full table for the bit depth, such as 256 entries at 8 bits.
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagRGBQUAD {
  // Blue comes first, while PALETTEENTRY starts with red, so colours must be copied field by field
  // between the two.
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagRGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
} RGBTRIPLE;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Stands for a table of variable length, which sizeof does not cover: with 16 colours the whole
  // takes 40 + 16 * 4 = 104 bytes.
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;
#pragma pack(pop)

// This size depends on the packing: with natural alignment bfSize would move to offset 4 and the
// header would grow to 16 bytes.
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(sizeof(BITMAPINFOHEADER) == 40);

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L

#define CBM_INIT 0x04L
#define DIB_RGB_COLORS 0
// The colour table then holds 16-bit indices into the DC's selected palette instead of RGBQUADs.
#define DIB_PAL_COLORS 1

typedef struct tagBITMAP {
  int16_t bmType;
  int16_t bmWidth;
  int16_t bmHeight;
  int16_t bmWidthBytes;
  BYTE bmPlanes;
  BYTE bmBitsPixel;
  // A native pointer, so the record is larger than the 14 bytes of 16-bit Windows; pass
  // sizeof(BITMAP) to GetObject, not a fixed number.
  void FAR* bmBits;
} BITMAP, *LPBITMAP;

// --- Palettes ---
typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  // The first of palNumEntries entries; a 256-colour palette needs 4 + 256 * 4 = 1028 bytes.
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE;

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

HPALETTE WINAPI CreatePalette(const LOGPALETTE FAR* description);
UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT first, UINT count, LPPALETTEENTRY entries);
HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL background);  // previous, or 0
// Works on the palette selected into the DC, so SelectPalette has to come first.
UINT WINAPI RealizePalette(HDC dc);  // entries mapped into the system palette: 0 on a colour device

// --- Fonts ---
#define LF_FACESIZE 32
typedef struct tagLOGFONT {
  // A negative value asks for a character height, a positive one for a cell height that includes
  // internal leading.
  int16_t lfHeight;
  int16_t lfWidth;
  int16_t lfEscapement;
  int16_t lfOrientation;
  int16_t lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
} LOGFONT, *LPLOGFONT;

#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_PITCH 0
#define VARIABLE_PITCH 2
#define FF_SWISS 0x20

typedef struct tagTEXTMETRIC {
  int16_t tmHeight;
  int16_t tmAscent;
  int16_t tmDescent;
  int16_t tmInternalLeading;
  int16_t tmExternalLeading;
  int16_t tmAveCharWidth;
  int16_t tmMaxCharWidth;
  int16_t tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  int16_t tmOverhang;
  int16_t tmDigitizedAspectX;
  int16_t tmDigitizedAspectY;
} TEXTMETRIC, *LPTEXTMETRIC;

HFONT WINAPI CreateFontIndirect(const LOGFONT FAR* description);
BOOL WINAPI GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);
// A text 80 wide and 16 high gives 0x00100050.
DWORD WINAPI GetTextExtent(HDC dc, LPCSTR text, int count);  // LOWORD width, HIWORD height
BOOL WINAPI TextOut(HDC dc, int x, int y, LPCSTR text, int count);
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
// Measures only: the rectangle is adjusted to the text and nothing is drawn.
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
int WINAPI DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);  // text height
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
#define TRANSPARENT 1
#define OPAQUE 2
int WINAPI SetBkMode(HDC dc, int mode);

// --- Stock objects, brushes, pens ---
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15
HGDIOBJ WINAPI GetStockObject(int index);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
#define PS_SOLID 0
#define PS_DOT 2
#define PS_NULL 5
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
BOOL WINAPI DeleteObject(HGDIOBJ object);  // a selected object is first taken out of its DCs
int WINAPI GetObject(HGDIOBJ object, int size, void FAR* buffer);  // bytes copied, 0 on failure
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);               // previous object, 0 on failure

// --- Device contexts ---
HDC WINAPI CreateCompatibleDC(HDC dc);  // null dc: compatible with the screen
BOOL WINAPI DeleteDC(HDC dc);
int WINAPI SaveDC(HDC dc);
BOOL WINAPI RestoreDC(HDC dc, int saved);
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define SIZEPALETTE 104
// A bit to test in the RASTERCAPS value, not an index for GetDeviceCaps.
#define RC_PALETTE 0x0100
int WINAPI GetDeviceCaps(HDC dc, int index);

// --- Bitmaps ---
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void FAR* bits);
// Pass a screen or window DC for a colour bitmap: a new memory DC holds a monochrome one, and the
// result would be monochrome too.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
// Converts a DIB (1, 4, 8, 24-bit; BI_RGB, BI_RLE4, BI_RLE8) into a device bitmap. The pixel data is
// read as far as the header's biSizeImage (or the computed size when 0) reaches, never further.
HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER FAR* header, DWORD init, const void FAR* bits,
                              const BITMAPINFO FAR* info, UINT usage);
int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void FAR* bits,
                     const BITMAPINFO FAR* info, UINT usage);
HBITMAP WINAPI LoadBitmap(HINSTANCE instance, LPCSTR name);

// Raster operations
#define SRCCOPY 0x00CC0020L
#define SRCPAINT 0x00EE0086L
// The third byte is the truth table over source 0xCC and destination 0xAA: ANDed they give 0x88,
// ORed 0xEE as in SRCPAINT.
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define SRCERASE 0x00440328L
#define NOTSRCCOPY 0x00330008L
#define NOTSRCERASE 0x001100A6L
#define MERGECOPY 0x00C000CAL
#define MERGEPAINT 0x00BB0226L
#define PATCOPY 0x00F00021L
#define PATPAINT 0x00FB0A09L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                       DWORD rop);
// Has no source DC, so only operations without a source fit, such as PATCOPY, PATINVERT,
// DSTINVERT, BLACKNESS and WHITENESS.
BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
int WINAPI SetStretchBltMode(HDC dc, int mode);

// --- Drawing ---
int WINAPI FillRect(HDC dc, LPCRECT rect, HBRUSH brush);  // paints nothing for empty rectangles
int WINAPI FrameRect(HDC dc, LPCRECT rect, HBRUSH brush);
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
DWORD WINAPI MoveTo(HDC dc, int x, int y);
// Draws from the current position, which MoveTo sets, up to but not including the end point, then
// makes that point current.
BOOL WINAPI LineTo(HDC dc, int x, int y);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
// Drawn by XOR, so a second call with the same rectangle removes it.
void WINAPI DrawFocusRect(HDC dc, LPCRECT rect);
// Can only shrink the clip region; bracket it with SaveDC and RestoreDC to get the wider one back.
BOOL WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

// --- Rectangle helpers (USER in Windows, kept with drawing here) ---
void WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
void WINAPI SetRectEmpty(LPRECT rect);
BOOL WINAPI IsRectEmpty(LPCRECT rect);
// RECT fields are 16-bit, so the moved coordinates must stay within -32768 to 32767.
void WINAPI OffsetRect(LPRECT rect, int dx, int dy);
void WINAPI InflateRect(LPRECT rect, int dx, int dy);
BOOL WINAPI IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b);
BOOL WINAPI UnionRect(LPRECT dest, LPCRECT a, LPCRECT b);
// Left and top edges count as inside, right and bottom do not: (0, 0, 10, 10) contains (9, 9) but
// not (10, 10).
BOOL WINAPI PtInRect(LPCRECT rect, POINT point);
