#pragma once
// Dialog templates in the Windows 3.x resource format (DLGTEMPLATE as the 16-bit resource compiler
// writes it: little-endian, unaligned), parsed into plain structs before anything is created.
//
//   DWORD style; BYTE item count; WORD x, y, cx, cy;
//   menu name, class name: a zero-terminated string (empty: none) or 0xFF followed by a WORD id;
//   caption: a zero-terminated string;
//   when style has DS_SETFONT: WORD point size, then the zero-terminated face name.
//   Each item: WORD x, y, cx, cy; WORD id; DWORD style;
//     class: one byte 0x80..0x85 (BUTTON, EDIT, STATIC, LISTBOX, SCROLLBAR, COMBOBOX) or a string;
//     text: a zero-terminated string or 0xFF followed by a WORD id;
//     BYTE count of extra bytes, then those bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/api/types.h"

namespace platform::user {

// A name in a template: a string, or a number (0xFF and a WORD).
struct TemplateName {
  std::string text;
  bool is_id = false;
  uint16_t id = 0;
  bool empty() const { return !is_id && text.empty(); }
};

struct DialogItemTemplate {
  int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint16_t id = 0;
  DWORD style = 0;
  std::string class_name;  // the predefined classes by their names
  TemplateName text;
  std::vector<uint8_t> extra;
};

struct DialogTemplate {
  DWORD style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  TemplateName menu;
  TemplateName class_name;
  std::string caption;
  bool has_font = false;
  uint16_t point_size = 0;
  std::string face_name;
  std::vector<DialogItemTemplate> items;
};

// Parses a template; nothing when it is truncated or malformed (an unknown predefined class byte, a
// string without its terminating zero, bytes missing for the items it announces).
std::optional<DialogTemplate> parse_dialog_template(std::span<const uint8_t> bytes);

}  // namespace platform::user
