// Drawing objects: the layer's state and stock objects, brushes, pens, bitmaps, GetObject,
// SelectObject and DeleteObject.

#include <cstring>

#include "platform/api.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/surface_dc.h"

namespace platform::gdi {

namespace {

// Windows' twenty static colours, the content of DEFAULT_PALETTE.
constexpr PALETTEENTRY kDefaultPalette[20] = {
    {0x00, 0x00, 0x00, 0}, {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0}, {0x80, 0x80, 0x00, 0},
    {0x00, 0x00, 0x80, 0}, {0x80, 0x00, 0x80, 0}, {0x00, 0x80, 0x80, 0}, {0xC0, 0xC0, 0xC0, 0},
    {0xC0, 0xDC, 0xC0, 0}, {0xA6, 0xCA, 0xF0, 0}, {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0},
    {0x80, 0x80, 0x80, 0}, {0xFF, 0x00, 0x00, 0}, {0x00, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0x00, 0},
    {0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0xFF, 0}, {0x00, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0},
};

constexpr int64_t kMaxDimension = 32767;
constexpr int64_t kMaxBitmapBytes = int64_t(512) << 20;

uint16_t add_stock(State& s, std::unique_ptr<Object> o) {
  o->stock = true;
  return s.objects.add(std::move(o));
}

uint16_t stock_brush(State& s, COLORREF color, bool hollow = false) {
  auto b = std::make_unique<BrushObject>();
  b->color = color;
  b->hollow = hollow;
  return add_stock(s, std::move(b));
}

uint16_t stock_pen(State& s, int style, COLORREF color) {
  auto p = std::make_unique<PenObject>();
  p->style = style;
  p->color = color;
  return add_stock(s, std::move(p));
}

uint16_t stock_font(State& s, int height, int weight, const char* face) {
  auto f = std::make_unique<FontObject>();
  f->logfont.lfHeight = static_cast<int16_t>(height);
  f->logfont.lfWeight = static_cast<int16_t>(weight);
  f->logfont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strncpy(f->logfont.lfFaceName, face, LF_FACESIZE - 1);
  return add_stock(s, std::move(f));
}

// The stock object that takes the place of a deleted one in a DC.
uint16_t default_for(const State& s, Kind kind) {
  switch (kind) {
    case Kind::Bitmap:
      return s.default_bitmap;
    case Kind::Brush:
      return s.stock[WHITE_BRUSH];
    case Kind::Pen:
      return s.stock[BLACK_PEN];
    case Kind::Font:
      return s.stock[SYSTEM_FONT];
    case Kind::Palette:
      return s.stock[DEFAULT_PALETTE];
    case Kind::Dc:
      break;
  }
  return 0;
}

uint16_t* slot_of(DcAttributes& a, Kind kind) {
  switch (kind) {
    case Kind::Bitmap:
      return &a.bitmap;
    case Kind::Brush:
      return &a.brush;
    case Kind::Pen:
      return &a.pen;
    case Kind::Font:
      return &a.font;
    case Kind::Palette:
      return &a.palette;
    case Kind::Dc:
      break;
  }
  return nullptr;
}

template <class T>
T* typed(uint16_t handle, Kind kind) {
  Object* o = object(handle);
  return (o && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}

// The DC (other than `except`) whose current bitmap is `bitmap`, or 0.
uint16_t dc_holding_bitmap(uint16_t bitmap, uint16_t except) {
  for (uint16_t h : state().dcs) {
    if (h == except) continue;
    if (auto* dc = dc_object(HDC(h)); dc && dc->attrs.bitmap == bitmap) return h;
  }
  return 0;
}

}  // namespace

State::State(Platform& p)
    : platform(p), fonts(std::make_unique<FontEngine>()), objects(kFirstObjectHandle), icons(1) {
  stock[WHITE_BRUSH] = stock_brush(*this, RGB(255, 255, 255));
  stock[LTGRAY_BRUSH] = stock_brush(*this, RGB(192, 192, 192));
  stock[GRAY_BRUSH] = stock_brush(*this, RGB(128, 128, 128));
  stock[DKGRAY_BRUSH] = stock_brush(*this, RGB(64, 64, 64));
  stock[BLACK_BRUSH] = stock_brush(*this, RGB(0, 0, 0));
  stock[NULL_BRUSH] = stock_brush(*this, 0, true);
  stock[WHITE_PEN] = stock_pen(*this, PS_SOLID, RGB(255, 255, 255));
  stock[BLACK_PEN] = stock_pen(*this, PS_SOLID, RGB(0, 0, 0));
  stock[NULL_PEN] = stock_pen(*this, PS_NULL, 0);
  // The system font: a bold sans-serif with a 16-pixel cell; ANSI_VAR_FONT a plain one.
  stock[SYSTEM_FONT] = stock_font(*this, 16, FW_BOLD, "System");
  stock[12] = stock_font(*this, 13, FW_NORMAL, "MS Sans Serif");
  auto pal = std::make_unique<PaletteObject>();
  pal->entries.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
  stock[DEFAULT_PALETTE] = add_stock(*this, std::move(pal));
  auto bm = std::make_unique<BitmapObject>();
  bm->mono = true;
  bm->surface.resize(1, 1, 0);
  default_bitmap = add_stock(*this, std::move(bm));
}

State::~State() = default;

State& state() {
  return *platform::current().gdi;
}
Object* object(uint16_t handle) {
  return state().objects.get(handle);
}
DcObject* dc_object(HDC dc) {
  return typed<DcObject>(dc.value, Kind::Dc);
}
BitmapObject* bitmap_object(uint16_t h) {
  return typed<BitmapObject>(h, Kind::Bitmap);
}
BrushObject* brush_object(uint16_t h) {
  return typed<BrushObject>(h, Kind::Brush);
}
PenObject* pen_object(uint16_t h) {
  return typed<PenObject>(h, Kind::Pen);
}
FontObject* font_object(uint16_t h) {
  return typed<FontObject>(h, Kind::Font);
}
PaletteObject* palette_object(uint16_t h) {
  return typed<PaletteObject>(h, Kind::Palette);
}

bool bitmap_size_ok(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return false;
  return width * height * 4 <= kMaxBitmapBytes;
}

uint16_t new_bitmap(int32_t width, int32_t height, bool mono, bool overwritten) {
  if (!bitmap_size_ok(width, height)) return 0;
  auto bm = std::make_unique<BitmapObject>();
  bm->mono = mono;
  if (overwritten)
    bm->surface.resize_for_overwrite(width, height);
  else
    bm->surface.resize(width, height, 0);
  return state().objects.add(std::move(bm));
}

void detach_from_dcs(uint16_t handle, Kind kind) {
  State& s = state();
  uint16_t replacement = default_for(s, kind);
  for (uint16_t h : s.dcs) {
    DcObject* dc = dc_object(HDC(h));
    if (!dc) continue;
    auto fix = [&](DcAttributes& a) {
      uint16_t* slot = slot_of(a, kind);
      if (slot && *slot == handle) *slot = (kind == Kind::Bitmap && dc->surface_dc) ? 0 : replacement;
    };
    fix(dc->attrs);
    for (auto& a : dc->saved) fix(a);
  }
}

Surface* bitmap_surface(HBITMAP bitmap) {
  BitmapObject* bm = bitmap_object(bitmap.value);
  return bm ? &bm->surface : nullptr;
}

}  // namespace platform::gdi

using namespace platform::gdi;

// Returns a stock object; the stock objects are shared and never deleted.
HGDIOBJ WINAPI GetStockObject(int index) {
  if (index < 0 || index >= 16) return HGDIOBJ();
  return HGDIOBJ(state().stock[index]);
}

// Creates a brush of one solid colour.
HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<BrushObject>();
  b->color = color;
  return HBRUSH(state().objects.add(std::move(b)));
}

