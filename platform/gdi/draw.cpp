// Drawing primitives: rectangles filled and framed, lines, pixels and the focus rectangle.

#include <algorithm>
#include <cstdlib>

#include "platform/api.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {
namespace {

constexpr uint8_t kPatCopy = 0xF0;

Rect device_rect(const DrawTarget& t, int64_t l, int64_t top, int64_t r, int64_t b) {
  auto c = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30));
  };
  return {c(l + t.origin.x), c(top + t.origin.y), c(r + t.origin.x), c(b + t.origin.y)};
}

// Puts one pen dot of `width` pixels centred on the device point.
void pen_dot(DrawTarget& t, int32_t x, int32_t y, int width, uint32_t pixel, Rect& touched) {
  int32_t l = x - (width - 1) / 2, top = y - (width - 1) / 2;
  Rect r = Rect{l, top, l + width, top + width}.intersect(t.clip);
  for (int32_t yy = r.top; yy < r.bottom; ++yy)
    for (int32_t xx = r.left; xx < r.right; ++xx) t.surface->row(yy)[xx] = pixel;
  touched = touched.unite(r);
}

enum class BrushRect { Fail, Nothing, Draw };

// What FillRect and FrameRect check before drawing: a bad DC, rectangle or brush fails; an empty or
// inverted rectangle, or a hollow brush, draws nothing; otherwise `t` and `pixel` are set to draw.
BrushRect brush_rect_target(HDC dc, LPCRECT rect, HBRUSH brush, DrawTarget& t, uint32_t& pixel) {
  DcObject* d = dc_object(dc);
  BrushObject* b = brush_object(brush.value);
  if (!d || !rect || !b) return BrushRect::Fail;
  if (rect->right <= rect->left || rect->bottom <= rect->top || b->hollow) return BrushRect::Nothing;
  if (!draw_target(*d, t)) return BrushRect::Fail;
  pixel = device_pixel(*d, b->color);
  return BrushRect::Draw;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;
using platform::Rect;

// Fills a rectangle with a brush (not the DC's), right and bottom edges excluded. An empty or inverted
// rectangle paints nothing.
int WINAPI FillRect(HDC dc, LPCRECT rect, HBRUSH brush) {
  DrawTarget t;
  uint32_t p = 0;
  if (BrushRect r = brush_rect_target(dc, rect, brush, t, p); r != BrushRect::Draw)
    return r == BrushRect::Nothing;
  pattern_fill(t, device_rect(t, rect->left, rect->top, rect->right, rect->bottom), p, kPatCopy);
  return 1;
}

// Draws a one-pixel border inside the rectangle with a brush.
int WINAPI FrameRect(HDC dc, LPCRECT rect, HBRUSH brush) {
  DrawTarget t;
  uint32_t p = 0;
  if (BrushRect r = brush_rect_target(dc, rect, brush, t, p); r != BrushRect::Draw)
    return r == BrushRect::Nothing;
  int l = rect->left, top = rect->top, r = rect->right, bo = rect->bottom;
  pattern_fill(t, device_rect(t, l, top, r, top + 1), p, kPatCopy);
  pattern_fill(t, device_rect(t, l, bo - 1, r, bo), p, kPatCopy);
  pattern_fill(t, device_rect(t, l, top, l + 1, bo), p, kPatCopy);
  pattern_fill(t, device_rect(t, r - 1, top, r, bo), p, kPatCopy);
  return 1;
}

// Draws a rectangle: outlined with the DC's pen inside (left, top)-(right, bottom), right and bottom
// excluded, and filled with its brush. With the null pen the filled area is one pixel smaller to the
// right and bottom, as in Windows.
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
  DcObject* d = dc_object(dc);
  if (!d) return FALSE;
  DrawTarget t;
  if (!draw_target(*d, t)) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  PenObject* pen = pen_object(d->attrs.pen);
  BrushObject* brush = brush_object(d->attrs.brush);
  bool outline = pen && pen->style != PS_NULL;
  if (brush && !brush->hollow) {
    uint32_t p = device_pixel(*d, brush->color);
    if (outline)
      pattern_fill(t, device_rect(t, left + 1, top + 1, right - 1, bottom - 1), p, kPatCopy);
    else
      pattern_fill(t, device_rect(t, left, top, right - 1, bottom - 1), p, kPatCopy);
  }
  if (outline && right > left && bottom > top) {
    uint32_t p = device_pixel(*d, pen->color);
    int w = pen->width;
    pattern_fill(t, device_rect(t, left, top, right, top + w), p, kPatCopy);
    pattern_fill(t, device_rect(t, left, bottom - w, right, bottom), p, kPatCopy);
    pattern_fill(t, device_rect(t, left, top, left + w, bottom), p, kPatCopy);
    pattern_fill(t, device_rect(t, right - w, top, right, bottom), p, kPatCopy);
  }
  return TRUE;
}

