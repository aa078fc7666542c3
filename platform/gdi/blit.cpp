// Blits: BitBlt, StretchBlt and PatBlt with every ROP3 code, clipped on both sides, with Windows'
// monochrome conversions between source and destination.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/api.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

namespace {

constexpr bool uses_source(uint8_t c) {
  return (((c >> 2) ^ c) & 0x33) != 0;
}
constexpr bool uses_pattern(uint8_t c) {
  return (((c >> 4) ^ c) & 0x0F) != 0;
}

uint8_t rop_code(DWORD rop) {
  return static_cast<uint8_t>((rop >> 16) & 0xFF);
}

Rect clamp_rect(int64_t l, int64_t t, int64_t r, int64_t b) {
  auto c = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30));
  };
  return {c(l), c(t), c(r), c(b)};
}

// The brush pixel of the destination DC for ROPs that use a pattern; false for a hollow brush, with
// which such a ROP draws nothing.
bool pattern_pixel(const DcObject& dc, uint32_t& out) {
  BrushObject* b = brush_object(dc.attrs.brush);
  if (!b || b->hollow) return false;
  out = device_pixel(dc, b->color);
  return true;
}

// Source pixels for the destination's format. Monochrome to colour: 0 bits take the destination's
// text colour, 1 bits its background colour. Colour to monochrome: the source DC's background colour
// becomes white, everything else black.
struct SourceConverter {
  enum class Mode { None, MonoToColor, ColorToMono } mode = Mode::None;
  uint32_t text = 0, bk = 0, src_bk = 0;

  SourceConverter(const DcObject& dst, bool dst_mono, const DcObject& src, bool src_mono) {
    if (src_mono && !dst_mono) {
      mode = Mode::MonoToColor;
      text = resolve_color(dst, dst.attrs.text_color);
      bk = resolve_color(dst, dst.attrs.bk_color);
    } else if (!src_mono && dst_mono) {
      mode = Mode::ColorToMono;
      src_bk = resolve_color(src, src.attrs.bk_color);
    }
  }
  void row(const uint32_t* s, uint32_t* out, int n) const {
    switch (mode) {
      case Mode::None:
        std::copy(s, s + n, out);
        break;
      case Mode::MonoToColor:
        for (int i = 0; i < n; ++i) out[i] = s[i] ? bk : text;
        break;
      case Mode::ColorToMono:
        for (int i = 0; i < n; ++i) out[i] = (s[i] == src_bk) ? 0xFFFFFFu : 0u;
        break;
    }
  }
};

}  // namespace

void pattern_fill(DrawTarget& t, Rect device, uint32_t pixel, uint8_t rop3) {
  Rect r = device.intersect(t.clip);
  if (r.empty()) return;
  for (int32_t y = r.top; y < r.bottom; ++y)
    rop_row(rop3, t.surface->row(y) + r.left, nullptr, pixel, r.width());
  t.surface->damage(r);
}

}  // namespace platform::gdi

using namespace platform::gdi;
using platform::Rect;

// Combines a rectangle of the source DC into the destination through a raster operation. Both sides
// clip: what lies outside the destination's clip or outside the source's surface is not drawn.
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  DcObject* d = dc_object(dest);
  if (!d) return FALSE;
  uint8_t code = rop_code(rop);
  DcObject* s = nullptr;
  if (uses_source(code)) {
    s = dc_object(src);
    if (!s) return FALSE;
  }
  if (width < 0 || height < 0) return FALSE;
  DrawTarget dt;
  if (!draw_target(*d, dt)) return FALSE;
  int64_t dl = int64_t(x) + dt.origin.x, dtop = int64_t(y) + dt.origin.y;
  Rect r = clamp_rect(dl, dtop, dl + width, dtop + height).intersect(dt.clip);
  uint32_t pattern = 0;
  if (uses_pattern(code) && !pattern_pixel(*d, pattern)) return TRUE;
  if (!s) {
    pattern_fill(dt, r, pattern, code);
    return TRUE;
  }
  DrawTarget st;
  if (!draw_target(*s, st)) return FALSE;
  // Source device point of the destination's device (dl, dtop).
  int64_t sl = int64_t(sx) + st.origin.x, stop = int64_t(sy) + st.origin.y;
  Rect src_bounds = st.surface->bounds();
  r = r.intersect(clamp_rect(src_bounds.left + dl - sl, src_bounds.top + dtop - stop,
                             src_bounds.right + dl - sl, src_bounds.bottom + dtop - stop));
  if (r.empty()) return TRUE;
  const int32_t ox = static_cast<int32_t>(sl - dl), oy = static_cast<int32_t>(stop - dtop);
  SourceConverter conv(*d, dt.mono, *s, st.mono);
  const bool overlap = st.surface == dt.surface && !r.intersect(r.offset(ox, oy)).empty();
  const int w = r.width();
  if (conv.mode == SourceConverter::Mode::None && !overlap) {
    for (int32_t row = r.top; row < r.bottom; ++row)
      rop_row(code, dt.surface->row(row) + r.left, st.surface->row(row + oy) + r.left + ox, pattern, w);
  } else {
    std::vector<uint32_t> tmp(static_cast<size_t>(w) * static_cast<size_t>(r.height()));
    for (int32_t row = r.top; row < r.bottom; ++row)
      conv.row(st.surface->row(row + oy) + r.left + ox, tmp.data() + static_cast<size_t>(row - r.top) * w, w);
    for (int32_t row = r.top; row < r.bottom; ++row)
      rop_row(code, dt.surface->row(row) + r.left, tmp.data() + static_cast<size_t>(row - r.top) * w, pattern,
              w);
  }
  dt.surface->damage(r);
  return TRUE;
}