// Creates a pen; PS_NULL draws nothing, PS_DOT every other pixel. A width of 0 is one pixel.
HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_NULL) return HPEN();
  auto p = std::make_unique<PenObject>();
  p->style = style;
  p->width = width < 1 ? 1 : (width > 64 ? 64 : width);
  p->color = color;
  return HPEN(state().objects.add(std::move(p)));
}

// Creates a bitmap: 1 plane of 1 bit is monochrome (rows of 16-bit-aligned bits, 1 = white), any other
// format is a colour bitmap of the device (initial bits taken as 32-bit 0x00RRGGBB pixels when 32
// bits per pixel are given). A zero size gives a 1x1 monochrome bitmap, as in Windows.
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void FAR* bits) {
  if (width < 0 || height < 0) return HBITMAP();
  if (width == 0 || height == 0) return HBITMAP(new_bitmap(1, 1, true));
  bool mono = planes == 1 && bitsPerPixel == 1;
  uint16_t h = new_bitmap(width, height, mono);
  BitmapObject* bm = bitmap_object(h);
  if (!bm || !bits) return HBITMAP(h);
  const auto* src = static_cast<const uint8_t*>(bits);
  if (mono) {
    size_t stride = ((static_cast<size_t>(width) + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
      uint32_t* row = bm->surface.row(y);
      const uint8_t* s = src + stride * y;
      for (int x = 0; x < width; ++x) row[x] = (s[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
    }
  } else if (planes * bitsPerPixel == 32) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(bm->surface.row(y), src + static_cast<size_t>(width) * 4 * y,
                  static_cast<size_t>(width) * 4);
      for (int x = 0; x < width; ++x) bm->surface.row(y)[x] &= 0xFFFFFF;
    }
  }
  return HBITMAP(h);
}

// Creates a bitmap in the format of what `dc` draws on: monochrome for a memory DC holding a
// monochrome bitmap (as every fresh memory DC does), colour otherwise. A zero size gives 1x1 mono.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  DcObject* d = dc_object(dc);
  if (!d || width < 0 || height < 0) return HBITMAP();
  if (width == 0 || height == 0) return HBITMAP(new_bitmap(1, 1, true));
  return HBITMAP(new_bitmap(width, height, dc_is_mono(*d)));
}

