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
  rop_rows(rop3, t.surface->row(r.top) + r.left, t.surface->stride(), nullptr, 0, pixel, r.width(),
           r.height());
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
    rop_rows(code, dt.surface->row(r.top) + r.left, dt.surface->stride(),
             st.surface->row(r.top + oy) + r.left + ox, st.surface->stride(), pattern, w, r.height());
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

namespace {

// One axis of a stretch: for each destination column (or row) of the clipped area, the source
// columns (rows) it takes, [first, end) counted from the clipped source's edge; an empty range is
// left undrawn. The mapping is monotonic, so the drawn columns (rows) form one run.
struct AxisSpans {
  std::vector<int32_t> first, end;
};

struct Axis {
  int64_t dest_start, dest_size;      // the whole destination extent, device pixels
  int64_t source_start, source_size;  // the whole source extent
  bool mirror;                        // source and destination run in opposite directions
};

AxisSpans map_spans(const Axis& axis, int32_t from, int32_t to, int32_t source_lo, int32_t source_hi,
                    bool one_source_pixel) {
  AxisSpans spans;
  spans.first.resize(static_cast<size_t>(to - from));
  spans.end.resize(static_cast<size_t>(to - from));
  for (int32_t i = from; i < to; ++i) {
    int64_t k = i - axis.dest_start;
    int64_t j = axis.mirror ? axis.dest_size - 1 - k : k;
    int64_t first = j * axis.source_size / axis.dest_size;
    int64_t end = std::max(first + 1, (j + 1) * axis.source_size / axis.dest_size);
    if (one_source_pixel) end = first + 1;
    spans.first[i - from] = static_cast<int32_t>(
        std::clamp<int64_t>(axis.source_start + first, source_lo, source_hi) - source_lo);
    spans.end[i - from] =
        static_cast<int32_t>(std::clamp<int64_t>(axis.source_start + end, source_lo, source_hi) - source_lo);
  }
  return spans;
}

constexpr uint8_t kCopy = 0xCC, kAnd = 0x88, kOr = 0xEE;  // SRCCOPY, SRCAND, SRCPAINT

// The source rows [first, end) of one destination row, converted to the destination's format and
// combined by the stretch mode (`combine`: AND or OR), into `accumulated`; a lone row that needs no
// conversion is read where it lies. The kernels keep the 24 pixel bits, as the result does.
const uint32_t* combine_source_rows(const DrawTarget& source, const Rect& source_area,
                                    SourceConverter& converter, int32_t first, int32_t end, uint8_t combine,
                                    uint32_t* accumulated, uint32_t* converted) {
  const int width = source_area.width();
  const uint32_t* combined = nullptr;
  for (int32_t row = first; row < end; ++row) {
    const uint32_t* pixels = source.surface->row(source_area.top + row) + source_area.left;
    if (converter.mode != SourceConverter::Mode::None) {
      converter.row(pixels, converted, width);
      pixels = converted;
    }
    if (end - first == 1 && pixels != converted) return pixels;
    rop_row(row == first ? kCopy : combine, accumulated, pixels, 0, width);
    combined = accumulated;
  }
  return combined;
}

// The destination pixels [from, to) of one row from its combined source row: each takes its source
// columns combined by the mode. `narrow`: no column takes more than two source columns, so one AND
// (OR) of its two ends does.
void combine_columns(const uint32_t* combined, const AxisSpans& columns, size_t from, size_t to, bool narrow,
                     bool or_mode, uint32_t* out) {
  const int32_t* first = columns.first.data();
  const int32_t* end = columns.end.data();
  if (narrow && or_mode) {
    for (size_t i = from; i < to; ++i) out[i] = (combined[first[i]] | combined[end[i] - 1]) & 0xFFFFFF;
  } else if (narrow) {
    for (size_t i = from; i < to; ++i) out[i] = combined[first[i]] & combined[end[i] - 1] & 0xFFFFFF;
  } else {
    for (size_t i = from; i < to; ++i) {
      uint32_t v = or_mode ? 0u : 0xFFFFFFFFu;
      for (int32_t c = first[i]; c < end[i]; ++c) v = or_mode ? (v | combined[c]) : (v & combined[c]);
      out[i] = v & 0xFFFFFF;
    }
  }
}

}  // namespace

