#pragma once
// How USER gets device contexts onto windows: a DC that draws on a surface (a top-level window's
// backing store) with its origin moved to a window's client area and its drawing clipped to that
// window's visible part. GetDC, BeginPaint and the non-client painting make these; ReleaseDC and
// EndPaint release them. Drawing through such a DC damages the surface, which tells its listener.

#include "platform/api/types.h"
#include "platform/core/geometry.h"
#include "platform/core/surface.h"

namespace platform::gdi {

// `origin`: where the DC's (0, 0) lies in `target`'s coordinates; `clip`: the area of `target` that
// drawing may touch. Returns 0 when no DC can be made.
HDC create_surface_dc(Surface* target, Point origin, Rect clip);
// Moves an existing surface DC (the window moved, or its surface was replaced).
void retarget_surface_dc(HDC dc, Surface* target, Point origin, Rect clip);
// Releases a DC made by create_surface_dc, with everything selected into it deselected.
void release_surface_dc(HDC dc);
// True for a DC made by create_surface_dc (GetDC's DCs), false for memory DCs.
bool is_surface_dc(HDC dc);

// The pixels of a colour or monochrome bitmap (monochrome pixels are 0x000000 or 0xFFFFFF);
// null for a stale handle.
Surface* bitmap_surface(HBITMAP bitmap);

}  // namespace platform::gdi
