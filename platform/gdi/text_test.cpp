// Fonts and text: sizes as LOGFONT asks, extents, monochrome drawing in the DC's colours, DrawText's
// alignment, measuring and '&' prefixes.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi_test_support.h"

using platform::gdi::testing::ColorDc;
using platform::gdi::testing::TestPlatform;

namespace {

// The colour the canvases start with. Ink is found by comparing pixels with it, so the text in a
// test has to be drawn in some other colour.
constexpr uint32_t kPaper = 0xFFFFFF;

// The caller owns the font and has to delete it. The LOGFONT starts zeroed and the copy stops one
// byte short of the field, so a long face name is cut but still terminated.
HFONT make_font(const char* face, int height, int weight = FW_NORMAL) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<int16_t>(height);
  lf.lfWeight = static_cast<int16_t>(weight);
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// Measures with whatever font is selected into `dc` at the moment, so the same string gives
// another width after a SelectObject.
int width_of(HDC dc, const char* s) {
  return LOWORD(GetTextExtent(dc, s, static_cast<int>(std::strlen(s))));
}

// The bounding box of the pixels that are not `paper`.
RECT ink_box(const ColorDc& dc, int w, int h, uint32_t paper = kPaper) {
  // The box starts inside out, so the first ink pixel sets all four sides. With no ink it stays
  // that way, and the tests read right == -1 as "nothing was drawn". Right and bottom are
  // exclusive: a single pixel at (3, 4) gives {3, 4, 4, 5}.
  RECT r{32767, 32767, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (dc.at(x, y) != paper) {
        r.left = std::min<int16_t>(r.left, x);
        r.top = std::min<int16_t>(r.top, y);
        r.right = std::max<int16_t>(r.right, x + 1);
        r.bottom = std::max<int16_t>(r.bottom, y + 1);
      }
  return r;
}

// A negative lfHeight asks for the character height, which excludes internal leading; a positive
// one asks for the whole cell. So "Helv" at -24 must have tmHeight - tmInternalLeading == 24, and
// at 20 must have tmHeight == 20. The unknown face checks that a substitute font obeys the same
// rule.
TEST(GdiText, FontHeightsFollowTheLogfontSign) {
  TestPlatform tp;
  ColorDc dc(4, 4);
  struct Row {
    const char* face;
    int height;
  } rows[] = {{"Helv", -24}, {"MS Sans Serif", -11}, {"System", 16}, {"Helv", 20}, {"No Such Face", -13}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.face) + " " + std::to_string(r.height));
    HFONT f = make_font(r.face, r.height);
    HGDIOBJ old = SelectObject(dc.dc, f);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc.dc, &tm));
    if (r.height < 0)
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -r.height) << "character height";
    else
      EXPECT_EQ(tm.tmHeight, r.height) << "cell height";
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_EQ(HIWORD(GetTextExtent(dc.dc, "x", 1)), tm.tmHeight);
    // The font has to be out of the DC before it is deleted, so the previous one goes back first.
    SelectObject(dc.dc, old);
    DeleteObject(f);
  }
}

TEST(GdiText, ExtentsAddUpWithoutKerningAndBoldIsWider) {
  TestPlatform tp;
  ColorDc dc(4, 4);
  HFONT f = make_font("MS Sans Serif", -11);
  HFONT bold = make_font("MS Sans Serif", -11, FW_BOLD);
  HGDIOBJ old = SelectObject(dc.dc, f);
  EXPECT_EQ(width_of(dc.dc, ""), 0);
  // A and V are a classic kerning pair: if pairs were drawn closer together, the string would be
  // narrower than the sum of its letters.
  EXPECT_EQ(width_of(dc.dc, "AVAV"), 2 * width_of(dc.dc, "A") + 2 * width_of(dc.dc, "V"));
  EXPECT_LT(width_of(dc.dc, "iiii"), width_of(dc.dc, "WWWW"));
  int normal = width_of(dc.dc, "Password Options");
  // `old` still holds the DC's first font, so the single SelectObject at the end releases both
  // test fonts for deletion.
  SelectObject(dc.dc, bold);
  EXPECT_GT(width_of(dc.dc, "Password Options"), normal);
  SelectObject(dc.dc, old);
  DeleteObject(f);
  DeleteObject(bold);
}

