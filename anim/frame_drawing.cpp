#include "anim/frame_drawing.h"

void TrailRectangles(POINT previous, POINT current, int16_t width, int16_t height, RECT* r1, RECT* r2) {
  const int16_t px = previous.x, py = previous.y, x = current.x, y = current.y;
  const int16_t w = width, h = height;
  auto s16 = [](int v) { return static_cast<int16_t>(v); };
  const bool movedLeft = x < px;

  // R1 over the rows of the previous position.
  if (movedLeft) {
    *r1 = RECT{s16(x + w), py, s16(px + w), s16(py + h)};
  } else {
    *r1 = RECT{px, py, x, s16(py + h)};
  }
  // R2: moving right it spans the whole previous width, repeating what R1 covered.
  r2->left = px;
  r2->right = movedLeft ? s16(x + w) : s16(px + w);
  if (py < y) {
    r2->top = py;
    r2->bottom = y;
  } else {
    r2->top = s16(y + h);
    r2->bottom = s16(py + h);
  }
}

void EraseTrail(HDC windowDc, POINT previous, POINT current, int16_t width, int16_t height) {
  RECT r1, r2;
  TrailRectangles(previous, current, width, height, &r1, &r2);
  HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
  FillRect(windowDc, &r1, black);
  FillRect(windowDc, &r2, black);
}

void DrawFrame(SaverResources* res, const MotionState* motion, POINT previous, BOOL tripOut) {
  const int16_t x = motion->x, y = motion->y, w = motion->width, h = motion->height;
  HDC tickDc = CreateCompatibleDC(res->windowDc);
  SelectPalette(res->windowDc, res->palette, FALSE);
  RealizePalette(res->windowDc);
  // workBitmap is already selected there: the call tests that workDc is usable.
  if (tripOut) res->workDcSaved = SelectObject(res->workDc, res->workBitmap);
  HGDIOBJ tickDcSaved = SelectObject(tickDc, res->shapeBitmap);

  if (!tripOut) {
    BitBlt(res->windowDc, x, y, w, h, tickDc, 0, 0, SRCCOPY);
    SelectObject(tickDc, tickDcSaved);
  } else if (tickDcSaved && res->workDcSaved) {
    // The fractal stays fixed to the screen; the stencil's black masks it, its white lets it show.
    BitBlt(res->workDc, x, y, w, h, res->fractalDc, x, y, SRCCOPY);
    BitBlt(res->workDc, x, y, w, h, tickDc, 0, 0, SRCAND);
    BitBlt(res->windowDc, x, y, w, h, res->workDc, x, y, SRCCOPY);
    SelectObject(tickDc, tickDcSaved);
    SelectObject(res->workDc, res->workDcSaved);
  }

  EraseTrail(res->windowDc, previous, POINT{x, y}, w, h);
  DeleteDC(tickDc);
}
