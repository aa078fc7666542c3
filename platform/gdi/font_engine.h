#pragma once
// Fonts for text drawing: a LOGFONT matched through fontconfig to an installed font file, opened with
// FreeType at the pixel size the LOGFONT asks for, with its Windows-style metrics and a cache of its
// glyphs rendered in monochrome (Windows 3.1 text was not anti-aliased). The Windows dialog faces
// ("MS Sans Serif", "Helv", "System") map to a metric-compatible sans-serif.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/gdi.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace platform::gdi {

struct FontObject;

struct Glyph {
  int16_t left = 0;  // from the pen position to the first column
  int16_t top = 0;   // from the baseline up to the first row
  int16_t width = 0;
  int16_t rows = 0;
  int16_t advance = 0;
  std::vector<uint8_t> bits;  // width * rows, 1 where the glyph is inked
};

// One font file at one pixel size, as a LOGFONT asked for it.
class FontFace {
 public:
  FontFace(FT_Face face, const LOGFONT& request, bool synthetic_bold, bool synthetic_italic);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The glyph of a Windows-1252 character, rendered on first use.
  const Glyph& glyph(uint8_t ansi);

  int ascent = 0;  // baseline below the cell's top
  int descent = 0;
  int height = 0;  // cell height: ascent + descent
  int internal_leading = 0;
  int ave_char_width = 0;
  int max_char_width = 0;
  int underline_offset = 1;  // rows below the baseline
  int underline_thickness = 1;
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;

 private:
  FT_Face m_face;
  bool m_bold;
  std::array<std::optional<Glyph>, 256> m_glyphs;
};

class FontEngine {
 public:
  FontEngine();
  ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  // The face for a LOGFONT; null when no font file could be found or opened.
  std::shared_ptr<FontFace> face_for(const LOGFONT& request);

 private:
  struct Match {
    std::string path;
    int index = 0;
    bool bold = false;
    bool italic = false;
  };
  std::optional<Match> match(const std::string& family, bool bold, bool italic);

  FT_Library m_library = nullptr;
  bool m_library_tried = false;
  std::map<std::string, std::optional<Match>> m_matches;
  std::map<std::string, std::shared_ptr<FontFace>> m_faces;
};

// The face of a font object, resolved on first use; null when it has none.
FontFace* font_face(FontObject& font);

// Windows-1252 to Unicode.
uint32_t ansi_to_unicode(uint8_t c);

}  // namespace platform::gdi