// Deletes an object. Stock objects are left alone (TRUE). An object still selected into DCs is taken
// out of each of them first (they get the stock object of its kind back), so no DC ever uses a deleted
// object. DCs themselves are deleted with DeleteDC.
BOOL WINAPI DeleteObject(HGDIOBJ handle) {
  Object* o = object(handle.value);
  if (!o || o->kind == Kind::Dc) return FALSE;
  if (o->stock) return TRUE;
  detach_from_dcs(handle.value, o->kind);
  state().objects.remove(handle.value);
  return TRUE;
}

// Copies the object's description: BITMAP for bitmaps (bmBitsPixel 1 or 32), LOGFONT for fonts, the
// WORD entry count for palettes. A null buffer asks for the size. Returns the bytes copied.
int WINAPI GetObject(HGDIOBJ handle, int size, void FAR* buffer) {
  Object* o = object(handle.value);
  if (!o || size < 0) return 0;
  BITMAP bm{};
  WORD count = 0;
  const void* data = nullptr;
  int full = 0;
  switch (o->kind) {
    case Kind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      bm.bmWidth = static_cast<int16_t>(b->surface.width);
      bm.bmHeight = static_cast<int16_t>(b->surface.height);
      bm.bmWidthBytes =
          static_cast<int16_t>(b->mono ? ((b->surface.width + 15) / 16) * 2 : b->surface.width * 4);
      bm.bmPlanes = 1;
      bm.bmBitsPixel = b->mono ? 1 : 32;
      data = &bm;
      full = sizeof bm;
      break;
    }
    case Kind::Font:
      data = &static_cast<FontObject*>(o)->logfont;
      full = sizeof(LOGFONT);
      break;
    case Kind::Palette:
      count = static_cast<WORD>(static_cast<PaletteObject*>(o)->entries.size());
      data = &count;
      full = sizeof count;
      break;
    default:
      return 0;  // brushes and pens: their LOG structures are not part of this interface
  }
  if (!buffer) return full;
  int n = size < full ? size : full;
  std::memcpy(buffer, data, static_cast<size_t>(n));
  return n;
}

// Selects a bitmap, brush, pen or font into a DC and returns the object it replaces (0 on failure).
// A bitmap goes only into a memory DC and into one DC at a time; palettes go through SelectPalette.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ handle) {
  DcObject* d = dc_object(dc);
  Object* o = object(handle.value);
  if (!d || !o) return HGDIOBJ();
  uint16_t* slot = nullptr;
  switch (o->kind) {
    case Kind::Bitmap:
      if (d->surface_dc) return HGDIOBJ();
      if (handle.value != state().default_bitmap && dc_holding_bitmap(handle.value, dc.value))
        return HGDIOBJ();
      slot = &d->attrs.bitmap;
      break;
    case Kind::Brush:
      slot = &d->attrs.brush;
      break;
    case Kind::Pen:
      slot = &d->attrs.pen;
      break;
    case Kind::Font:
      slot = &d->attrs.font;
      break;
    default:
      return HGDIOBJ();
  }
  uint16_t previous = *slot;
  *slot = handle.value;
  return HGDIOBJ(previous);
}
