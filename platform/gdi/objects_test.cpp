// Windows' rules for drawing objects and DCs: selection results, the memory DC's first bitmap,
// compatible bitmaps, deletion of selected and stock objects, stale handles.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi_test_support.h"
#include "platform/gdi/surface_dc.h"

using platform::gdi::testing::ColorDc;
using platform::gdi::testing::TestPlatform;

namespace {

// Checks the rules for GDI handles mostly through what the calls return. SelectObject and
// SelectPalette hand back the object they replace, so a test learns what a DC holds by selecting
// something else into it. bitmap_info reads a bitmap's size and depth through GetObject; for a bad
// handle it records a failure and returns zeros, and the test goes on. Handles are looked up in
// the current platform's table, so a platform has to be in place before the first call.
BITMAP bitmap_info(HGDIOBJ bm) {
  BITMAP info{};
  EXPECT_EQ(GetObject(bm, sizeof info, &info), static_cast<int>(sizeof info));
  return info;
}

TEST(GdiObjects, FreshMemoryDcHoldsOneByOneMonochromeBitmap) {
  TestPlatform tp;
  HDC dc = CreateCompatibleDC(HDC());
  ASSERT_TRUE(dc);
  // One plane of 32 bits makes a colour bitmap, which can't be mistaken for the monochrome one the
  // DC starts with.
  HBITMAP colour = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ first = SelectObject(dc, colour);
  ASSERT_TRUE(first);
  BITMAP info = bitmap_info(first);
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  // Selecting back returns the colour bitmap: SelectObject hands out what it replaces.
  EXPECT_EQ(SelectObject(dc, first), HGDIOBJ(colour));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(colour));
}

TEST(GdiObjects, CompatibleBitmapTakesTheFormatOfWhatTheDcHolds) {
  TestPlatform tp;
  HDC fresh = CreateCompatibleDC(HDC());
  ColorDc colour(4, 4);
  platform::Surface window(16, 16);
  HDC window_dc = platform::gdi::create_surface_dc(&window, {0, 0}, window.bounds());
  struct Row {
    const char* name;
    HDC dc;
    int bits;
  } rows[] = {{"fresh memory DC", fresh, 1},
              {"memory DC with colour bitmap", colour.dc, 32},
              {"window DC", window_dc, 32}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // 10 by 6 matches none of the source surfaces, so the size can only come from the arguments,
    // while the depth comes from the DC.
    HBITMAP bm = CreateCompatibleBitmap(row.dc, 10, 6);
    ASSERT_TRUE(bm);
    BITMAP info = bitmap_info(bm);
    EXPECT_EQ(info.bmBitsPixel, row.bits);
    EXPECT_EQ(info.bmWidth, 10);
    EXPECT_EQ(info.bmHeight, 6);
    DeleteObject(bm);
  }
  platform::gdi::release_surface_dc(window_dc);
  DeleteDC(fresh);
}

