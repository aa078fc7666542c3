// Font matching (fontconfig), loading and glyph rendering (FreeType). See font_engine.h.

#include "platform/gdi/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

namespace {

// Code points of 0x80..0x9F in Windows-1252; the five undefined positions keep their value.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Windows face names and the installed families that stand in for them (all metric-compatible).
struct FaceAlias {
  const char* windows_name;
  const char* family;
};
// family_for() scans this table from the top and takes the first match, ignoring case. A name that
// is not listed goes to fontconfig unchanged.
constexpr FaceAlias kFaceAliases[] = {
    {"", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Helv", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"Tms Rmn", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier", "Liberation Mono"},
    {"Courier New", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},
    {"Terminal", "Liberation Mono"},
};

constexpr int kDefaultCellHeight = 16;
constexpr int kMaxPixelHeight = 400;  // glyph caches stay small whatever a LOGFONT asks

std::string family_for(const char* face_name) {
  // strnlen bounds the read, since a face name that fills all LF_FACESIZE characters has no
  // terminator.
  std::string name(face_name, strnlen(face_name, LF_FACESIZE));
  for (const FaceAlias& a : kFaceAliases)
    if (strcasecmp(name.c_str(), a.windows_name) == 0) return a.family;
  return name;
}

// fontconfig keeps one configuration per process; it is set up once and torn down at exit, so that
// leak checkers see nothing left behind.
bool fontconfig_ready() {
  // The static initialiser runs once, so a failed FcInit is remembered as well and not tried
  // again.
  static const bool ready = [] {
    if (!FcInit()) return false;
    std::atexit([] { FcFini(); });
    return true;
  }();
  return ready;
}

// Rounds to nearest for a non-negative a and a positive b: 7 / 2 gives (7 + 1) / 2 = 4. A zero
// divisor gives 0.
int round_div(int64_t a, int64_t b) {
  return b ? static_cast<int>((a + b / 2) / b) : 0;
}

}  // namespace

