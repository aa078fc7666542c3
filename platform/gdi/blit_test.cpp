// Blits and drawing as Windows does them: clipping on both sides, the raster operations, monochrome
// conversions, stretching modes and mirroring, empty rectangles, window DCs' origin, clip and damage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi/gdi_test_support.h"
#include "platform/gdi/surface_dc.h"

using platform::gdi::testing::ColorDc;
using platform::gdi::testing::TestPlatform;

namespace {

// The colour most destinations start with. It is neither black nor white, and its low byte 0xAA
// differs from the 0x0F of every source_pixel, so an untouched pixel cannot pass for a drawn one.
constexpr uint32_t kBackground = 0xAAAAAA;

// The column goes into the red byte and the row into the green byte, each counted from 1 in steps
// of 0x10: (1, 0) gives 0x20100F. A wrong pixel in a failure message therefore names the source
// position it came from.
uint32_t source_pixel(int x, int y) {
  return 0x100000u * (x + 1) + 0x001000u * (y + 1) + 0x0F;
}

// A 4x4 source whose pixels tell where they came from.
void paint_source(ColorDc& s) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Surfaces hold 0x00RRGGBB, while a COLORREF keeps red in its low byte, so the channels are
      // taken apart and handed to RGB rather than passing p itself.
      uint32_t p = source_pixel(x, y);
      SetPixel(s.dc, x, y, RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF));
    }
}

// Each row shifts a 4x4 source over a 6x6 destination so that a different edge cuts the blit. A
// cut must drop pixels without moving the rest: with the destination at (-1, -1), pixel (0, 0)
// shows source (1, 1), not source (0, 0).
TEST(GdiBlit, ClipsOnBothSides) {
  TestPlatform tp;
  struct Row {
    const char* name;
    int x, y, w, h, sx, sy;
  } rows[] = {
      {"inside", 1, 1, 2, 2, 1, 1},
      {"negative destination", -1, -1, 3, 3, 0, 0},
      {"negative source", 0, 0, 3, 3, -1, -1},
      {"past the destination's edge", 4, 4, 5, 5, 0, 0},
      {"past the source's edge", 0, 0, 6, 6, 2, 2},
      {"far outside", -100, 50, 10, 10, 0, 0},
  };
  for (DWORD rop : {SRCCOPY, SRCAND}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (rop == SRCCOPY ? " SRCCOPY" : " SRCAND"));
      // New surfaces for each case: SRCAND combines with the old pixel, so anything left by an
      // earlier case would change the result.
      ColorDc src(4, 4), dst(6, 6, kBackground);
      paint_source(src);
      EXPECT_TRUE(BitBlt(dst.dc, r.x, r.y, r.w, r.h, src.dc, r.sx, r.sy, rop));
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
          // The source pixel that lands on (x, y), worked out from the unclipped rectangles. For
          // "negative source", (0, 0) maps to (-1, -1) and stays background, and (1, 1) maps to
          // (0, 0).
          int sx = r.sx + x - r.x, sy = r.sy + y - r.y;
          bool drawn = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h && sx >= 0 && sx < 4 &&
                       sy >= 0 && sy < 4;
          // With SRCAND, source pixel (1, 1) is 0x20200F & 0xAAAAAA = 0x20200A, which differs from
          // both the copied pixel and the background.
          uint32_t want = drawn ? (rop == SRCCOPY ? source_pixel(sx, sy) : source_pixel(sx, sy) & kBackground)
                                : kBackground;
          ASSERT_EQ(dst.at(x, y), want) << "at " << x << "," << y;
        }
    }
  }
}