TEST(GdiText, TextOutDrawsInTextColourOverTheBackgroundWhenOpaque) {
  TestPlatform tp;
  for (int mode : {OPAQUE, TRANSPARENT}) {
    SCOPED_TRACE(mode == OPAQUE ? "OPAQUE" : "TRANSPARENT");
    ColorDc dc(80, 30, kPaper);
    // RGB() keeps red in the low byte, while the pixels read back have blue there: this blue is
    // compared as 0x0000FF, and the yellow background as 0xFFFF00.
    SetTextColor(dc.dc, RGB(0, 0, 255));
    SetBkColor(dc.dc, RGB(255, 255, 0));
    SetBkMode(dc.dc, mode);
    ASSERT_TRUE(TextOut(dc.dc, 5, 4, "Hello", 5));
    DWORD ext = GetTextExtent(dc.dc, "Hello", 5);
    int w = LOWORD(ext), h = HIWORD(ext), ink = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x) {
        uint32_t p = dc.at(x, y);
        // The text's cell is half open: it starts at the point given to TextOut and ends before x
        // = 5 + w and y = 4 + h.
        bool inside = x >= 5 && x < 5 + w && y >= 4 && y < 4 + h;
        if (!inside)
          ASSERT_EQ(p, kPaper) << "outside the text's cell at " << x << "," << y;
        else if (p == 0x0000FF)
          ++ink;
        else
          ASSERT_EQ(p, mode == OPAQUE ? 0xFFFF00u : kPaper) << "no anti-aliasing: only ink and background";
      }
    // Without a least amount of ink, a TextOut that only filled the background, or drew nothing,
    // would pass the pixel checks.
    EXPECT_GT(ink, 20);
  }
}