TEST(GdiObjects, SelectObjectReturnsPreviousOfEachKind) {
  TestPlatform tp;
  HDC dc = CreateCompatibleDC(HDC());
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
  LOGFONT lf{};
  lf.lfHeight = -12;
  HFONT font = CreateFontIndirect(&lf);
  struct Row {
    const char* name;
    HGDIOBJ object;
    HGDIOBJ stock;
  } rows[] = {{"brush", brush, GetStockObject(WHITE_BRUSH)},
              {"pen", pen, GetStockObject(BLACK_PEN)},
              {"font", font, GetStockObject(SYSTEM_FONT)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each kind has its own slot in the DC, so the rows don't disturb one another and the stock
    // object is still there to be replaced.
    EXPECT_EQ(SelectObject(dc, row.object), row.stock);
    // Putting the stock object back also frees the new one from the DC before it is deleted below.
    EXPECT_EQ(SelectObject(dc, row.stock), row.object);
  }
  // Palettes do not go through SelectObject.
  EXPECT_FALSE(SelectObject(dc, GetStockObject(DEFAULT_PALETTE)));
  DeleteObject(brush);
  DeleteObject(pen);
  DeleteObject(font);
  DeleteDC(dc);
}

TEST(GdiObjects, BitmapGoesIntoOneMemoryDcAtATimeAndNeverIntoAWindowDc) {
  TestPlatform tp;
  HDC a = CreateCompatibleDC(HDC());
  HDC b = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ a_first = SelectObject(a, bm);
  EXPECT_TRUE(a_first);
  EXPECT_FALSE(SelectObject(b, bm)) << "already selected into another DC";
  // The search for another holder skips the DC being selected into, so this succeeds and returns
  // the bitmap itself as the previous one.
  EXPECT_EQ(SelectObject(a, bm), HGDIOBJ(bm)) << "selecting again into the same DC";
  platform::Surface window(8, 8);
  HDC w = platform::gdi::create_surface_dc(&window, {0, 0}, window.bounds());
  // Frees the bitmap first, so the refusal below is due to the window DC and not to a second
  // holder.
  SelectObject(a, a_first);
  EXPECT_FALSE(SelectObject(w, bm));
  EXPECT_TRUE(SelectObject(b, bm)) << "free again once deselected";
  platform::gdi::release_surface_dc(w);
  DeleteDC(a);
  DeleteDC(b);
  DeleteObject(bm);
}

TEST(GdiObjects, DeletingASelectedObjectDetachesItFromEveryDc) {
  TestPlatform tp;
  platform::Surface window(8, 8);
  HDC w = platform::gdi::create_surface_dc(&window, {0, 0}, window.bounds());
  HDC mem = CreateCompatibleDC(HDC());

  // The saver's "Could not create bitmap!" path: its palette is deleted while the window DC holds it.
  PALETTEENTRY entries[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
  // LOGPALETTE ends in an array of one entry, so the further entries need room behind it. The
  // alignment makes the byte buffer usable through the cast pointer.
  alignas(LOGPALETTE) uint8_t buf[sizeof(LOGPALETTE) + sizeof entries];
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf);
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  std::memcpy(lp->palPalEntry, entries, sizeof entries);
  HPALETTE pal = CreatePalette(lp);
  ASSERT_TRUE(pal);
  EXPECT_EQ(SelectPalette(w, pal, FALSE), HPALETTE(GetStockObject(DEFAULT_PALETTE)));
  // Stores a copy of the DC's attributes that also names the palette, so deletion has two places
  // to clean.
  SaveDC(w);
  EXPECT_TRUE(DeleteObject(pal));
  // The call returns what the DC held: the default palette here, or the deleted handle if
  // detaching had missed the current attributes.
  EXPECT_EQ(SelectPalette(w, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE),
            HPALETTE(GetStockObject(DEFAULT_PALETTE)))
      << "the window DC got the default palette back";
  // -1 restores the most recently saved state. Had only the current attributes been fixed, this
  // would bring the deleted palette's handle back.
  EXPECT_TRUE(RestoreDC(w, -1));
  EXPECT_EQ(SelectPalette(w, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE),
            HPALETTE(GetStockObject(DEFAULT_PALETTE)))
      << "the saved state was detached as well";

  // A deleted bitmap leaves the memory DC with a 1x1 monochrome one, and drawing still works.
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  SelectObject(mem, bm);
  EXPECT_TRUE(DeleteObject(bm));
  HBITMAP other = CreateBitmap(2, 2, 1, 32, nullptr);
  // The replaced object is the shared 1x1 bitmap that DeleteObject put in when bm went away.
  HGDIOBJ held = SelectObject(mem, other);
  ASSERT_TRUE(held);
  EXPECT_EQ(bitmap_info(held).bmBitsPixel, 1);
  // A null buffer asks for the size, which is nonzero for a live bitmap, so 0 means the handle no
  // longer resolves.
  EXPECT_EQ(GetObject(bm, 0, nullptr), 0) << "the deleted handle is stale";
  DeleteDC(mem);
  DeleteObject(other);
  platform::gdi::release_surface_dc(w);
}

TEST(GdiObjects, StockObjectsAreNeverDeleted) {
  TestPlatform tp;
  HDC dc = CreateCompatibleDC(HDC());
  for (int index : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
                    BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_PALETTE}) {
    SCOPED_TRACE(index);
    HGDIOBJ stock = GetStockObject(index);
    ASSERT_TRUE(stock);
    // DeleteObject returns TRUE as soon as it sees the stock flag, before it detaches or removes
    // anything.
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_EQ(GetStockObject(index), stock);
    // Still alive: it can be selected.
    if (index == DEFAULT_PALETTE)
      EXPECT_TRUE(SelectPalette(dc, HPALETTE(stock), FALSE));
    else
      EXPECT_TRUE(SelectObject(dc, stock));
  }
  DeleteDC(dc);
}

