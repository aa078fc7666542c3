#pragma once
// The gdi layer's state, one per platform (see platform/core/platform.h): every drawing object and
// device context in one handle space, the stock objects, the icons and the font engine.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/handle_table.h"

namespace platform {
class Platform;
namespace gdi {

struct Object;
struct Icon;
class FontEngine;

// Handle values below this are never handed out: Windows code passes COLOR_xxx + 1 where a brush is
// taken, and those small numbers must not hit a real object.
inline constexpr uint16_t kFirstObjectHandle = 0x40;

struct State {
  explicit State(Platform& p);
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  Platform& platform;

  // Declared first so that it goes last: fonts in the object table hold faces of its library.
  std::unique_ptr<FontEngine> fonts;

  // Brushes, pens, fonts, palettes, bitmaps and DCs share this one handle space, so a handle of the
  // wrong kind or a stale one is found out.
  HandleTable<Object> objects;
  std::vector<uint16_t> dcs;  // live DCs, for detaching a deleted object from every DC holding it

  uint16_t stock[16] = {};      // GetStockObject's table (0 where an index has no object)
  uint16_t default_bitmap = 0;  // the 1x1 monochrome bitmap every memory DC starts with

  HandleTable<Icon> icons;
  uint16_t system_icons[5] = {};  // IDI_APPLICATION .. IDI_ASTERISK, made on first use
};

}  // namespace gdi
}  // namespace platform