// Runs each named ROP with one brush, source and destination colour and compares with the formula
// written out in C. BitBlt is given a source DC throughout, though codes such as PATCOPY do not
// read it.
TEST(GdiBlit, RasterOperations) {
  TestPlatform tp;
  // The red bytes CC, 55 and F0 already hold all eight combinations of a pattern, source and
  // destination bit, so one pixel checks a ROP's whole truth table. M cuts the results of ~ back
  // to 24 bits, since inverting also sets the top byte, which pixels keep at zero.
  const uint32_t P = 0x00CC33AA, S = 0x0055AA0F, D = 0x00F0F00F, M = 0x00FFFFFF;
  struct Row {
    const char* name;
    DWORD rop;
    uint32_t want;
  } rows[] = {
      {"SRCCOPY", SRCCOPY, S},
      {"SRCPAINT", SRCPAINT, S | D},
      {"SRCAND", SRCAND, S & D},
      {"SRCINVERT", SRCINVERT, S ^ D},
      {"SRCERASE", SRCERASE, S & ~D & M},
      {"NOTSRCCOPY", NOTSRCCOPY, ~S & M},
      {"NOTSRCERASE", NOTSRCERASE, ~(S | D) & M},
      {"MERGECOPY", MERGECOPY, P & S},
      {"MERGEPAINT", MERGEPAINT, (~S | D) & M},
      {"PATCOPY", PATCOPY, P},
      {"PATPAINT", PATPAINT, (P | ~S | D) & M},
      {"PATINVERT", PATINVERT, P ^ D},
      {"DSTINVERT", DSTINVERT, ~D & M},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, M},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ColorDc src(3, 1, S), dst(3, 1, D);
    HBRUSH brush = CreateSolidBrush(RGB(P >> 16, (P >> 8) & 0xFF, P & 0xFF));
    HGDIOBJ old = SelectObject(dst.dc, brush);
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, r.rop));
    EXPECT_EQ(dst.at(1, 0), r.want);
    // PatBlt takes the ROPs without a source.
    if (r.rop == PATCOPY || r.rop == PATINVERT || r.rop == DSTINVERT || r.rop == BLACKNESS ||
        r.rop == WHITENESS) {
      // BitBlt has just overwritten this pixel too, so it is set back to D. Otherwise DSTINVERT
      // and PATINVERT would be applied twice and give D again.
      SetPixel(dst.dc, 2, 0, RGB(D >> 16, (D >> 8) & 0xFF, D & 0xFF));
      EXPECT_TRUE(PatBlt(dst.dc, 2, 0, 1, 1, r.rop));
      EXPECT_EQ(dst.at(2, 0), r.want);
    }
    // A brush must be out of the DC before it is deleted; GDI does not delete an object that is
    // still selected.
    SelectObject(dst.dc, old);
    DeleteObject(brush);
  }
  ColorDc dst(1, 1);
  EXPECT_FALSE(PatBlt(dst.dc, 0, 0, 1, 1, SRCCOPY)) << "PatBlt has no source";
}

// Both colours are set on the destination DC, because that is where the conversion reads them. Red
// and blue share no bits, so swapped or mixed colours show up at once.
TEST(GdiBlit, MonochromeToColourUsesTextAndBackgroundColours) {
  TestPlatform tp;
  // CreateBitmap takes rows padded to 16 bits, hence two bytes for two pixels; the leftmost pixel
  // is the highest bit of the first byte.
  const uint8_t bits[2] = {0x40, 0x00};  // pixel 0 is a 0 bit, pixel 1 a 1 bit
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, bits);
  HDC mdc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(mdc, mono);
  ColorDc dst(2, 1);
  SetTextColor(dst.dc, RGB(255, 0, 0));
  SetBkColor(dst.dc, RGB(0, 0, 255));
  EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, mdc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.at(0, 0), 0xFF0000u) << "0 bits take the text colour";
  EXPECT_EQ(dst.at(1, 0), 0x0000FFu) << "1 bits take the background colour";
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(mono);
}

// The conversion compares each pixel with the source DC's background colour and does not look at
// brightness: of green, 0x123456 and white, the middle one alone turns white.
TEST(GdiBlit, ColourToMonochromeMakesTheSourceBackgroundWhite) {
  TestPlatform tp;
  ColorDc src(3, 1);
  SetPixel(src.dc, 0, 0, RGB(0, 255, 0));
  SetPixel(src.dc, 1, 0, RGB(0x12, 0x34, 0x56));
  SetPixel(src.dc, 2, 0, RGB(255, 255, 255));
  SetBkColor(src.dc, RGB(0x12, 0x34, 0x56));
  HDC mdc = CreateCompatibleDC(HDC());
  // A new memory DC holds a 1x1 monochrome bitmap until another is selected, so a bitmap
  // compatible with it is monochrome. Creating it from src.dc would give a colour bitmap and no
  // conversion to test.
  HBITMAP mono = CreateCompatibleBitmap(mdc, 3, 1);
  HGDIOBJ old = SelectObject(mdc, mono);
  EXPECT_TRUE(BitBlt(mdc, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mdc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mdc, 1, 0), RGB(255, 255, 255)) << "the source DC's background colour";
  EXPECT_EQ(GetPixel(mdc, 2, 0), RGB(0, 0, 0)) << "white is not the background colour";
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(mono);
}