// The same text is drawn with and without the prefix on two equal canvases, so the pixels that
// differ are the underline alone.
TEST(GdiText, PrefixUnderlinesTheNextCharacterOnly) {
  TestPlatform tp;
  ColorDc with(80, 30, kPaper), without(80, 30, kPaper);
  HFONT f = make_font("Helv", -11);
  SelectObject(with.dc, f);
  SelectObject(without.dc, f);
  RECT r{2, 2, 80, 30};
  DrawText(with.dc, "&Set", -1, &r, DT_LEFT);
  DrawText(without.dc, "Set", -1, &r, DT_LEFT);
  int s_width = width_of(with.dc, "S");
  TEXTMETRIC tm{};
  GetTextMetrics(with.dc, &tm);
  int differing = 0, row = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      if (with.at(x, y) != without.at(x, y)) {
        ++differing;
        EXPECT_EQ(with.at(x, y), 0u) << "the underline is in the text colour";
        EXPECT_GE(x, 2);
        EXPECT_LT(x, 2 + s_width) << "only under the S";
        // The baseline lies tmAscent rows below the top of the text at y = 2. With an ascent of
        // 11, the underline may start at row 13.
        EXPECT_GT(y, 2 + tm.tmAscent - 1) << "below the baseline";
        // The first differing pixel fixes the row that all later ones must share.
        if (row < 0) row = y;
        EXPECT_EQ(y, row) << "one row";
      }
  // Also fails when the two canvases are equal, in which case the loop above has checked nothing.
  EXPECT_GT(differing, s_width / 2);

  // "&&" is a single '&', drawn as DT_NOPREFIX draws one.
  ColorDc a(80, 30, kPaper), b(80, 30, kPaper);
  SelectObject(a.dc, f);
  SelectObject(b.dc, f);
  DrawText(a.dc, "A&&B", -1, &r, DT_LEFT);
  DrawText(b.dc, "A&B", -1, &r, DT_LEFT | DT_NOPREFIX);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
  RECT calc{0, 0, 0, 0};
  DrawText(a.dc, "A&&B", -1, &calc, DT_CALCRECT);
  // GetTextExtent gives '&' no special meaning, so the plain string has the width that "A&&B"
  // should measure. The rectangle starts at 0, so its right side is the width.
  EXPECT_EQ(calc.right, width_of(a.dc, "A&B"));
  // All four DCs outlive the DeleteObject below, so each has to let go of the font first.
  SelectObject(with.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(without.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(a.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(b.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(GdiText, DrawTextAlignsAndMeasures) {
  TestPlatform tp;
  HFONT f = make_font("Helv", -11);
  struct Row {
    const char* name;
    UINT format;
  } rows[] = {{"left", DT_LEFT | DT_SINGLELINE},
              {"centre", DT_CENTER | DT_SINGLELINE},
              {"right", DT_RIGHT | DT_SINGLELINE},
              {"vertical centre", DT_CENTER | DT_VCENTER | DT_SINGLELINE}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ColorDc dc(120, 60, kPaper);
    SelectObject(dc.dc, f);
    // 100 pixels wide and 40 high, with its middle at x = 60; the expected positions below come
    // from these numbers.
    RECT r{10, 10, 110, 50};
    int h = DrawText(dc.dc, "Trip out mode", -1, &r, row.format);
    TEXTMETRIC tm{};
    GetTextMetrics(dc.dc, &tm);
    EXPECT_EQ(h, tm.tmHeight);
    RECT ink = ink_box(dc, 120, 60);
    int w = width_of(dc.dc, "Trip out mode");
    // DT_LEFT is 0 and cannot be tested as a bit, so left alignment is what remains after the
    // other two. The centre may be off by one pixel more when the space left over is odd: a width
    // of 71 leaves 29, which allows 3 instead of 2.
    if (row.format & DT_CENTER)
      EXPECT_NEAR((ink.left + ink.right) / 2.0, 60, 2 + (100 - w) % 2);
    else if (row.format & DT_RIGHT)
      EXPECT_NEAR(ink.right, 110, 2);
    else
      EXPECT_NEAR(ink.left, 10, 2);
    // With a 14-pixel cell the centred text starts at 10 + 13 = 23, so ink above row 23 fails.
    // Without DT_VCENTER the ink has to begin within the first line's ascent.
    if (row.format & DT_VCENTER)
      EXPECT_GT(ink.top, 10 + (40 - tm.tmHeight) / 2 - 1);
    else
      EXPECT_LT(ink.top, 10 + tm.tmAscent);
    EXPECT_LE(ink.right, 110);
    SelectObject(dc.dc, GetStockObject(SYSTEM_FONT));
  }
  // Word breaks: a long text in a narrow rectangle takes several lines; nothing is drawn with CALCRECT.
  ColorDc dc(200, 200, kPaper);
  SelectObject(dc.dc, f);
  TEXTMETRIC tm{};
  GetTextMetrics(dc.dc, &tm);
  const char* text = "Written for the saver, with sounds from a friend; pass it on freely.";
  RECT r{0, 0, 80, 0};
  int h = DrawText(dc.dc, text, -1, &r, DT_WORDBREAK | DT_CALCRECT);
  // The height is also a whole number of lines, so more than two means at least three.
  EXPECT_GT(h, 2 * tm.tmHeight);
  EXPECT_EQ(h % tm.tmHeight, 0);
  EXPECT_EQ(r.bottom, h);
  EXPECT_LE(r.right, 80);
  // Has to come before the real DrawText below, while the canvas is still blank.
  EXPECT_EQ(ink_box(dc, 200, 200).right, -1) << "CALCRECT draws nothing";
  RECT box{0, 0, 80, 200};
  // Drawing has to break the lines just as measuring did, or a caller that sizes its rectangle
  // with DT_CALCRECT would get the wrong height.
  EXPECT_EQ(DrawText(dc.dc, text, -1, &box, DT_WORDBREAK), h);
  RECT ink = ink_box(dc, 200, 200);
  EXPECT_LE(ink.right, 80);
  EXPECT_GT(ink.bottom, 2 * tm.tmHeight);
  // A word longer than the line (a path) is broken where it must be, every line within the width.
  RECT path{0, 0, 80, 0};
  int path_h =
      DrawText(dc.dc, "C:\\WINDOWS\\SYSTEM\\PICTURES\\LARK.BMP", -1, &path, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GE(path_h, 3 * tm.tmHeight);
  EXPECT_LE(path.right, 80);
  EXPECT_GT(path.right, 60) << "each line is filled before it breaks";
  SelectObject(dc.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(GdiText, AnsiCharactersAboveAsciiHaveGlyphs) {
  TestPlatform tp;
  ColorDc dc(60, 30, kPaper);
  SetBkMode(dc.dc, TRANSPARENT);
  // In the Windows ANSI code page these bytes are the euro sign and e acute. The array has no
  // terminator; the loop visits just its two elements.
  const char euro_and_e_acute[] = {'\x80', '\xE9'};
  for (char ch : euro_and_e_acute) {
    SCOPED_TRACE(static_cast<int>(static_cast<uint8_t>(ch)));
    RECT all{0, 0, 60, 30};
    // Wipes the previous character, whose ink would otherwise satisfy the check for this one.
    FillRect(dc.dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    TextOut(dc.dc, 2, 2, &ch, 1);
    EXPECT_NE(ink_box(dc, 60, 30).right, -1);
  }
}

}  // namespace
