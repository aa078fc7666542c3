#pragma once
// What the files of the gdi layer share: the drawing objects behind the handles, the device context
// with its selectable attributes, and the helpers that turn a DC into a place to draw (surface,
// origin, clip) and a COLORREF into a device pixel.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/core/geometry.h"
#include "platform/core/platform.h"
#include "platform/core/surface.h"
#include "platform/gdi/gdi_state.h"

namespace platform::gdi {

class FontFace;

enum class Kind : uint8_t { Dc, Bitmap, Brush, Pen, Font, Palette };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;  // stock objects are never deleted
};

// A colour bitmap holds device pixels (0x00RRGGBB); a monochrome one holds 0x000000 (0 bits) and
// 0xFFFFFF (1 bits), so both blit through the same code.
struct BitmapObject : Object {
  BitmapObject() : Object(Kind::Bitmap) {}
  Surface surface;
  bool mono = false;
};

struct BrushObject : Object {
  BrushObject() : Object(Kind::Brush) {}
  bool hollow = false;
  COLORREF color = 0;
};

struct PenObject : Object {
  PenObject() : Object(Kind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct FontObject : Object {
  FontObject() : Object(Kind::Font) {}
  LOGFONT logfont{};
  std::shared_ptr<FontFace> face;  // null when no font file could be opened: text draws nothing
};

struct PaletteObject : Object {
  PaletteObject() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

// What SaveDC keeps and RestoreDC brings back.
struct DcAttributes {
  uint16_t bitmap = 0;  // memory DCs only
  uint16_t brush = 0;
  uint16_t pen = 0;
  uint16_t font = 0;
  uint16_t palette = 0;
  bool palette_background = false;
  COLORREF text_color = RGB(0, 0, 0);
  COLORREF bk_color = RGB(255, 255, 255);
  int bk_mode = OPAQUE;
  int stretch_mode = BLACKONWHITE;
  Point pen_pos;
  bool has_clip = false;
  Rect clip;  // logical coordinates, when has_clip
};

struct DcObject : Object {
  DcObject() : Object(Kind::Dc) {}
  bool surface_dc = false;    // a window's DC (made by USER) rather than a memory DC
  Surface* target = nullptr;  // surface DCs: the window's backing store
  Point origin;               // surface DCs: where logical (0, 0) lies on the target
  Rect base_clip;             // surface DCs: what USER lets this DC touch, in target coordinates
  DcAttributes attrs;
  std::vector<DcAttributes> saved;
};

// Where a DC draws: its surface, its origin there and the device area that drawing may touch.
struct DrawTarget {
  Surface* surface = nullptr;
  Point origin;
  Rect clip;
  bool mono = false;
};

State& state();
Object* object(uint16_t handle);
DcObject* dc_object(HDC dc);
BitmapObject* bitmap_object(uint16_t handle);
BrushObject* brush_object(uint16_t handle);
PenObject* pen_object(uint16_t handle);
FontObject* font_object(uint16_t handle);
PaletteObject* palette_object(uint16_t handle);

// The surface, origin and clip of `dc`; false when it has nothing to draw on.
bool draw_target(const DcObject& dc, DrawTarget& out);
// True when `dc` draws in monochrome (a memory DC holding a monochrome bitmap).
bool dc_is_mono(const DcObject& dc);

// COLORREF (0x00BBGGRR, or a PALETTEINDEX through the DC's palette) to an 0x00RRGGBB value.
uint32_t resolve_color(const DcObject& dc, COLORREF color);
// The pixel `color` is on `dc`'s device: the colour itself, or black/white by brightness when mono.
uint32_t device_pixel(const DcObject& dc, COLORREF color);
inline uint32_t rgb_to_pixel(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF pixel_to_rgb(uint32_t p) {
  return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}
uint32_t mono_of(uint32_t pixel);  // 0xFFFFFF for light pixels, 0 for dark ones

// Fills a device rectangle (already in target coordinates) with `pixel`, through the ROP3 code's
// pattern/destination part, clipped to the target's clip, and reports the damage.
void pattern_fill(DrawTarget& t, Rect device, uint32_t pixel, uint8_t rop3);

// Applies ROP3 `code` to `n` pixels: d = f(pattern p, source s, destination d).
void rop_row(uint8_t code, uint32_t* d, const uint32_t* s, uint32_t p, int n);
// The same for `rows` rows, `d_stride` and `s_stride` pixels apart (`s` may be null for a code that
// uses no source): the kernel is chosen once, not for every row.
void rop_rows(uint8_t code, uint32_t* d, ptrdiff_t d_stride, const uint32_t* s, ptrdiff_t s_stride,
              uint32_t p, int n, int rows);
// Sets `n` pixels to `v`.
void fill_row(uint32_t* d, uint32_t v, int n);

// Deletes an object that no DC holds any more (after detaching it).
void detach_from_dcs(uint16_t handle, Kind kind);

// Makes a new bitmap, black; 0 when the size is refused (caps on width, height and memory). With
// `overwritten`, its pixels are left as they come: the caller writes every one of them.
uint16_t new_bitmap(int32_t width, int32_t height, bool mono, bool overwritten = false);
bool bitmap_size_ok(int64_t width, int64_t height);

}  // namespace platform::gdi