// One-row stretches small enough to work out by hand. Shrinking 4 to 2 gives the columns [0, 2)
// and [2, 4): AND yields a & b = 0x0000F0, OR yields a | b = 0xFFFFF0, and COLORONCOLOR keeps the
// first of each pair. The mirrored row has width -4 at x = 4, so it covers 0 to 4 and column 0
// takes source column 3.
TEST(GdiBlit, StretchModesAndMirroring) {
  TestPlatform tp;
  const uint32_t a = 0xF0F0F0, b = 0x0F0FF0, c = 0x808080, d = 0x3C3CFF;
  struct Row {
    const char* name;
    int mode;
    int x, w, sw;
    std::vector<uint32_t> want;
  } rows[] = {
      {"shrink BLACKONWHITE ANDs", BLACKONWHITE, 0, 2, 4, {a & b, c & d}},
      {"shrink WHITEONBLACK ORs", WHITEONBLACK, 0, 2, 4, {a | b, c | d}},
      {"shrink COLORONCOLOR drops", COLORONCOLOR, 0, 2, 4, {a, c}},
      {"enlarge doubles", BLACKONWHITE, 0, 8, 4, {a, a, b, b, c, c, d, d}},
      {"mirror", BLACKONWHITE, 4, -4, 4, {d, c, b, a}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ColorDc src(4, 1), dst(8, 1, kBackground);
    uint32_t px[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) SetPixel(src.dc, i, 0, RGB(px[i] >> 16, (px[i] >> 8) & 0xFF, px[i] & 0xFF));
    // BLACKONWHITE is left unset on purpose here: those rows also check that it is the mode a new
    // DC starts with.
    if (r.mode != BLACKONWHITE) SetStretchBltMode(dst.dc, r.mode);
    EXPECT_TRUE(StretchBlt(dst.dc, r.x, 0, r.w, 1, src.dc, 0, 0, r.sw, 1, SRCCOPY));
    for (size_t i = 0; i < r.want.size(); ++i)
      EXPECT_EQ(dst.at(static_cast<int>(i), 0), r.want[i]) << "pixel " << i;
    // Pixel 7 lies past the destination rectangle in every row but the enlarging one, so it shows
    // whether a stretch writes too far.
    EXPECT_EQ(dst.at(7, 0), r.want.size() == 8 ? r.want[7] : kBackground);
  }
}

// Clipping must not change the scale: columns are counted from the rectangle's own left edge, -2,
// even though drawing starts at 0.
TEST(GdiBlit, StretchScalesBothWaysAndClips) {
  TestPlatform tp;
  ColorDc src(4, 4), dst(10, 10, kBackground);
  paint_source(src);
  // 4x4 onto 8x8 at (-2, 5): each source pixel is a 2x2 block; the parts off the bitmap are clipped.
  EXPECT_TRUE(StretchBlt(dst.dc, -2, 5, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY));
  // Column 0 is the third of the rectangle, k = 2, and 2 * 4 / 8 = 1, so it shows source column 1.
  // In the next check (5, 9) has k = 7 across and 4 down, giving source (3, 2).
  EXPECT_EQ(dst.at(0, 5), source_pixel(1, 0));
  EXPECT_EQ(dst.at(5, 9), source_pixel(3, 2));
  // The rectangle ends at -2 + 8 = 6, and that right edge is excluded.
  EXPECT_EQ(dst.at(6, 5), kBackground);
  EXPECT_EQ(dst.at(0, 4), kBackground);
}

// What StretchBlt should draw, pixel by pixel, written plainly: for each destination pixel the source
// pixels it takes, combined by the stretch mode, then the raster operation with the old pixel.
struct StretchCase {
  // One StretchBlt call: x, y, w, h are the destination, sx, sy, sw, sh the source, and mode is
  // the stretch mode set on the destination DC. A negative size runs left or up from its start.
  const char* name;
  int mode;
  int x, y, w, h, sx, sy, sw, sh;
  DWORD rop;
};

// A ROP3 code is a truth table of eight bits, indexed by pattern * 4 + source * 2 + destination.
// SRCAND is 0x88, with bits 3 and 7 set: the result is 1 where source and destination both are,
// whatever the pattern. Going bit by bit keeps this independent of the word-wide kernels under
// test.
uint32_t reference_rop(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  const uint8_t code = static_cast<uint8_t>(rop >> 16);
  uint32_t out = 0;
  for (int bit = 0; bit < 24; ++bit) {
    int index = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
    out |= uint32_t((code >> index) & 1) << bit;
  }
  return out;
}

// The source columns (rows) destination column (row) `k` of a `dsize` span takes from `ssize`.
void reference_span(int64_t k, int64_t dsize, int64_t ssize, bool mirror, bool drop, int64_t& s0,
                    int64_t& s1) {
  int64_t j = mirror ? dsize - 1 - k : k;
  // Integer division keeps neighbouring spans touching without gaps or overlap: from 13 to 7,
  // column 3 takes [39 / 7, 52 / 7) = [5, 7) and column 4 starts at 7.
  s0 = j * ssize / dsize;
  // When enlarging, both divisions can give the same number: from 5 to 12, column 1 has 5 / 12 = 0
  // and 10 / 12 = 0. The lower bound of s0 + 1 keeps one source pixel in the span, or the column
  // would stay undrawn.
  s1 = drop ? s0 + 1 : std::max(s0 + 1, (j + 1) * ssize / dsize);
}

// Computes the whole expected destination from copies of the pixels taken before the call. Both
// vectors are row-major without padding, sw_px and dw_px wide. It starts from the old destination,
// so a pixel it skips is expected to be unchanged.
std::vector<uint32_t> reference_stretch(const StretchCase& c, const std::vector<uint32_t>& src, int sw_px,
                                        int sh_px, const std::vector<uint32_t>& dst, int dw_px, int dh_px,
                                        uint32_t pattern) {
  std::vector<uint32_t> out = dst;
  const bool drop = c.mode != BLACKONWHITE && c.mode != WHITEONBLACK;
  // Two negative sizes on the same axis cancel out; the picture flips when just one of them is
  // negative.
  const bool mirror_x = (c.w < 0) != (c.sw < 0), mirror_y = (c.h < 0) != (c.sh < 0);
  const int64_t dw = std::abs(c.w), dh = std::abs(c.h), sww = std::abs(c.sw), shh = std::abs(c.sh);
  // A negative size moves the start: x = 9 with w = -9 covers 0 to 9, so dl is 0.
  const int64_t dl = c.w < 0 ? c.x + c.w : c.x, dt = c.h < 0 ? c.y + c.h : c.y;
  const int64_t sl = c.sw < 0 ? c.sx + c.sw : c.sx, st = c.sh < 0 ? c.sy + c.sh : c.sy;
  // The part of the source rectangle that lies on the bitmap. For "source past its edges" the
  // columns 6 to 18 are cut to 6 to 13 and the rows -3 to 7 to 0 to 7.
  const int64_t lo_x = std::max<int64_t>(sl, 0), hi_x = std::min<int64_t>(sl + sww, sw_px);
  const int64_t lo_y = std::max<int64_t>(st, 0), hi_y = std::min<int64_t>(st + shh, sh_px);
  for (int y = 0; y < dh_px; ++y)
    for (int x = 0; x < dw_px; ++x) {
      if (x < dl || x >= dl + dw || y < dt || y >= dt + dh) continue;
      int64_t c0, c1, r0, r1;
      reference_span(x - dl, dw, sww, mirror_x, drop, c0, c1);
      reference_span(y - dt, dh, shh, mirror_y, drop, r0, r1);
      // Spans are computed from the full rectangle and cut afterwards, so the scale stays the
      // same. In "source past its edges" destination column 5 takes 12 to 14, cut to 12 to 13;
      // column 6 takes 14 to 15, which is cut to nothing and is then skipped.
      c0 = std::clamp(sl + c0, lo_x, hi_x), c1 = std::clamp(sl + c1, lo_x, hi_x);
      r0 = std::clamp(st + r0, lo_y, hi_y), r1 = std::clamp(st + r1, lo_y, hi_y);
      if (c0 >= c1 || r0 >= r1) continue;
      // The start value must not affect the result: 0 for OR, all 24 bits for AND. With
      // COLORONCOLOR the span is a single pixel, and ANDing it with all ones leaves it as it was.
      uint32_t v = c.mode == WHITEONBLACK ? 0u : 0xFFFFFFu;
      for (int64_t sy = r0; sy < r1; ++sy)
        for (int64_t sx = c0; sx < c1; ++sx) {
          uint32_t s = src[static_cast<size_t>(sy * sw_px + sx)];
          v = c.mode == WHITEONBLACK ? (v | s) : (v & s);
        }
      uint32_t& d = out[static_cast<size_t>(y) * dw_px + x];
      // The ROP runs once per destination pixel, after the source pixels are combined. Applying it
      // per source pixel would make SRCINVERT toggle the destination several times.
      d = reference_rop(c.rop, pattern, v, d);
    }
  return out;
}

// Compares StretchBlt with the plain reference for cases that reach its separate paths. From 13 to
// 7 no column takes more than two source columns, so the two-ended shortcut is used; from 13 to 4
// they take three or four and need the full loop. From 4 rows to 10, destination rows 0 to 2 share
// source row 0, which exercises the reuse of a combined row. No case has equal sizes, as those are
// passed on to BitBlt.
TEST(GdiBlit, StretchMatchesThePlainReference) {
  TestPlatform tp;
  const StretchCase cases[] = {
      {"shrink BLACKONWHITE", BLACKONWHITE, 0, 0, 7, 5, 0, 0, 13, 11, SRCCOPY},
      {"shrink WHITEONBLACK", WHITEONBLACK, 0, 0, 7, 5, 0, 0, 13, 11, SRCCOPY},
      {"shrink COLORONCOLOR", COLORONCOLOR, 0, 0, 7, 5, 0, 0, 13, 11, SRCCOPY},
      {"shrink by a fraction", BLACKONWHITE, 1, 1, 9, 8, 0, 0, 13, 11, SRCCOPY},
      {"shrink by more than two", BLACKONWHITE, 2, 1, 4, 3, 0, 0, 13, 11, SRCCOPY},
      {"shrink by more than two ORs", WHITEONBLACK, 2, 1, 4, 3, 0, 0, 13, 11, SRCCOPY},
      {"enlarge", BLACKONWHITE, 0, 0, 12, 10, 1, 1, 5, 4, SRCCOPY},
      {"enlarge COLORONCOLOR", COLORONCOLOR, 0, 0, 12, 10, 1, 1, 5, 4, SRCCOPY},
      {"shrink across, enlarge down", BLACKONWHITE, 0, 0, 5, 10, 0, 0, 13, 4, SRCCOPY},
      {"mirror across", BLACKONWHITE, 9, 0, -9, 8, 0, 0, 13, 11, SRCCOPY},
      {"mirror down", WHITEONBLACK, 0, 8, 9, -8, 0, 0, 13, 11, SRCCOPY},
      {"mirror both by the source", BLACKONWHITE, 0, 0, 9, 8, 13, 11, -13, -11, SRCCOPY},
      {"destination clipped", BLACKONWHITE, -3, -2, 9, 8, 0, 0, 13, 11, SRCCOPY},
      {"destination past the edge", WHITEONBLACK, 6, 5, 9, 8, 0, 0, 13, 11, SRCCOPY},
      {"source past its edges", BLACKONWHITE, 0, 0, 9, 8, 6, -3, 12, 10, SRCCOPY},
      {"source far outside", BLACKONWHITE, 0, 0, 9, 8, 40, 40, 12, 10, SRCCOPY},
      {"SRCAND", BLACKONWHITE, 0, 0, 7, 5, 0, 0, 13, 11, SRCAND},
      {"SRCINVERT", WHITEONBLACK, 0, 0, 12, 10, 0, 0, 5, 4, SRCINVERT},
      {"NOTSRCCOPY", BLACKONWHITE, 1, 0, 9, 8, 0, 0, 13, 11, NOTSRCCOPY},
      {"MERGECOPY uses the brush", BLACKONWHITE, 0, 0, 7, 5, 0, 0, 13, 11, MERGECOPY},
  };
  const int sw = 13, sh = 11, dw = 12, dh = 10;
  const uint32_t pattern = 0x5AC33C;
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ColorDc src(sw, sh), dst(dw, dh);
    std::vector<uint32_t> src_px, dst_px;
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) {
        // The multiplier is odd, so different inputs stay different in the low 24 bits, and x * 31
        // + y * 17 has no repeats within 13x11. Each source pixel is therefore unique, and a span
        // off by one changes the result.
        uint32_t p = (0x3A5F17u * static_cast<uint32_t>(x * 31 + y * 17 + 5)) & 0xFFFFFF;
        SetPixel(src.dc, x, y, RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF));
        // Read back from the surface, so that the reference starts from the very pixels StretchBlt
        // will see.
        src_px.push_back(src.at(x, y));
      }
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x) {
        uint32_t p = (0x1B2C3Du * static_cast<uint32_t>(x * 7 + y * 13 + 1)) & 0xFFFFFF;
        SetPixel(dst.dc, x, y, RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF));
        dst_px.push_back(dst.at(x, y));
      }
    HBRUSH brush = CreateSolidBrush(RGB(pattern >> 16, (pattern >> 8) & 0xFF, pattern & 0xFF));
    // The brush is selected in every case, but MERGECOPY is the one ROP here that uses it; the
    // others must ignore it.
    HGDIOBJ old_brush = SelectObject(dst.dc, brush);
    SetStretchBltMode(dst.dc, c.mode);
    std::vector<uint32_t> want = reference_stretch(c, src_px, sw, sh, dst_px, dw, dh, pattern);
    EXPECT_TRUE(StretchBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, c.rop));
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x)
        ASSERT_EQ(dst.at(x, y), want[static_cast<size_t>(y) * dw + x]) << "at " << x << "," << y;
    SelectObject(dst.dc, old_brush);
    DeleteObject(brush);
  }
}

