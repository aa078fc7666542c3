#pragma once
// Showing the platform's screen enlarged: the nearest-neighbour copy that a backend's present uses
// when the screen is a whole fraction of the native display (--scale N), and the choice of that
// fraction from what the display says of its resolution (--scale auto).

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/display_choice.h"
#include "platform/core/geometry.h"
#include "platform/core/surface.h"

namespace platform {

// Copies `area` of `screen` (screen coordinates) into `native` (the display's own picture, often a
// Surface::view of its memory), each pixel becoming a block of factor x factor pixels at
// (x * factor, y * factor). What falls outside either side is cut. Returns the native rectangle
// written (empty when nothing was): the area to show.
Rect enlarge_nearest(const Surface& screen, const Rect& area, int factor, Surface& native);

// The native rectangle that a screen rectangle covers.
inline Rect scale_rect(const Rect& r, int factor) {
  return {r.left * factor, r.top * factor, r.right * factor, r.bottom * factor};
}

// What the display says of its resolution, each part absent when it says nothing.
struct ResolutionHints {
  std::optional<std::string_view> gdk_scale;  // $GDK_SCALE
  std::optional<double> xft_dpi;              // the Xft.dpi resource
  Size monitor_pixels;                        // the primary monitor's size in pixels,
  Size monitor_mm;                            // and in millimetres (0 when unknown)
};

// The factor for --scale auto, 1 to ScaleChoice::kMaxFactor. An integer $GDK_SCALE of 1 or more is
// the user's own choice and wins; otherwise the resolution comes from Xft.dpi, else from the
// monitor's physical size (a size that gives an implausible resolution, as some monitors report, is
// ignored). Below 144 dpi (one and a half times the 96 dpi a Windows 3.1 screen was drawn for) the
// factor is 1; above, the resolution divided by 96, rounded.
int auto_scale(const ResolutionHints& hints);

// The factor to use: the fixed one, or auto_scale(hints).
int resolve_scale(const ScaleChoice& choice, const ResolutionHints& hints);

}  // namespace platform
