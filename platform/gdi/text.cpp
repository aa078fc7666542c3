// Fonts and text: CreateFontIndirect, metrics and extents, TextOut and DrawText. Text is bytes of the
// Windows ANSI character set (code page 1252), laid out glyph by glyph without kerning, as Windows 3.1
// did, and drawn without anti-aliasing.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {
namespace {

constexpr uint8_t kPatCopy = 0xF0;

FontFace* dc_face(DcObject& dc) {
  FontObject* f = font_object(dc.attrs.font);
  FontFace* face = f ? font_face(*f) : nullptr;
  if (!face) {
    if (FontObject* sys = font_object(state().stock[SYSTEM_FONT])) face = font_face(*sys);
  }
  return face;
}

int tab_width(FontFace& f) {
  return std::max(1, 8 * f.ave_char_width);
}

// Width of `n` characters; with `tabs`, a tab moves to the next multiple of eight average widths.
int text_width(FontFace& f, const char* s, int n, bool tabs) {
  int w = 0;
  for (int i = 0; i < n; ++i) {
    uint8_t c = static_cast<uint8_t>(s[i]);
    if (tabs && c == '\t')
      w = (w / tab_width(f) + 1) * tab_width(f);
    else
      w += f.glyph(c).advance;
  }
  return w;
}

// Draws `n` characters with the top of the cell at device (x, y), within `clip` (device
// coordinates). `mnemonic` is the index of the character to underline, or -1.
void draw_run(DcObject& dc, DrawTarget& t, FontFace& f, int32_t x, int32_t y, const char* s, int n, bool tabs,
              int mnemonic, Rect clip) {
  clip = clip.intersect(t.clip);
  if (clip.empty()) return;
  const int width = text_width(f, s, n, tabs);
  const uint32_t ink = device_pixel(dc, dc.attrs.text_color);
  DrawTarget tt = t;
  tt.clip = clip;
  if (dc.attrs.bk_mode == OPAQUE)
    pattern_fill(tt, {x, y, x + width, y + f.height}, device_pixel(dc, dc.attrs.bk_color), kPatCopy);
  const int32_t baseline = y + f.ascent;
  int32_t pen = x;
  Rect touched;
  for (int i = 0; i < n; ++i) {
    uint8_t c = static_cast<uint8_t>(s[i]);
    if (tabs && c == '\t') {
      int rel = pen - x;
      pen = x + (rel / tab_width(f) + 1) * tab_width(f);
      continue;
    }
    const Glyph& g = f.glyph(c);
    const int32_t gx = pen + g.left, gy = baseline - g.top;
    Rect box = Rect{gx, gy, gx + g.width, gy + g.rows}.intersect(clip);
    for (int32_t yy = box.top; yy < box.bottom; ++yy) {
      uint32_t* row = t.surface->row(yy);
      const uint8_t* bits = g.bits.data() + static_cast<size_t>(yy - gy) * g.width;
      for (int32_t xx = box.left; xx < box.right; ++xx)
        if (bits[xx - gx]) row[xx] = ink;
    }
    touched = touched.unite(box);
    if (i == mnemonic) {
      int32_t uy = baseline + f.underline_offset;
      pattern_fill(tt, {pen, uy, pen + g.advance, uy + 1}, ink, kPatCopy);
    }
    pen += g.advance;
  }
  if (f.underline) {
    int32_t uy = baseline + f.underline_offset;
    pattern_fill(tt, {x, uy, x + width, uy + f.underline_thickness}, ink, kPatCopy);
  }
  if (f.strike_out) {
    int32_t sy = baseline - f.ascent / 3;
    pattern_fill(tt, {x, sy, x + width, sy + f.underline_thickness}, ink, kPatCopy);
  }
  t.surface->damage(touched);
}

// A line of DrawText after '&' prefixes are taken out: its text and the character to underline.
struct Line {
  std::string text;
  int mnemonic = -1;
  int width = 0;
};

// Takes out '&' prefixes: "&Set" is "Set" with S underlined, "&&" a single '&'.
Line strip_prefixes(const char* s, int n, bool prefixes) {
  Line line;
  for (int i = 0; i < n; ++i) {
    if (prefixes && s[i] == '&') {
      if (i + 1 < n && s[i + 1] == '&') {
        line.text += '&';
        ++i;
      } else if (i + 1 < n) {
        line.mnemonic = static_cast<int>(line.text.size());
      }
      continue;
    }
    line.text += s[i];
  }
  return line;
}

// Breaks text into lines: at CR/LF (unless single-line) and, with word breaks, between words where a
// line would grow past `max_width`. A word longer than a whole line (a long path) is broken after
// the last character that fits, one character at least.
std::vector<Line> layout(FontFace& f, const char* s, int n, UINT format, int max_width) {
  const bool prefixes = !(format & DT_NOPREFIX), tabs = (format & DT_EXPANDTABS) != 0;
  std::vector<Line> lines;
  auto add = [&](const char* p, int len) {
    Line l = strip_prefixes(p, len, prefixes);
    l.width = text_width(f, l.text.data(), static_cast<int>(l.text.size()), tabs);
    lines.push_back(std::move(l));
  };
  auto add_paragraph = [&](const char* p, int len) {
    if (!(format & DT_WORDBREAK)) {
      add(p, len);
      return;
    }
    auto width_of = [&](int from, int to) {
      Line trial = strip_prefixes(p + from, to - from, prefixes);
      return text_width(f, trial.text.data(), static_cast<int>(trial.text.size()), tabs);
    };
    int start = 0;
    while (true) {
      // Take words while they fit; always at least one.
      int end = start, last_fit = -1;
      while (end <= len) {
        int word_end = end;
        while (word_end < len && p[word_end] != ' ') ++word_end;
        int w = width_of(start, word_end);
        if (w > max_width && last_fit >= 0) break;
        if (w > max_width && max_width > 0) {
          int cut = start + 1;
          while (cut < word_end && width_of(start, cut + 1) <= max_width) ++cut;
          last_fit = cut;
          break;
        }
        last_fit = word_end;
        if (word_end >= len) break;
        end = word_end + 1;
      }
      add(p + start, last_fit - start);
      if (last_fit >= len) break;
      start = last_fit;
      while (start < len && p[start] == ' ') ++start;
      if (start >= len) break;
    }
  };
  if (format & DT_SINGLELINE) {
    add(s, n);
    return lines;
  }
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i == n || s[i] == '\r' || s[i] == '\n') {
      add_paragraph(s + start, i - start);
      if (i < n && s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;
using platform::Rect;

// Creates a font from its description. A negative lfHeight is the character height in pixels, a
// positive one the cell height; the dialog faces map to an installed sans-serif (see font_engine.h).
// The font file is found when the font is first used.
HFONT WINAPI CreateFontIndirect(const LOGFONT FAR* description) {
  if (!description) return HFONT();
  auto f = std::make_unique<FontObject>();
  f->logfont = *description;
  f->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  return HFONT(state().objects.add(std::move(f)));
}

// The metrics of the DC's font.
BOOL WINAPI GetTextMetrics(HDC dc, LPTEXTMETRIC metrics) {
  DcObject* d = dc_object(dc);
  if (!d || !metrics) return FALSE;
  FontFace* f = dc_face(*d);
  if (!f) return FALSE;
  TEXTMETRIC tm{};
  tm.tmHeight = static_cast<int16_t>(f->height);
  tm.tmAscent = static_cast<int16_t>(f->ascent);
  tm.tmDescent = static_cast<int16_t>(f->descent);
  tm.tmInternalLeading = static_cast<int16_t>(f->internal_leading);
  tm.tmAveCharWidth = static_cast<int16_t>(f->ave_char_width);
  tm.tmMaxCharWidth = static_cast<int16_t>(f->max_char_width);
  tm.tmWeight = static_cast<int16_t>(f->weight);
  tm.tmItalic = f->italic;
  tm.tmUnderlined = f->underline;
  tm.tmStruckOut = f->strike_out;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x80;
  tm.tmBreakChar = 0x20;
  tm.tmPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  tm.tmCharSet = ANSI_CHARSET;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  *metrics = tm;
  return TRUE;
}

// The width (low word) and height (high word) of the text in the DC's font.
DWORD WINAPI GetTextExtent(HDC dc, LPCSTR text, int count) {
  DcObject* d = dc_object(dc);
  if (!d || !text || count < 0) return 0;
  FontFace* f = dc_face(*d);
  if (!f) return 0;
  int w = text_width(*f, text, count, false);
  return static_cast<DWORD>(MAKELONG(std::min(w, 0x7FFF), f->height));
}

// Draws text with the top-left of its cell at (x, y), in the text colour, over the background colour
// in OPAQUE mode and over what is there in TRANSPARENT mode.
BOOL WINAPI TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  DcObject* d = dc_object(dc);
  if (!d || count < 0 || (count > 0 && !text)) return FALSE;
  DrawTarget t;
  FontFace* f = dc_face(*d);
  if (!f || !draw_target(*d, t)) return FALSE;
  draw_run(*d, t, *f, x + t.origin.x, y + t.origin.y, text, count, false, -1, t.clip);
  return TRUE;
}

// Draws formatted text in a rectangle: aligned left, centred or right; a single line centred
// vertically or at the bottom; broken between words; '&' prefixes underline the next character
// unless DT_NOPREFIX. DT_CALCRECT only measures: the rectangle's right and bottom are set to what the
// text needs. Returns the height of the text.
int WINAPI DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
  DcObject* d = dc_object(dc);
  if (!d || !rect || !text) return 0;
  if (count < 0) count = static_cast<int>(std::strlen(text));
  FontFace* f = dc_face(*d);
  if (!f) return 0;
  const int box_width = rect->right - rect->left;
  std::vector<Line> lines = layout(*f, text, count, format, box_width);
  const int total = static_cast<int>(lines.size()) * f->height;
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    rect->right = static_cast<int16_t>(std::min(rect->left + widest, 0x7FFF));
    rect->bottom = static_cast<int16_t>(std::min(rect->top + total, 0x7FFF));
    return total;
  }
  DrawTarget t;
  if (!draw_target(*d, t)) return 0;
  int32_t top = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - f->height) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - f->height;
  }
  Rect clip = (format & DT_NOCLIP)
                  ? t.clip
                  : Rect{rect->left, rect->top, rect->right, rect->bottom}.offset(t.origin.x, t.origin.y);
  const bool tabs = (format & DT_EXPANDTABS) != 0;
  int32_t y = top;
  for (const Line& l : lines) {
    int32_t x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (box_width - l.width) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - l.width;
    draw_run(*d, t, *f, x + t.origin.x, y + t.origin.y, l.text.data(), static_cast<int>(l.text.size()), tabs,
             l.mnemonic, clip);
    y += f->height;
  }
  return total;
}