// A DC stretched onto itself reads the source as it was before the call.
TEST(GdiBlit, StretchOntoItselfReadsTheOldPixels) {
  // Source and destination overlap in each case. Enlarging is the one that breaks if rows are
  // written as they are made: destination row 5 takes source row 2 + 25 / 11 = 4, which
  // destination row 4 would have overwritten by then.
  TestPlatform tp;
  const StretchCase cases[] = {
      {"shrink over itself", BLACKONWHITE, 2, 1, 7, 5, 0, 0, 13, 11, SRCCOPY},
      {"enlarge over itself", WHITEONBLACK, 0, 0, 13, 11, 3, 2, 6, 5, SRCCOPY},
      {"mirror over itself", BLACKONWHITE, 13, 0, -13, 11, 0, 0, 13, 11, SRCCOPY},
  };
  const int sw = 13, sh = 11;
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ColorDc dc(sw, sh);
    std::vector<uint32_t> px;
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) {
        uint32_t p = (0x3A5F17u * static_cast<uint32_t>(x * 31 + y * 17 + 5)) & 0xFFFFFF;
        SetPixel(dc.dc, x, y, RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF));
        px.push_back(dc.at(x, y));
      }
    SetStretchBltMode(dc.dc, c.mode);
    // px, saved before the call, serves as both the source and the old destination. Pattern 0 is
    // passed because SRCCOPY does not use it.
    std::vector<uint32_t> want = reference_stretch(c, px, sw, sh, px, sw, sh, 0);
    EXPECT_TRUE(StretchBlt(dc.dc, c.x, c.y, c.w, c.h, dc.dc, c.sx, c.sy, c.sw, c.sh, c.rop));
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x)
        ASSERT_EQ(dc.at(x, y), want[static_cast<size_t>(y) * sw + x]) << "at " << x << "," << y;
  }
}