TEST(GdiObjects, StaleAndWrongKindHandlesFail) {
  TestPlatform tp;
  HDC dc = CreateCompatibleDC(HDC());
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
  DeleteObject(brush);
  // A valid, non-empty rectangle, so the zero results from FillRect below come from the brush
  // handle.
  RECT r{0, 0, 1, 1};
  EXPECT_EQ(FillRect(dc, &r, brush), 0) << "deleted brush";
  EXPECT_FALSE(SelectObject(dc, brush)) << "deleted brush";
  // Wraps the bitmap's number in another handle type. The lookup compares the stored kind as well
  // as the number, so the live object is still refused.
  EXPECT_EQ(FillRect(dc, &r, HBRUSH(bm.value)), 0) << "a bitmap is no brush";
  EXPECT_FALSE(SelectObject(HDC(bm.value), GetStockObject(BLACK_PEN))) << "a bitmap is no DC";
  EXPECT_FALSE(DeleteObject(dc)) << "a DC goes with DeleteDC";
  EXPECT_FALSE(SelectPalette(dc, HPALETTE(bm.value), FALSE));
  EXPECT_FALSE(BitBlt(HDC(0x7777), 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc)) << "twice";
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
  DeleteObject(bm);
}

TEST(GdiObjects, PaletteCreationAndEntries) {
  TestPlatform tp;
  alignas(LOGPALETTE) uint8_t buf[sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY)];
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf);
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  // Entry i is (i, 10 + i, 20 + i), so each component tells which entry it came from.
  for (int i = 0; i < 3; ++i) lp->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(10 + i), BYTE(20 + i), 0};
  HPALETTE pal = CreatePalette(lp);
  ASSERT_TRUE(pal);
  WORD count = 0;
  // The result is the number of bytes copied, 2 for a WORD; the entry count arrives in the buffer.
  EXPECT_EQ(GetObject(pal, sizeof count, &count), 2);
  EXPECT_EQ(count, 3);
  PALETTEENTRY out[4]{};
  // Four entries are asked for from index 1, but only entries 1 and 2 exist. out[0] is then entry
  // 1 with green 11, and out[1] is entry 2 with blue 22.
  EXPECT_EQ(GetPaletteEntries(pal, 1, 4, out), 2u);
  EXPECT_EQ(out[0].peGreen, 11);
  EXPECT_EQ(out[1].peBlue, 22);
  // Index 3 is one past the last entry, so nothing is copied.
  EXPECT_EQ(GetPaletteEntries(pal, 3, 1, out), 0u);
  // Realizing on the colour device maps nothing and keeps the selection.
  HDC dc = CreateCompatibleDC(HDC());
  SelectPalette(dc, pal, FALSE);
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_EQ(SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE), pal);
  DeleteDC(dc);
  DeleteObject(pal);

  struct Bad {
    const char* name;
    WORD version;
    WORD entries;
  } bad[] = {{"version 0x200", 0x200, 3}, {"no entries", 0x300, 0}};
  // The buffer still holds the three good entries; only the two header fields change, so each row
  // fails for its own reason.
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    lp->palVersion = b.version;
    lp->palNumEntries = b.entries;
    EXPECT_FALSE(CreatePalette(lp));
  }
  EXPECT_FALSE(CreatePalette(nullptr));
}