uint32_t ansi_to_unicode(uint8_t c) {
  // Outside 0x80..0x9F the two encodings agree, so the byte is already the code point. Inside,
  // 0x93 reads entry 19 and gives 0x201C.
  return (c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : c;
}

// Takes ownership of `face`, which the destructor releases. Size, shear and m_bold must be in
// place before the first glyph() call below, because rendered glyphs are cached and never redone.
FontFace::FontFace(FT_Face face, const LOGFONT& lf, bool synthetic_bold, bool synthetic_italic)
    : m_face(face), m_bold(synthetic_bold) {
  const int64_t upem = face->units_per_EM ? face->units_per_EM : 2048;
  int64_t win_ascent = face->ascender, win_descent = -face->descender;
  // FreeType marks a missing OS/2 table with version 0xFFFF. The Windows descent is positive
  // downwards, while face->descender is normally negative, hence the negation above.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    win_ascent = os2->usWinAscent;
    win_descent = os2->usWinDescent;
  }
  // The sum is a divisor below, so a font without usable metrics gets its em split 90 to 10: 2048
  // units become 1843 and 205.
  if (win_ascent + win_descent <= 0) {
    win_ascent = upem * 9 / 10;
    win_descent = upem - win_ascent;
  }
  // A negative height asks for the character height (the em), a positive one for the cell height.
  int requested =
      std::clamp<int>(lf.lfHeight == 0 ? kDefaultCellHeight : std::abs(lf.lfHeight), 1, kMaxPixelHeight);
  int ppem;
  // With an em of 2048, ascent 1854 and descent 434, a height of -16 gives ppem 16, ascent 14 and
  // descent 4 (rounded up), so the cell is 18 rows with 2 of internal leading.
  if (lf.lfHeight < 0) {
    ppem = requested;
    ascent = round_div(win_ascent * ppem, upem);
    descent = static_cast<int>((win_descent * ppem + upem - 1) / upem);
  } else {
    // With the same font a height of +16 gives ppem 14, since 16 * 2048 / 2288 is 14.3, then
    // ascent 13 and descent 3.
    ppem = std::max(1, round_div(int64_t(requested) * upem, win_ascent + win_descent));
    ascent = round_div(int64_t(requested) * win_ascent, win_ascent + win_descent);
    // Taking the remainder instead of rounding separately makes the cell exactly the requested
    // height.
    descent = requested - ascent;
  }
  height = ascent + descent;
  internal_leading = std::max(0, height - ppem);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
  if (synthetic_italic) {
    // The matrix is 16.16 fixed point: 0x366A / 0x10000 is about 0.21, so a point 10 pixels above
    // the baseline moves about 2 to the right. The transform stays on the face and applies to each
    // later glyph load.
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
  }
  // FreeType metrics count 1/64 pixels; adding 63 rounds up, so 705 (just over 11 pixels) becomes
  // 12.
  max_char_width = static_cast<int>((face->size->metrics.max_advance + 63) >> 6);
  if (face->underline_thickness > 0)
    underline_thickness = std::max(1, round_div(int64_t(face->underline_thickness) * ppem, upem));
  underline_offset = std::max(1, round_div(-int64_t(face->underline_position) * ppem, upem));
  // Keeps the underline inside the cell: with descent 3, thickness 2 and offset 2, the offset
  // drops to 1.
  if (underline_offset + underline_thickness > descent)
    underline_offset = std::max(0, descent - underline_thickness);
  weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  italic = lf.lfItalic != 0;
  underline = lf.lfUnderline != 0;
  strike_out = lf.lfStrikeOut != 0;
  // The average width as dialogs measure it: the letters A-Z and a-z, rounded.
  int sum = 0;
  for (int c = 'A'; c <= 'Z'; ++c) sum += glyph(static_cast<uint8_t>(c)).advance;
  for (int c = 'a'; c <= 'z'; ++c) sum += glyph(static_cast<uint8_t>(c)).advance;
  // Adding 26, half of the 52 letters, rounds to nearest. The loops above also leave those letters
  // in the glyph cache.
  ave_char_width = (sum + 26) / 52;
}

FontFace::~FontFace() {
  FT_Done_Face(m_face);
}

const Glyph& FontFace::glyph(uint8_t ansi) {
  std::optional<Glyph>& slot = m_glyphs[ansi];
  if (slot) return *slot;
  // The slot is filled before anything can fail, so a glyph that does not load is cached as an
  // empty one and not tried again. The returned reference stays valid as long as the face.
  slot.emplace();
  Glyph& g = *slot;
  if (ansi < 0x20) return g;  // control characters take no room
  FT_UInt index = FT_Get_Char_Index(m_face, ansi_to_unicode(ansi));
  // Emboldening works on outlines only, so embedded bitmaps are refused when bold is synthesised.
  FT_Int32 flags = FT_LOAD_TARGET_MONO | (m_bold ? FT_LOAD_NO_BITMAP : 0);
  if (FT_Load_Glyph(m_face, index, flags) != 0) return g;
  FT_GlyphSlot s = m_face->glyph;
  FT_Pos extra = 0;
  if (m_bold && s->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Thickens by 1/16 of the em but at least one pixel (64 units): 32 ppem gives 128, or two
    // pixels. The advance below grows by the same amount.
    extra = std::max<FT_Pos>(64, m_face->size->metrics.y_ppem * 64 / 16);
    FT_Outline_Embolden(&s->outline, extra);
  }
  g.advance = static_cast<int16_t>((s->advance.x + extra + 32) >> 6);
  if (FT_Render_Glyph(s, FT_RENDER_MODE_MONO) != 0) return g;
  const FT_Bitmap& b = s->bitmap;
  g.left = static_cast<int16_t>(s->bitmap_left);
  g.top = static_cast<int16_t>(s->bitmap_top);
  g.width = static_cast<int16_t>(b.width);
  g.rows = static_cast<int16_t>(b.rows);
  g.bits.assign(static_cast<size_t>(b.width) * b.rows, 0);
  for (unsigned y = 0; y < b.rows; ++y) {
    // Rows are `pitch` bytes apart, which can be more than the width needs; the signed cast keeps
    // the offset right for a negative pitch.
    const uint8_t* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    for (unsigned x = 0; x < b.width; ++x) {
      // Monochrome rows pack eight pixels to a byte, leftmost in the top bit: x = 10 is byte 1
      // shifted right by 5.
      bool on = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) : row[x] >= 128;
      g.bits[y * b.width + x] = on ? 1 : 0;
    }
  }
  return g;
}

