#pragma once
// Picture tests against PNG goldens: a surface is compared pixel for pixel with a golden file, and on
// a difference a diff picture is written beside the test's output (differing pixels red over a faded
// copy of the golden) so that a reviewer sees what changed.

#include <string>

#include "platform/core/result.h"
#include "platform/core/surface.h"

namespace platform::gdi {

// Succeeds when `actual` equals the golden PNG at `golden_path`. Otherwise fails saying how (size,
// count of differing pixels, the first one), with the diff picture written to `diff_path` when that
// is not empty.
Result<void> matches_golden(const Surface& actual, const std::string& golden_path,
                            const std::string& diff_path);

}  // namespace platform::gdi
