#pragma once
// Drawing one frame: the shape at its new position (the logo, or in trip-out mode the fractal seen
// through the stencil), then the part of its previous rectangle that the new picture does not cover
// painted black, so that the shape leaves no trail.

#include "anim/motion.h"
#include "platform/api.h"

// Everything the saver window holds for its lifetime; 0 is none.
struct SaverResources {
  HDC windowDc;              // the saver window's display context
  HPALETTE palette;          // the logo's palette (plain) or the fractal's (trip-out)
  HPALETTE replacedPalette;  // what windowDc held before; selected back at the end
  HBITMAP shapeBitmap;       // the logo (plain) or the built-in stencil (trip-out)
  HBITMAP fractalBitmap;     // trip-out
  HDC fractalDc;             // trip-out: holds fractalBitmap
  HDC workDc;                // trip-out: where the frame is composed
  HBITMAP workBitmap;        // trip-out: the fractal's size and format, kept selected in workDc
  HGDIOBJ workDcSaved;       // the latest selection of workBitmap into workDc; 0 when it failed
  UINT timerSet;             // nonzero while the animation timer runs
};
extern SaverResources Resources;

// Draws the shape at (motion->x, motion->y) and erases its trail from `previous`.
void DrawFrame(SaverResources* resources, const MotionState* motion, POINT previous, BOOL tripOut);
// Fills R1 (the vertical strip the shape left) and then R2 (the horizontal strip) with black.
void EraseTrail(HDC windowDc, POINT previous, POINT current, int16_t width, int16_t height);
// The two strips EraseTrail fills; either may be empty.
void TrailRectangles(POINT previous, POINT current, int16_t width, int16_t height, RECT* r1, RECT* r2);