// Copies a source rectangle into a destination rectangle of another size, through a raster operation.
// Negative sizes mirror (a rectangle of width -w at x spans x-w .. x). Shrinking combines the pixels
// that fall together by the DC's stretch mode: BLACKONWHITE ANDs them (Windows' default), WHITEONBLACK
// ORs them, COLORONCOLOR keeps one.
BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy,
                       int source_width, int source_height, DWORD rop) {
  uint8_t code = rop_code(rop);
  if (!uses_source(code)) return PatBlt(dest, x, y, width, height, rop);
  if (width == source_width && height == source_height && width >= 0 && height >= 0)
    return BitBlt(dest, x, y, width, height, src, sx, sy, rop);
  DcObject* d = dc_object(dest);
  DcObject* s = dc_object(src);
  if (!d || !s) return FALSE;
  if (width == 0 || height == 0 || source_width == 0 || source_height == 0) return TRUE;
  DrawTarget dt, st;
  if (!draw_target(*d, dt) || !draw_target(*s, st)) return FALSE;
  uint32_t pattern = 0;
  if (uses_pattern(code) && !pattern_pixel(*d, pattern)) return TRUE;

  // Both rectangles in device pixels with their sizes made positive; a negative size mirrors.
  const Axis columns_axis{(width < 0 ? int64_t(x) + width : x) + dt.origin.x, std::llabs(width),
                          (source_width < 0 ? int64_t(sx) + source_width : sx) + st.origin.x,
                          std::llabs(source_width), (width < 0) != (source_width < 0)};
  const Axis rows_axis{(height < 0 ? int64_t(y) + height : y) + dt.origin.y, std::llabs(height),
                       (source_height < 0 ? int64_t(sy) + source_height : sy) + st.origin.y,
                       std::llabs(source_height), (height < 0) != (source_height < 0)};
  Rect r =
      clamp_rect(columns_axis.dest_start, rows_axis.dest_start,
                 columns_axis.dest_start + columns_axis.dest_size, rows_axis.dest_start + rows_axis.dest_size)
          .intersect(dt.clip);
  Rect sb = clamp_rect(columns_axis.source_start, rows_axis.source_start,
                       columns_axis.source_start + columns_axis.source_size,
                       rows_axis.source_start + rows_axis.source_size)
                .intersect(st.surface->bounds());
  if (r.empty() || sb.empty()) return TRUE;
  const int mode = d->attrs.stretch_mode;
  const bool drop = mode != BLACKONWHITE && mode != WHITEONBLACK;
  const bool or_mode = mode == WHITEONBLACK;

  // Span mapping.
  const size_t out_width = static_cast<size_t>(r.width()), out_height = static_cast<size_t>(r.height());
  const AxisSpans columns = map_spans(columns_axis, r.left, r.right, sb.left, sb.right, drop);
  const AxisSpans rows = map_spans(rows_axis, r.top, r.bottom, sb.top, sb.bottom, drop);
  size_t col_first = 0, col_last = out_width;
  while (col_first < col_last && columns.first[col_first] >= columns.end[col_first]) ++col_first;
  while (col_last > col_first && columns.first[col_last - 1] >= columns.end[col_last - 1]) --col_last;
  if (col_first == col_last) return TRUE;
  bool narrow = true;
  for (size_t i = col_first; i < col_last; ++i) narrow = narrow && columns.end[i] - columns.first[i] <= 2;

  SourceConverter conv(*d, dt.mono, *s, st.mono);
  const int sbw = sb.width();
  const int drawn = static_cast<int>(col_last - col_first);
  // The destination may be the source: then compose every row before writing any.
  const bool same = st.surface == dt.surface;
  std::vector<uint32_t> scratch(2 * static_cast<size_t>(sbw) + (same ? out_height : 1) * out_width);
  uint32_t *accumulated = scratch.data(), *converted = accumulated + sbw, *composed = converted + sbw;
  const uint8_t combine = or_mode ? kOr : kAnd;
  auto write_row = [&](size_t row, const uint32_t* pixels) {
    rop_row(code, dt.surface->row(r.top + static_cast<int32_t>(row)) + r.left + col_first, pixels + col_first,
            pattern, drawn);
  };
  const uint32_t* combined = nullptr;  // the source rows of the current destination row, combined
  int32_t last_first = -1, last_end = -1;
  for (size_t row = 0; row < out_height; ++row) {
    const int32_t first = rows.first[row], end = rows.end[row];
    if (first >= end) continue;
    // Row combine, once for each run of destination rows that take the same source rows.
    if (first != last_first || end != last_end) {
      combined = combine_source_rows(st, sb, conv, first, end, combine, accumulated, converted);
      last_first = first;
      last_end = end;
    }
    // Column combine, then the write (deferred when the DC stretches onto itself).
    uint32_t* out = composed + (same ? row * out_width : 0);
    combine_columns(combined, columns, col_first, col_last, narrow, or_mode, out);
    if (!same) write_row(row, out);
  }
  if (same) {
    for (size_t row = 0; row < out_height; ++row)
      if (rows.first[row] < rows.end[row]) write_row(row, composed + row * out_width);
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
