// The rectangle helpers (USER in Windows): half-open rectangles, left and top inside, right and bottom
// outside; a rectangle whose right is not past its left (or bottom past its top) is empty.

#include <algorithm>

#include "platform/api.h"

namespace {
int16_t w16(int v) {
  return static_cast<int16_t>(v);
}
bool empty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}
}  // namespace

// Sets the four coordinates.
void WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect) *rect = RECT{w16(left), w16(top), w16(right), w16(bottom)};
}

// Makes the rectangle (0, 0, 0, 0).
void WINAPI SetRectEmpty(LPRECT rect) {
  if (rect) *rect = RECT{};
}

// True for an empty or inverted rectangle (and for none).
BOOL WINAPI IsRectEmpty(LPCRECT rect) {
  return !rect || empty(*rect);
}

// Moves the rectangle by (dx, dy).
void WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return;
  *rect = RECT{w16(rect->left + dx), w16(rect->top + dy), w16(rect->right + dx), w16(rect->bottom + dy)};
}

// Grows the rectangle by dx on the left and right and dy on the top and bottom (shrinks when negative).
void WINAPI InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return;
  *rect = RECT{w16(rect->left - dx), w16(rect->top - dy), w16(rect->right + dx), w16(rect->bottom + dy)};
}

// The common part of a and b; an empty result is (0, 0, 0, 0) and returns FALSE.
BOOL WINAPI IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b) {
  if (!dest) return FALSE;
  if (!a || !b) {
    *dest = RECT{};
    return FALSE;
  }
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (empty(r)) {
    *dest = RECT{};
    return FALSE;
  }
  *dest = r;
  return TRUE;
}

// The smallest rectangle holding a and b; an empty one adds nothing. FALSE when both are empty.
BOOL WINAPI UnionRect(LPRECT dest, LPCRECT a, LPCRECT b) {
  if (!dest) return FALSE;
  bool ea = !a || empty(*a), eb = !b || empty(*b);
  if (ea && eb) {
    *dest = RECT{};
    return FALSE;
  }
  if (ea)
    *dest = *b;
  else if (eb)
    *dest = *a;
  else
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
  return TRUE;
}

// True when the point lies inside: left and top included, right and bottom excluded.
BOOL WINAPI PtInRect(LPCRECT rect, POINT point) {
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}
