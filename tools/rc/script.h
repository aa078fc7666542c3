#pragma once
// A resource script as plain data, the way the parser reads it and before any file is loaded: the
// string table, the dialog templates and the resources that come from files.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/module_file.h"
#include "tools/rc/diagnostic.h"

namespace larksav::rc {

using platform::kernel::ResourceKey;

// Windows' default memory flags of a resource: moveable, pure and discardable.
inline constexpr uint16_t kDefaultResourceFlags = platform::kernel::kResourceMoveable |
                                                  platform::kernel::kResourcePure |
                                                  platform::kernel::kResourceDiscardable;

struct StringEntry {
  uint16_t id = 0;
  std::string text;
  uint16_t flags = kDefaultResourceFlags;  // of the STRINGTABLE it appears in
  SourceLocation where;
};

// A control's class: one of the predefined classes by its atom byte, or a name.
inline constexpr uint8_t kClassButton = 0x80;
inline constexpr uint8_t kClassEdit = 0x81;
inline constexpr uint8_t kClassStatic = 0x82;
inline constexpr uint8_t kClassListbox = 0x83;
inline constexpr uint8_t kClassScrollbar = 0x84;
inline constexpr uint8_t kClassCombobox = 0x85;

struct DialogControl {
  std::string keyword;     // LTEXT, CONTROL, ... as written, upper case
  uint8_t class_atom = 0;  // nonzero: a predefined class
  std::string class_name;  // when class_atom is 0
  ResourceKey text;        // text, or (id nonzero) a resource id, as an ICON control names it
  uint16_t id = 0;
  uint32_t style = 0;  // the whole style word, WS_CHILD | WS_VISIBLE included
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  SourceLocation where;
};

struct Dialog {
  ResourceKey name;
  uint16_t flags = kDefaultResourceFlags;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  std::string caption;
  ResourceKey menu;        // none when both parts are empty
  std::string class_name;  // "" for the dialog class
  bool has_font = false;
  uint16_t font_size = 0;
  std::string font_face;
  std::vector<DialogControl> controls;
  SourceLocation where;
};

enum class FileResourceKind {
  Bitmap,    // RT_BITMAP from a .bmp file
  Icon,      // RT_GROUP_ICON and its RT_ICON images from a .ico file
  UserData,  // any other type: the file's bytes
};

struct FileResource {
  FileResourceKind kind = FileResourceKind::UserData;
  ResourceKey type;
  ResourceKey name;
  uint16_t flags = kDefaultResourceFlags;
  std::string file;  // as the script names it
  SourceLocation where;
};

struct Script {
  std::vector<StringEntry> strings;
  std::vector<Dialog> dialogs;
  std::vector<FileResource> files;
};

}  // namespace larksav::rc
