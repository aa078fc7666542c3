#pragma once
// Icons as the gdi layer keeps them: a colour image and a monochrome AND mask of the same size.
// Drawing ANDs the mask onto the screen and then XORs the image, so mask-white pixels of a black
// image leave the screen as it was.

#include <cstdint>

#include "platform/core/surface.h"

namespace platform::gdi {

struct Icon {
  Surface image;        // 0x00RRGGBB, XORed after the mask
  Surface mask;         // 0xFFFFFF where the screen shows through, 0 where the image covers it
  bool system = false;  // IDI_ icons: shared, never destroyed
};

// Paints system icon `index` (0 IDI_APPLICATION, 1 IDI_HAND, 2 IDI_QUESTION, 3 IDI_EXCLAMATION,
// 4 IDI_ASTERISK) at 32x32.
Icon make_system_icon(int index);

}  // namespace platform::gdi