// Monochrome sources stretch into colour through the destination's text (0 bits) and background colours.
TEST(GdiBlit, StretchMonochromeIntoColourMatchesThePlainReference) {
  // Pixels must be converted to colours first and combined second. A block holding both kinds of
  // bit then gives a third colour, 0x002000 by AND or 0xFF30FF by OR; combining the bits first
  // would give plain text or background colour.
  TestPlatform tp;
  const uint8_t bits[4 * 2] = {0xB5, 0x00, 0x4E, 0x00, 0xD9, 0x00, 0x27, 0x00};  // 8x4, rows word-aligned
  HBITMAP mono = CreateBitmap(8, 4, 1, 1, bits);
  HDC mdc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(mdc, mono);
  const uint32_t text = 0xFF2000, bk = 0x0030FF;
  std::vector<uint32_t> src_px;
  // Rows are two bytes apart and the second byte is padding; bit 7 is the leftmost pixel. The list
  // holds converted colours, so the reference needs no notion of monochrome.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) src_px.push_back((bits[y * 2] >> (7 - x)) & 1 ? bk : text);
  for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
    SCOPED_TRACE(mode);
    // The 3x3 result leaves two columns and one row of the 5x4 destination untouched, and these
    // must keep the background.
    const StretchCase c{"monochrome", mode, 0, 0, 3, 3, 0, 0, 8, 4, SRCCOPY};
    ColorDc dst(5, 4, kBackground);
    SetTextColor(dst.dc, RGB(0xFF, 0x20, 0x00));
    SetBkColor(dst.dc, RGB(0x00, 0x30, 0xFF));
    SetStretchBltMode(dst.dc, mode);
    std::vector<uint32_t> want =
        reference_stretch(c, src_px, 8, 4, std::vector<uint32_t>(20, kBackground), 5, 4, 0);
    EXPECT_TRUE(StretchBlt(dst.dc, c.x, c.y, c.w, c.h, mdc, c.sx, c.sy, c.sw, c.sh, c.rop));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(dst.at(x, y), want[static_cast<size_t>(y) * 5 + x]) << "at " << x << "," << y;
  }
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(mono);
}

