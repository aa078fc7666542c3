// Device contexts: memory DCs, the window DCs USER makes on surfaces, saved states, clipping, device
// capabilities and the colour attributes.

#include <algorithm>

#include "platform/api.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface_dc.h"

namespace platform::gdi {

namespace {

DcAttributes fresh_attributes(const State& s, bool memory) {
  DcAttributes a;
  a.bitmap = memory ? s.default_bitmap : 0;
  a.brush = s.stock[WHITE_BRUSH];
  a.pen = s.stock[BLACK_PEN];
  a.font = s.stock[SYSTEM_FONT];
  a.palette = s.stock[DEFAULT_PALETTE];
  return a;
}

uint16_t add_dc(std::unique_ptr<DcObject> dc) {
  State& s = state();
  uint16_t h = s.objects.add(std::move(dc));
  if (h) s.dcs.push_back(h);
  return h;
}

void remove_dc(uint16_t h) {
  State& s = state();
  s.dcs.erase(std::remove(s.dcs.begin(), s.dcs.end(), h), s.dcs.end());
  s.objects.remove(h);
}

}  // namespace

bool dc_is_mono(const DcObject& dc) {
  if (dc.surface_dc) return false;
  BitmapObject* bm = bitmap_object(dc.attrs.bitmap);
  return bm && bm->mono;
}

bool draw_target(const DcObject& dc, DrawTarget& out) {
  if (dc.surface_dc) {
    if (!dc.target) return false;
    out.surface = dc.target;
    out.origin = dc.origin;
    out.clip = dc.base_clip.intersect(dc.target->bounds());
    out.mono = false;
  } else {
    BitmapObject* bm = bitmap_object(dc.attrs.bitmap);
    if (!bm) return false;
    out.surface = &bm->surface;
    out.origin = {};
    out.clip = bm->surface.bounds();
    out.mono = bm->mono;
  }
  if (dc.attrs.has_clip) out.clip = out.clip.intersect(dc.attrs.clip.offset(out.origin.x, out.origin.y));
  return true;
}

uint32_t mono_of(uint32_t p) {
  uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 0xFFFFFFu : 0u;
}

uint32_t resolve_color(const DcObject& dc, COLORREF color) {
  if ((color >> 24) == 0x01) {  // PALETTEINDEX: an entry of the DC's palette
    PaletteObject* pal = palette_object(dc.attrs.palette);
    WORD i = static_cast<WORD>(color & 0xFFFF);
    if (!pal || i >= pal->entries.size()) return 0;
    const PALETTEENTRY& e = pal->entries[i];
    return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
  }
  return rgb_to_pixel(color & 0xFFFFFF);
}

uint32_t device_pixel(const DcObject& dc, COLORREF color) {
  uint32_t p = resolve_color(dc, color);
  return dc_is_mono(dc) ? mono_of(p) : p;
}

HDC create_surface_dc(Surface* target, Point origin, Rect clip) {
  auto dc = std::make_unique<DcObject>();
  dc->surface_dc = true;
  dc->target = target;
  dc->origin = origin;
  dc->base_clip = clip;
  dc->attrs = fresh_attributes(state(), false);
  return HDC(add_dc(std::move(dc)));
}

void retarget_surface_dc(HDC dc, Surface* target, Point origin, Rect clip) {
  DcObject* d = dc_object(dc);
  if (!d || !d->surface_dc) return;
  d->target = target;
  d->origin = origin;
  d->base_clip = clip;
}

void release_surface_dc(HDC dc) {
  DcObject* d = dc_object(dc);
  if (!d || !d->surface_dc) return;
  remove_dc(dc.value);
}

bool is_surface_dc(HDC dc) {
  DcObject* d = dc_object(dc);
  return d && d->surface_dc;
}

}  // namespace platform::gdi

using namespace platform::gdi;
using platform::Rect;

// Creates a memory DC. Like Windows, it starts with a 1x1 monochrome bitmap selected, so a bitmap made
// compatible with it before a colour bitmap is selected is monochrome. `dc` may be null (the screen).
HDC WINAPI CreateCompatibleDC(HDC dc) {
  if (dc && !dc_object(dc)) return HDC();
  auto d = std::make_unique<DcObject>();
  d->attrs = fresh_attributes(state(), true);
  return HDC(add_dc(std::move(d)));
}

