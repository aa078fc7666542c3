#pragma once
// PNG files of surfaces: snapshots of the headless screen, the picture checker's --png, and the
// goldens that picture tests compare against. 8-bit RGB, no alpha.

#include <string>

#include "platform/core/result.h"
#include "platform/core/surface.h"

namespace platform::gdi {

// Writes `surface` (0x00RRGGBB pixels) to `path` as an RGB PNG. A failure says why; a partly written
// file is removed.
Result<void> write_png(const Surface& surface, const std::string& path);

// Reads a PNG of any colour type into `out` (alpha dropped, grey and palette expanded to RGB).
// Pictures over 16384 pixels on a side or 64 Mpixels in all are refused.
Result<Surface> read_png(const std::string& path);

}  // namespace platform::gdi