TEST(GdiObjects, SaveAndRestoreBringBackSelectionsAndColours) {
  TestPlatform tp;
  ColorDc c(4, 4);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SetTextColor(c.dc, RGB(1, 1, 1));
  int level = SaveDC(c.dc);
  EXPECT_EQ(level, 1);
  SelectObject(c.dc, red);
  SetTextColor(c.dc, RGB(2, 2, 2));
  IntersectClipRect(c.dc, 0, 0, 1, 1);
  // A second level on top, so that restoring level 1 has to drop more than one state.
  EXPECT_EQ(SaveDC(c.dc), 2);
  // Goes back past level 2 and uses up both levels, which is why the same call fails next.
  EXPECT_TRUE(RestoreDC(c.dc, 1));
  EXPECT_FALSE(RestoreDC(c.dc, 1)) << "level 1 was used up";
  // SetTextColor returns the colour it replaces, here the one set before the first SaveDC.
  EXPECT_EQ(SetTextColor(c.dc, 0), RGB(1, 1, 1));
  EXPECT_EQ(SelectObject(c.dc, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
  // (3, 3) lies outside the 1x1 clip set after the save, where SetPixel would return 0xFFFFFFFF.
  EXPECT_NE(SetPixel(c.dc, 3, 3, RGB(0, 0, 0)), 0xFFFFFFFFu) << "clip restored too";
  DeleteObject(red);
}

TEST(GdiObjects, DeviceCapsOfTheColourDevice) {
  TestPlatform tp;
  HDC dc = CreateCompatibleDC(HDC());
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
  EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
  // -1 is the usual answer of a device with more than 256 colours.
  EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
  EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
  DeleteDC(dc);
}

TEST(GdiObjects, BitmapSizeCaps) {
  TestPlatform tp;
  HDC dc = CreateCompatibleDC(HDC());
  // Each side may be at most 32767, and width times height times 4 at most 512 MiB. 20000 by 20000
  // keeps within the first limit but needs 1,600,000,000 bytes against 536,870,912.
  struct Row {
    const char* name;
    int w, h;
    bool ok;
  } rows[] = {{"32767 wide", 32767, 1, true},
              {"32768 wide", 32768, 1, false},
              {"32768 high", 1, 32768, false},
              {"over the memory cap", 20000, 20000, false},
              {"negative", -1, 4, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    HBITMAP bm = CreateBitmap(r.w, r.h, 1, 32, nullptr);
    EXPECT_EQ(static_cast<bool>(bm), r.ok);
    // Refused rows pass a null handle here, so the result is left unchecked.
    DeleteObject(bm);
  }
  DeleteDC(dc);
}

TEST(GdiObjects, TwoPlatformsKeepTheirObjectsApart) {
  platform::Platform a{platform::Config{}, platform::backend::Backend{}};
  platform::Platform b{platform::Config{}, platform::backend::Backend{}};
  // Declared outside the scopes because the handle is made under a, tried under b and deleted
  // under a again.
  HBRUSH brush;
  {
    platform::ScopedPlatform in_a(a);
    brush = CreateSolidBrush(RGB(1, 2, 3));
  }
  {
    platform::ScopedPlatform in_b(b);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    // Fatal on a mismatch, because the FillRect check below proves something only if both handles
    // share one number.
    ASSERT_EQ(pen.value, brush.value) << "both tables hand out the same first handle";
    RECT r{0, 0, 1, 1};
    // Created after the pen, so that the pen is the first object in b's table.
    ColorDc dc(1, 1);
    EXPECT_EQ(FillRect(dc.dc, &r, brush), 0) << "b's object under that number is a pen";
    EXPECT_TRUE(DeleteObject(pen));
  }
  {
    platform::ScopedPlatform in_a(a);
    // Deleting the pen of the same number under b left a's brush alive.
    EXPECT_TRUE(DeleteObject(brush));
  }
}

}  // namespace
