/*
 * Turns a DIB file into a device bitmap and a palette in two passes over the file. LoadImageFile
 * first reads just the headers and colour table, from which the palette is built, then reads the
 * whole file again for the pixels, which MakeDeviceBitmap converts for the window's DC. Failures
 * go through ShowErrorBox, then ReleaseImageHandles frees whatever exists so far. The outputs are
 * written at the very end, so a failed load leaves the caller's variables alone.
 */
#include "dib/image_loading.h"

#include "anim/frame_drawing.h"
#include "dib/dib_internal.h"
#include "dib/dib_reader.h"
#include "dib/palette.h"

namespace {

// The cursor in force before the wait cursor, while MakeDeviceBitmap runs.
HCURSOR KeptCursor;
ErrorTextSink ErrorSink;

// wvsprintf writes at most 1024 bytes, so a long path is never cut and never overruns.
const int kErrorTextSize = 1024;

}  // namespace

void SetErrorTextSink(ErrorTextSink sink) {
  ErrorSink = sink;
}

int ShowErrorBox(LPCSTR format, ...) {
  char text[kErrorTextSize];
  va_list args;
  va_start(args, format);
  wvsprintf(text, format, args);
  va_end(args);
  if (ErrorSink) {
    ErrorSink(text);
  } else {
    MessageBox(HWND(), text, nullptr, MB_OK | MB_ICONEXCLAMATION);
  }
  return 0;
}

// A palette must be deselected from its DC before it is passed here, because this only deletes it.
void ReleaseImageHandles(HGLOBAL* block1, HGLOBAL* block2, HPALETTE* object) {
  if (block1 && *block1) GlobalFree(*block1);
  if (block2 && *block2) GlobalFree(*block2);
  if (object && *object) DeleteObject(*object);
}

HBITMAP MakeDeviceBitmap(HDC dc, HGLOBAL block, HPALETTE palette) {
  // Set ahead of the checks, so each return below has to put the kept cursor back.
  KeptCursor = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
  if (!block || !dc) {
    SetCursor(KeptCursor);
    return HBITMAP();
  }
  BYTE* p = static_cast<BYTE*>(GlobalLock(block));
  if (!p) {
    SetCursor(KeptCursor);
    return HBITMAP();
  }
  if (palette) {
    // The palette must be realized before CreateDIBitmap, which matches the DIB's colours against
    // the one selected in the DC.
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(p);
  // Pixels follow the colour table: with a 40-byte header and 256 entries of 4 bytes they start at
  // 40 + 1024 = 1064.
  HBITMAP bitmap = CreateDIBitmap(dc, header, CBM_INIT, p + header->biSize + DibColorTableSize(header),
                                  reinterpret_cast<const BITMAPINFO*>(p), DIB_RGB_COLORS);
  GlobalUnlock(block);
  SetCursor(KeptCursor);
  return bitmap;
}

BOOL LoadImageFile(LPCSTR path, HBITMAP* bitmapOut, HPALETTE* paletteOut) {
  HGLOBAL headerBlock = HGLOBAL();
  HGLOBAL fullBlock = HGLOBAL();
  HPALETTE palette = HPALETTE();
  HBITMAP bitmap = HBITMAP();
  BITMAPINFOHEADER record{};

  HFILE file = _lopen(path, READ);
  if (file == HFILE_ERROR) {
    ShowErrorBox("Can't open file '%s'", path);
    return 0;
  }
  headerBlock = ReadDibHeader(file);
  // Closed before the result is checked, so both outcomes release the file; ReadDibFile opens the
  // path afresh.
  _lclose(file);
  if (!headerBlock) {
    ShowErrorBox("%s is not a Legitimate DIB File!", path);
    return 0;
  }
  CopyDibHeader(headerBlock, &record);

  palette = PaletteFromDibBlock(headerBlock);
  if (!palette) {
    ShowErrorBox("CreatePalette() Failed");
    ReleaseImageHandles(&headerBlock, nullptr, nullptr);
    return 0;
  }

  fullBlock = ReadDibFile(path);
  // Only compressed data makes a missing full block fatal.
  if (record.biCompression != 0 && !fullBlock) {
    ShowErrorBox("Could not load RLE!");
    ReleaseImageHandles(&headerBlock, &fullBlock, &palette);
    return 0;
  }
  if (fullBlock) {
    // A null window DC also ends in the bitmap error below, since MakeDeviceBitmap then gives
    // null.
    bitmap = MakeDeviceBitmap(Resources.windowDc, fullBlock, palette);
    if (!bitmap) {
      ShowErrorBox("Could not create bitmap!");
      // The palette is still selected in the window's DC: take it out before it is deleted.
      if (Resources.windowDc)
        SelectPalette(Resources.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
      ReleaseImageHandles(&headerBlock, &fullBlock, &palette);
      return 0;
    }
  }
  // An uncompressed DIB whose pixels did not fit still loads: a palette and no bitmap.
  ReleaseImageHandles(&headerBlock, &fullBlock, nullptr);
  *paletteOut = palette;
  *bitmapOut = bitmap;
  return 1;
}

void ResetImageLoadingStateForTest() {
  KeptCursor = HCURSOR();
  ErrorSink = nullptr;
}