// Empty and inverted rectangles still return TRUE but paint nothing: the edges are not swapped to
// make them valid. Right and bottom are excluded, so {2, 2, 5, 5} covers 3 x 3 = 9 pixels, and
// {-3, -3, 2, 1} leaves columns 0 and 1 of row 0, two pixels.
TEST(GdiDraw, FillRectPaintsNothingForEmptyOrInvertedRectangles) {
  TestPlatform tp;
  struct Row {
    const char* name;
    RECT r;
    int painted;
  } rows[] = {{"normal", {2, 2, 5, 5}, 9},      {"zero width", {2, 2, 2, 5}, 0},
              {"zero height", {2, 2, 5, 2}, 0}, {"inverted", {5, 5, 2, 2}, 0},
              {"inverted x", {5, 2, 2, 5}, 0},  {"partly outside", {-3, -3, 2, 1}, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ColorDc dc(6, 6, kBackground);
    EXPECT_TRUE(FillRect(dc.dc, &r.r, HBRUSH(GetStockObject(BLACK_BRUSH))));
    int black = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) black += dc.at(x, y) == 0;
    EXPECT_EQ(black, r.painted);
  }
}

// Keeps each reported area in the order of the calls, so a test can check both how often a drawing
// call reports and what it reports.
struct DamageLog : platform::DamageListener {
  std::vector<platform::Rect> areas;
  void damaged(const platform::Rect& area) override { areas.push_back(area); }
};