FontEngine::FontEngine() = default;

FontEngine::~FontEngine() {
  // Faces must be released before the library they were opened from.
  m_faces.clear();
  if (m_library) FT_Done_FreeType(m_library);
}

std::optional<FontEngine::Match> FontEngine::match(const std::string& family, bool bold, bool italic) {
  std::string key = family + (bold ? "|b" : "|r") + (italic ? "i" : "");
  // Failed matches are stored too, so an empty optional found here means the search was already
  // made.
  if (auto it = m_matches.find(key); it != m_matches.end()) return it->second;
  std::optional<Match> result;
  if (fontconfig_ready()) {
    FcPattern* pat = FcPatternCreate();
    // Families are added in order of preference; the later ones serve when the requested one is
    // not installed.
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("Liberation Sans"));
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // fontconfig expects both substitutions to be applied before FcFontMatch.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    if (FcPattern* found = FcFontMatch(nullptr, pat, &res)) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
        Match m;
        // The string belongs to `found`, so it is copied before the pattern is destroyed.
        m.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &m.index);
        int w = FC_WEIGHT_REGULAR, sl = FC_SLANT_ROMAN;
        FcPatternGetInteger(found, FC_WEIGHT, 0, &w);
        FcPatternGetInteger(found, FC_SLANT, 0, &sl);
        m.bold = w >= FC_WEIGHT_DEMIBOLD;
        m.italic = sl != FC_SLANT_ROMAN;
        result = m;
      }
      FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
  }
  m_matches[key] = result;
  return result;
}

std::shared_ptr<FontFace> FontEngine::face_for(const LOGFONT& lf) {
  // The library is initialised on the first request, and only once even if that fails.
  if (!m_library_tried) {
    m_library_tried = true;
    if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
  }
  if (!m_library) return nullptr;
  const bool bold = lf.lfWeight >= 600, italic = lf.lfItalic != 0;
  std::optional<Match> m = match(family_for(lf.lfFaceName), bold, italic);
  if (!m) return nullptr;
  // The key uses the matched file and not the requested name, so two names that resolve to the
  // same file share a face when height and style agree.
  std::string key = m->path + "#" + std::to_string(m->index) + "@" + std::to_string(lf.lfHeight) +
                    (bold ? "b" : "") + (italic ? "i" : "") + (lf.lfUnderline ? "u" : "") +
                    (lf.lfStrikeOut ? "s" : "");
  if (auto it = m_faces.find(key); it != m_faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(m_library, m->path.c_str(), m->index, &face) != 0) return nullptr;
  // A style is synthesised only when it was asked for and the matched file lacks it; otherwise a
  // bold file would be thickened twice.
  auto f = std::make_shared<FontFace>(face, lf, bold && !m->bold, italic && !m->italic);
  m_faces[key] = f;
  return f;
}

FontFace* font_face(FontObject& font) {
  // The font object shares ownership, so the raw pointer returned is good while `font` keeps its
  // face. A null result is not kept as an answer: the next call asks the engine again.
  if (!font.face) font.face = state().fonts->face_for(font.logfont);
  return font.face.get();
}

}  // namespace platform::gdi