// Copies a source rectangle into a destination rectangle of another size, through a raster operation.
// Negative sizes mirror (a rectangle of width -w at x spans x-w .. x). Shrinking combines the pixels
// that fall together by the DC's stretch mode: BLACKONWHITE ANDs them (Windows' default), WHITEONBLACK
// ORs them, COLORONCOLOR keeps one.
BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                       DWORD rop) {
  uint8_t code = rop_code(rop);
  if (!uses_source(code)) return PatBlt(dest, x, y, width, height, rop);
  if (width == sw && height == sh && width >= 0 && height >= 0)
    return BitBlt(dest, x, y, width, height, src, sx, sy, rop);
  DcObject* d = dc_object(dest);
  DcObject* s = dc_object(src);
  if (!d || !s) return FALSE;
  if (width == 0 || height == 0 || sw == 0 || sh == 0) return TRUE;
  DrawTarget dt, st;
  if (!draw_target(*d, dt) || !draw_target(*s, st)) return FALSE;
  uint32_t pattern = 0;
  if (uses_pattern(code) && !pattern_pixel(*d, pattern)) return TRUE;

  const bool mirror_x = (width < 0) != (sw < 0), mirror_y = (height < 0) != (sh < 0);
  const int64_t dw = std::llabs(width), dh = std::llabs(height), sww = std::llabs(sw), shh = std::llabs(sh);
  const int64_t dl = (width < 0 ? int64_t(x) + width : x) + dt.origin.x;
  const int64_t dtp = (height < 0 ? int64_t(y) + height : y) + dt.origin.y;
  const int64_t sl = (sw < 0 ? int64_t(sx) + sw : sx) + st.origin.x;
  const int64_t stp = (sh < 0 ? int64_t(sy) + sh : sy) + st.origin.y;
  Rect r = clamp_rect(dl, dtp, dl + dw, dtp + dh).intersect(dt.clip);
  Rect sb = clamp_rect(sl, stp, sl + sww, stp + shh).intersect(st.surface->bounds());
  if (r.empty() || sb.empty()) return TRUE;
  const int mode = d->attrs.stretch_mode;
  const bool drop = mode != BLACKONWHITE && mode != WHITEONBLACK;
  const bool or_mode = mode == WHITEONBLACK;

  // For each destination column (row) of the clipped area: the source columns (rows) it takes,
  // clipped to the source surface and counted from its edge `lo`; empty ranges are left undrawn.
  // The mapping is monotonic, so the drawn columns (rows) form one run.
  auto ranges = [&](int32_t first, int32_t last, int64_t dstart, int64_t dsize, int64_t sstart, int64_t ssize,
                    bool mirror, int32_t lo, int32_t hi, int32_t* a, int32_t* b) {
    for (int32_t i = first; i < last; ++i) {
      int64_t k = i - dstart;
      int64_t j = mirror ? dsize - 1 - k : k;
      int64_t s0 = j * ssize / dsize;
      int64_t s1 = std::max(s0 + 1, (j + 1) * ssize / dsize);
      if (drop) s1 = s0 + 1;
      a[i - first] = static_cast<int32_t>(std::clamp<int64_t>(sstart + s0, lo, hi) - lo);
      b[i - first] = static_cast<int32_t>(std::clamp<int64_t>(sstart + s1, lo, hi) - lo);
    }
  };
  const size_t out_width = static_cast<size_t>(r.width()), out_height = static_cast<size_t>(r.height());
  std::vector<int32_t> spans(2 * (out_width + out_height));
  int32_t *c0 = spans.data(), *c1 = c0 + out_width, *r0 = c1 + out_width, *r1 = r0 + out_height;
  ranges(r.left, r.right, dl, dw, sl, sww, mirror_x, sb.left, sb.right, c0, c1);
  ranges(r.top, r.bottom, dtp, dh, stp, shh, mirror_y, sb.top, sb.bottom, r0, r1);
  size_t col_first = 0, col_last = out_width;
  while (col_first < col_last && c0[col_first] >= c1[col_first]) ++col_first;
  while (col_last > col_first && c0[col_last - 1] >= c1[col_last - 1]) --col_last;
  if (col_first == col_last) return TRUE;
  bool narrow = true;  // every column takes at most two source columns: one AND (OR) of its ends
  for (size_t i = col_first; i < col_last; ++i) narrow = narrow && c1[i] - c0[i] <= 2;

  SourceConverter conv(*d, dt.mono, *s, st.mono);
  const int sbw = sb.width();
  const int drawn = static_cast<int>(col_last - col_first);
  // The destination may be the source: then compose every row before writing any.
  const bool same = st.surface == dt.surface;
  std::vector<uint32_t> scratch(2 * static_cast<size_t>(sbw) + (same ? out_height : 1) * out_width);
  uint32_t *acc = scratch.data(), *line = acc + sbw, *composed = line + sbw;
  constexpr uint8_t kCopy = 0xCC, kAnd = 0x88, kOr = 0xEE;  // SRCCOPY, SRCAND, SRCPAINT
  const uint8_t combine = or_mode ? kOr : kAnd;
  const uint32_t* row_acc = nullptr;
  int32_t last_a = -1, last_b = -1;
  for (size_t y = 0; y < out_height; ++y) {
    const int32_t ra = r0[y], rb = r1[y];
    if (ra >= rb) continue;
    if (ra != last_a || rb != last_b) {
      // The source rows combined by the mode; the kernels keep the 24 pixel bits, as the result does.
      for (int32_t sr = ra; sr < rb; ++sr) {
        const uint32_t* src = st.surface->row(sb.top + sr) + sb.left;
        if (conv.mode != SourceConverter::Mode::None) {
          conv.row(src, line, sbw);
          src = line;
        }
        if (rb - ra == 1 && src != line) {
          row_acc = src;  // one unconverted row: read it where it lies
          break;
        }
        rop_row(sr == ra ? kCopy : combine, acc, src, 0, sbw);
        row_acc = acc;
      }
      last_a = ra;
      last_b = rb;
    }
    uint32_t* out = composed + (same ? y * out_width : 0);
    const uint32_t* combined = row_acc;  // the source rows of this destination row, combined
    if (narrow && or_mode) {
      for (size_t i = col_first; i < col_last; ++i)
        out[i] = (combined[c0[i]] | combined[c1[i] - 1]) & 0xFFFFFF;
    } else if (narrow) {
      for (size_t i = col_first; i < col_last; ++i) out[i] = combined[c0[i]] & combined[c1[i] - 1] & 0xFFFFFF;
    } else {
      for (size_t i = col_first; i < col_last; ++i) {
        uint32_t v = or_mode ? 0u : 0xFFFFFFFFu;
        for (int32_t c = c0[i]; c < c1[i]; ++c) v = or_mode ? (v | combined[c]) : (v & combined[c]);
        out[i] = v & 0xFFFFFF;
      }
    }
    if (!same)
      rop_row(code, dt.surface->row(r.top + static_cast<int32_t>(y)) + r.left + col_first, out + col_first,
              pattern, drawn);
  }
  if (same) {
    for (size_t y = 0; y < out_height; ++y)
      if (r0[y] < r1[y])
        rop_row(code, dt.surface->row(r.top + static_cast<int32_t>(y)) + r.left + col_first,
                composed + y * out_width + col_first, pattern, drawn);
  }
  dt.surface->damage(r);
  return TRUE;
}

// Fills a rectangle with the DC's brush through a ROP that uses no source (PATCOPY, PATINVERT,
// DSTINVERT, BLACKNESS, WHITENESS). Negative sizes extend to the left or upwards.
BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  DcObject* d = dc_object(dc);
  uint8_t code = rop_code(rop);
  if (!d || uses_source(code)) return FALSE;
  DrawTarget t;
  if (!draw_target(*d, t)) return FALSE;
  int64_t l = int64_t(x) + t.origin.x, top = int64_t(y) + t.origin.y;
  int64_t r = l + width, b = top + height;
  if (r < l) std::swap(l, r);
  if (b < top) std::swap(top, b);
  uint32_t pattern = 0;
  if (uses_pattern(code) && !pattern_pixel(*d, pattern)) return TRUE;
  pattern_fill(t, clamp_rect(l, top, r, b), pattern, code);
  return TRUE;
}