// The DC has an origin, added to drawing coordinates, and a clip given in surface coordinates. The
// rectangle from -5 to 100 becomes 5 to 110 on the surface and is cut to 10 to 20.
TEST(GdiDraw, WindowDcDrawsAtItsOriginWithinItsClipAndReportsDamage) {
  TestPlatform tp;
  platform::Surface screen(40, 40, kBackground);
  DamageLog log;
  // The surface keeps a plain pointer, so log has to stay alive for as long as anything draws on
  // screen.
  screen.listener = &log;
  HDC dc = platform::gdi::create_surface_dc(&screen, {10, 10}, {10, 10, 20, 20});
  ASSERT_TRUE(platform::gdi::is_surface_dc(dc));
  RECT all{-5, -5, 100, 100};
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(screen.at(10, 10), 0u);
  EXPECT_EQ(screen.at(19, 19), 0u);
  EXPECT_EQ(screen.at(9, 10), kBackground);
  EXPECT_EQ(screen.at(20, 19), kBackground);
  // One fill must report one area, already cut to the clip; reporting the requested rectangle
  // would have more of the surface presented than changed.
  ASSERT_EQ(log.areas.size(), 1u);
  EXPECT_EQ(log.areas[0], (platform::Rect{10, 10, 20, 20}));
  // Moved by USER: drawing follows.
  platform::gdi::retarget_surface_dc(dc, &screen, {30, 0}, {30, 0, 40, 10});
  // With the new origin, point (0, 0) lands on surface pixel (30, 0). SetPixel returns the colour
  // it set, or 0xFFFFFFFF when the point falls outside the clip, as x = 10 does next: 30 + 10 = 40
  // is the excluded right edge.
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(255, 255, 255)), RGB(255, 255, 255));
  EXPECT_EQ(screen.at(30, 0), 0xFFFFFFu);
  EXPECT_EQ(SetPixel(dc, 10, 0, RGB(255, 255, 255)), 0xFFFFFFFFu) << "outside the clip";
  EXPECT_FALSE(DeleteDC(dc)) << "window DCs are released, not deleted";
  platform::gdi::release_surface_dc(dc);
  EXPECT_FALSE(platform::gdi::is_surface_dc(dc));
  // log is declared after screen and so destroyed first; the pointer is cleared before it would
  // dangle.
  screen.listener = nullptr;
}