// Deletes a memory DC; the objects selected into it stay alive and become free to select elsewhere.
// A window's DC is given back with ReleaseDC instead.
BOOL WINAPI DeleteDC(HDC dc) {
  DcObject* d = dc_object(dc);
  if (!d || d->surface_dc) return FALSE;
  remove_dc(dc.value);
  return TRUE;
}

// Saves the DC's selections, colours, modes and clip; returns the new save level (1, 2, ...).
int WINAPI SaveDC(HDC dc) {
  DcObject* d = dc_object(dc);
  if (!d) return 0;
  d->saved.push_back(d->attrs);
  return static_cast<int>(d->saved.size());
}

// Restores the state saved at level `saved`, or `-saved` levels back when negative, dropping the
// states saved after it.
BOOL WINAPI RestoreDC(HDC dc, int saved) {
  DcObject* d = dc_object(dc);
  if (!d) return FALSE;
  int levels = static_cast<int>(d->saved.size());
  int level = saved < 0 ? levels + saved + 1 : saved;
  if (level < 1 || level > levels) return FALSE;
  DcAttributes a = d->saved[static_cast<size_t>(level - 1)];
  d->saved.resize(static_cast<size_t>(level - 1));
  // A bitmap saved here may since have gone into another DC; then this DC keeps its current one.
  if (a.bitmap != d->attrs.bitmap && a.bitmap != state().default_bitmap) {
    for (uint16_t h : state().dcs)
      if (h != dc.value)
        if (DcObject* o = dc_object(HDC(h)); o && o->attrs.bitmap == a.bitmap) a.bitmap = d->attrs.bitmap;
  }
  d->attrs = a;
  return TRUE;
}

// Device capabilities of the colour display. Windows 3.1 drivers knew no more than 24 bits per pixel,
// so the 32-bit device reports 24 bits in 1 plane, more colours than NUMCOLORS can say (-1), and no
// palette (RASTERCAPS without RC_PALETTE, SIZEPALETTE 0).
int WINAPI GetDeviceCaps(HDC dc, int index) {
  if (!dc_object(dc)) return 0;
  platform::Size screen = state().platform.backend.display->screen_size();
  switch (index) {
    case HORZRES:
      return screen.width;
    case VERTRES:
      return screen.height;
    case BITSPIXEL:
      return 24;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS:
      return 0x0001 | 0x0008 | 0x0080 | 0x0200 | 0x0400 | 0x0800;  // blits, DIBs, stretch
    case SIZEPALETTE:
      return 0;
    default:
      return 0;
  }
}

// Narrows the DC's clip to the rectangle (logical coordinates). Returns NULLREGION (1) when nothing is
// left, SIMPLEREGION (2) otherwise, 0 for a bad DC.
BOOL WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  DcObject* d = dc_object(dc);
  if (!d) return 0;
  Rect r{left, top, right, bottom};
  if (r.empty()) r = Rect{};
  d->attrs.clip = d->attrs.has_clip ? d->attrs.clip.intersect(r) : r;
  d->attrs.has_clip = true;
  return d->attrs.clip.empty() ? 1 : 2;
}

// Sets the colour of text (and of the 0 bits of monochrome bitmaps blitted to colour); returns the old one.
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
  DcObject* d = dc_object(dc);
  if (!d) return 0x80000000;
  COLORREF old = d->attrs.text_color;
  d->attrs.text_color = color;
  return old;
}

// Sets the background colour (behind OPAQUE text; the 1 bits of monochrome bitmaps; the colour that
// becomes white when blitting colour to monochrome); returns the old one.
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) {
  DcObject* d = dc_object(dc);
  if (!d) return 0x80000000;
  COLORREF old = d->attrs.bk_color;
  d->attrs.bk_color = color;
  return old;
}

// OPAQUE (text over its background colour) or TRANSPARENT; returns the old mode, 0 on failure.
int WINAPI SetBkMode(HDC dc, int mode) {
  DcObject* d = dc_object(dc);
  if (!d || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = d->attrs.bk_mode;
  d->attrs.bk_mode = mode;
  return old;
}

// BLACKONWHITE (the default: shrinking ANDs the dropped pixels), WHITEONBLACK (ORs them) or
// COLORONCOLOR (drops them); returns the old mode, 0 on failure.
int WINAPI SetStretchBltMode(HDC dc, int mode) {
  DcObject* d = dc_object(dc);
  if (!d || mode < BLACKONWHITE || mode > 4) return 0;
  int old = d->attrs.stretch_mode;
  d->attrs.stretch_mode = mode;
  return old;
}
