#include "platform/core/scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

constexpr double kBaseDpi = 96.0;
// Resolutions outside this range come from monitors that report a made-up size (0 mm, or their
// aspect ratio as 16 x 9 mm), not from any real screen.
constexpr double kMinPlausibleDpi = 40.0;
constexpr double kMaxPlausibleDpi = 1200.0;

int factor_for_dpi(double dpi) {
  int f = static_cast<int>(std::floor(dpi / kBaseDpi + 0.5));
  return std::clamp(f, 1, ScaleChoice::kMaxFactor);
}

std::optional<int> parse_gdk_scale(std::string_view text) {
  int v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || v < 1) return std::nullopt;
  return std::min(v, ScaleChoice::kMaxFactor);
}

std::optional<double> physical_dpi(Size pixels, Size mm) {
  if (pixels.width <= 0 || pixels.height <= 0 || mm.width <= 0 || mm.height <= 0) return std::nullopt;
  double x = pixels.width * 25.4 / mm.width;
  double y = pixels.height * 25.4 / mm.height;
  double dpi = std::min(x, y);  // the lower one: a screen is never made too small to read
  if (dpi < kMinPlausibleDpi || std::max(x, y) > kMaxPlausibleDpi) return std::nullopt;
  return dpi;
}

}  // namespace

Rect enlarge_nearest(const Surface& screen, const Rect& area, int factor, Surface& native) {
  if (factor < 1) return {};
  Rect src = area.intersect(screen.bounds());
  // Only the screen pixels whose blocks at least start inside the native picture.
  Rect reach{0, 0, (native.width + factor - 1) / factor, (native.height + factor - 1) / factor};
  src = src.intersect(reach);
  if (src.empty()) return {};
  Rect dst = scale_rect(src, factor).intersect(native.bounds());
  const size_t row_bytes = static_cast<size_t>(dst.width()) * sizeof(uint32_t);
  for (int32_t y = src.top; y < src.bottom; ++y) {
    const uint32_t* in = screen.row(y) + src.left;
    int32_t first = y * factor;
    uint32_t* out = native.row(first) + dst.left;
    if (factor == 1) {
      std::memcpy(out, in, row_bytes);
      continue;
    }
    // The first native row of the block, then copies of it.
    uint32_t* o = out;
    for (int32_t sx = 0, n = dst.width(); n > 0; ++sx) {
      int32_t k = std::min(factor, n);
      std::fill_n(o, k, in[sx]);
      o += k;
      n -= k;
    }
    int32_t last = std::min(first + factor, dst.bottom);
    for (int32_t row = first + 1; row < last; ++row) {
      std::memcpy(native.row(row) + dst.left, out, row_bytes);
    }
  }
  return dst;
}

int auto_scale(const ResolutionHints& hints) {
  if (hints.gdk_scale) {
    if (std::optional<int> f = parse_gdk_scale(*hints.gdk_scale)) return *f;
  }
  if (hints.xft_dpi && *hints.xft_dpi > 0) return factor_for_dpi(*hints.xft_dpi);
  if (std::optional<double> dpi = physical_dpi(hints.monitor_pixels, hints.monitor_mm)) {
    return factor_for_dpi(*dpi);
  }
  return 1;
}

int resolve_scale(const ScaleChoice& choice, const ResolutionHints& hints) {
  if (!choice.automatic) return std::clamp(choice.factor, 1, ScaleChoice::kMaxFactor);
  return auto_scale(hints);
}

}  // namespace platform