TEST(GdiDraw, IntersectClipRectNarrowsDrawing) {
  TestPlatform tp;
  ColorDc dc(6, 6, kBackground);
  // The result is the kind of region left: 2 is a simple rectangle and 1 an empty region, while 0
  // would mean failure.
  EXPECT_EQ(IntersectClipRect(dc.dc, 1, 1, 3, 3), 2);
  RECT all{0, 0, 6, 6};
  FillRect(dc.dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  // The pixel is read through the DC, so it obeys the clip as well: outside it the answer is
  // 0xFFFFFFFF and not the background colour.
  EXPECT_EQ(dc.at(0, 0), 0xFFFFFFFFu) << "GetPixel outside the clip";
  // Intersecting can shrink a clip but never widen it. The state is saved so that RestoreDC with
  // -1, the most recent save, brings back the 1 to 3 clip; under the empty one the two reads below
  // would fail.
  SaveDC(dc.dc);
  EXPECT_EQ(IntersectClipRect(dc.dc, 4, 4, 5, 5), 1) << "nothing left";
  RestoreDC(dc.dc, -1);
  EXPECT_EQ(dc.at(1, 1), 0u);
  EXPECT_EQ(dc.at(2, 2), 0u);
}

TEST(GdiDraw, LinesRectanglesAndFocusRect) {
  TestPlatform tp;
  ColorDc dc(8, 8, kBackground);
  MoveTo(dc.dc, 0, 0);
  EXPECT_TRUE(LineTo(dc.dc, 4, 0));
  EXPECT_EQ(dc.at(3, 0), 0u);
  EXPECT_EQ(dc.at(4, 0), kBackground) << "the end point is not drawn";
  // LineTo leaves the current position at its end point, though that pixel is not drawn, so a
  // following line starts there without a gap. MoveTo returns the old position with x in the low
  // word and y in the high word.
  EXPECT_EQ(MoveTo(dc.dc, 0, 0), static_cast<DWORD>(MAKELONG(4, 0)));

  HBRUSH white = HBRUSH(GetStockObject(WHITE_BRUSH));
  SelectObject(dc.dc, white);
  // The box covers pixels 2 to 5 both ways: the outline lies inside the rectangle, on rows and
  // columns 2 and 5, and the brush fills what it encloses.
  EXPECT_TRUE(Rectangle(dc.dc, 2, 2, 6, 6));
  EXPECT_EQ(dc.at(2, 2), 0u) << "outline in the black pen";
  EXPECT_EQ(dc.at(5, 5), 0u);
  EXPECT_EQ(dc.at(3, 3), 0xFFFFFFu) << "filled with the brush";
  EXPECT_EQ(dc.at(6, 6), kBackground) << "right and bottom excluded";

  ColorDc f(6, 6, kBackground);
  RECT r{0, 0, 6, 6};
  DrawFocusRect(f.dc, &r);
  // Each dot inverts the pixel under it: 0xAAAAAA becomes 0x555555. Inverting is its own undo,
  // which is why the second call below erases the frame.
  EXPECT_EQ(f.at(0, 0), kBackground ^ 0xFFFFFFu);
  EXPECT_EQ(f.at(1, 0), kBackground) << "dotted";
  EXPECT_EQ(f.at(2, 2), kBackground) << "inside untouched";
  DrawFocusRect(f.dc, &r);
  EXPECT_EQ(f.at(0, 0), kBackground) << "XOR: drawn twice, gone";
}

// The calls build on each other through out, so their order matters. Edges are half-open: a point
// on the left or top edge is inside, one on the right or bottom edge is not.
TEST(GdiRect, Helpers) {
  RECT a{0, 0, 10, 10}, b{5, 5, 15, 20}, out{};
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_EQ(out.left, 5);
  EXPECT_EQ(out.bottom, 10);
  RECT far{20, 20, 30, 30};
  // Rectangles that do not meet give FALSE and also empty the output, so the {5, 5, 10, 10} of the
  // call before does not linger.
  EXPECT_FALSE(IntersectRect(&out, &a, &far));
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_TRUE(UnionRect(&out, &a, &b));
  EXPECT_EQ(out.right, 15);
  EXPECT_EQ(out.bottom, 20);
  // Zero width makes it empty despite its height of 6; the union is then exactly a, {0, 0, 10,
  // 10}.
  RECT empty{3, 3, 3, 9};
  EXPECT_TRUE(UnionRect(&out, &a, &empty));
  EXPECT_EQ(out.right, 10) << "an empty rectangle adds nothing";
  OffsetRect(&out, 2, -1);
  EXPECT_EQ(out.left, 2);
  EXPECT_EQ(out.top, -1);
  // Growing moves each edge outwards: after the offset out is {2, -1, 12, 9}, and by 1 across and
  // 2 down it becomes {1, -3, 13, 11}.
  InflateRect(&out, 1, 2);
  EXPECT_EQ(out.left, 1);
  EXPECT_EQ(out.bottom, 11);
  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5})) << "right edge outside";
  SetRect(&out, 1, 2, 3, 4);
  EXPECT_EQ(out.bottom, 4);
  SetRectEmpty(&out);
  EXPECT_TRUE(IsRectEmpty(&out));
}

}  // namespace
