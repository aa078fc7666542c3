#pragma once
// Turning a DIB file into what the saver draws with: a device bitmap made for the saver window's
// display context and the picture's palette. Every failure is reported in one message box (or to
// the sink a tool sets) and leaves nothing allocated.

#include "platform/api.h"

// 1 on success: *bitmapOut (null when the pixel data did not fit in memory) and *paletteOut belong to
// the caller. 0 on failure, with the message shown and both left as they were.
BOOL LoadImageFile(LPCSTR path, HBITMAP* bitmapOut, HPALETTE* paletteOut);
// The device bitmap of a full block, under the wait cursor; `palette` (may be 0) stays selected in dc.
HBITMAP MakeDeviceBitmap(HDC dc, HGLOBAL block, HPALETTE palette);
// Formats the text (wvsprintf) and shows it in a warning box without owner or caption; gives 0.
int ShowErrorBox(LPCSTR format, ...);
// Frees the blocks the first two references name and deletes the third's palette; absent references
// and null handles are skipped. The variables themselves are not cleared.
void ReleaseImageHandles(HGLOBAL* block1, HGLOBAL* block2, HPALETTE* object);

// Where ShowErrorBox's text goes instead of a message box (a tool printing it); null: the box.
typedef void (*ErrorTextSink)(LPCSTR text);
void SetErrorTextSink(ErrorTextSink sink);