// Moves the pen position; returns the previous one (x in the low word, y in the high word).
DWORD WINAPI MoveTo(HDC dc, int x, int y) {
  DcObject* d = dc_object(dc);
  if (!d) return 0;
  platform::Point old = d->attrs.pen_pos;
  d->attrs.pen_pos = {x, y};
  return static_cast<DWORD>(MAKELONG(static_cast<int16_t>(old.x), static_cast<int16_t>(old.y)));
}

// Draws a line with the DC's pen from the pen position up to, not including, (x, y), which becomes
// the new pen position. PS_DOT draws every other pixel.
BOOL WINAPI LineTo(HDC dc, int x, int y) {
  DcObject* d = dc_object(dc);
  if (!d) return FALSE;
  platform::Point from = d->attrs.pen_pos;
  d->attrs.pen_pos = {x, y};
  PenObject* pen = pen_object(d->attrs.pen);
  if (!pen || pen->style == PS_NULL) return TRUE;
  DrawTarget t;
  if (!draw_target(*d, t)) return FALSE;
  uint32_t p = device_pixel(*d, pen->color);
  int64_t x0 = int64_t(from.x) + t.origin.x, y0 = int64_t(from.y) + t.origin.y;
  int64_t x1 = int64_t(x) + t.origin.x, y1 = int64_t(y) + t.origin.y;
  int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t err = dx + dy;
  Rect touched;
  // Lines longer than any surface are cut to what can be seen; 1 << 16 steps cover every surface.
  for (int64_t step = 0; (x0 != x1 || y0 != y1) && step < (int64_t(1) << 16); ++step) {
    if (pen->style != PS_DOT || (step & 1) == 0)
      pen_dot(t, static_cast<int32_t>(x0), static_cast<int32_t>(y0), pen->width, p, touched);
    int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  t.surface->damage(touched);
  return TRUE;
}

// Sets one pixel; returns the colour actually set, or -1 when the point is outside the clip.
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
  DcObject* d = dc_object(dc);
  DrawTarget t;
  if (!d || !draw_target(*d, t)) return 0xFFFFFFFF;
  platform::Point p{x + t.origin.x, y + t.origin.y};
  if (!t.clip.contains(p)) return 0xFFFFFFFF;
  uint32_t v = device_pixel(*d, color);
  t.surface->row(p.y)[p.x] = v;
  t.surface->damage({p.x, p.y, p.x + 1, p.y + 1});
  return pixel_to_rgb(v);
}

// The colour of one pixel; CLR_INVALID (-1) outside the clip.
COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
  DcObject* d = dc_object(dc);
  DrawTarget t;
  if (!d || !draw_target(*d, t)) return 0xFFFFFFFF;
  platform::Point p{x + t.origin.x, y + t.origin.y};
  if (!t.clip.contains(p)) return 0xFFFFFFFF;
  return pixel_to_rgb(t.surface->at(p.x, p.y));
}

// Draws the focus rectangle: a dotted one-pixel frame XORed onto what is there, so drawing it twice
// removes it.
void WINAPI DrawFocusRect(HDC dc, LPCRECT rect) {
  DcObject* d = dc_object(dc);
  DrawTarget t;
  if (!d || !rect || !draw_target(*d, t)) return;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return;
  Rect r = device_rect(t, rect->left, rect->top, rect->right, rect->bottom);
  auto dot = [&](int32_t x, int32_t y) {
    if (((x + y) & 1) == 0 && t.clip.contains({x, y})) t.surface->row(y)[x] ^= 0xFFFFFF;
  };
  for (int32_t x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    if (r.bottom - 1 != r.top) dot(x, r.bottom - 1);
  }
  for (int32_t y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 != r.left) dot(r.right - 1, y);
  }
  t.surface->damage(r);
}
