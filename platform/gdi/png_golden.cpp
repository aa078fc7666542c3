// Comparing surfaces with PNG goldens (see png_golden.h).

#include "platform/gdi/png_golden.h"

#include <cstdio>

#include "platform/gdi/png_writer.h"

namespace platform::gdi {

// Checks a rendered surface against a stored PNG in three stages: the golden is decoded, the sizes
// are compared, then the pixels are compared row by row. A failure in the first two stages saves
// the actual picture at the diff path, while differing pixels save a marked-up one. Errors from
// those writes are dropped, so the caller gets the reason for the mismatch.
Result<void> matches_golden(const Surface& actual, const std::string& golden_path,
                            const std::string& diff_path) {
  Result<Surface> read = read_png(golden_path);
  if (!read) {
    if (!diff_path.empty()) (void)write_png(actual, diff_path);
    return Error{read.error()};
  }
  const Surface& golden = *read;
  if (golden.width != actual.width || golden.height != actual.height) {
    if (!diff_path.empty()) (void)write_png(actual, diff_path);
    return Error{"size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", golden " +
                 std::to_string(golden.width) + "x" + std::to_string(golden.height)};
  }
  size_t differing = 0;
  int first_x = -1, first_y = -1;
  Surface diff(actual.width, actual.height);
  for (int32_t y = 0; y < actual.height; ++y)
    for (int32_t x = 0; x < actual.width; ++x) {
      uint32_t a = actual.at(x, y), g = golden.at(x, y);
      if (a != g) {
        if (!differing++) {
          first_x = x;
          first_y = y;
        }
        diff.row(y)[x] = 0xFF0000;
      } else {
        // Each faded channel is at most 0x3F, so adding 0xA0 cannot carry into its neighbour:
        // black becomes 0xA0A0A0 and white 0xDFDFDF.
        diff.row(y)[x] = ((g >> 2) & 0x3F3F3F) + 0xA0A0A0;  // the golden, faded
      }
    }
  if (!differing) return ok();
  char text[160];
  std::snprintf(text, sizeof text, "%zu pixels differ, the first at %d,%d: %06x, golden %06x", differing,
                first_x, first_y, actual.at(first_x, first_y), golden.at(first_x, first_y));
  if (!diff_path.empty()) (void)write_png(diff, diff_path);
  return Error{text};
}

}  // namespace platform::gdi
