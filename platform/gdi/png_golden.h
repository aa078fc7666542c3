#pragma once
// Picture tests against PNG goldens: a surface is compared pixel for pixel with a golden file, and on
// a difference a diff picture is written beside the test's output (differing pixels red over a faded
// copy of the golden) so that a reviewer sees what changed.

#include <string>

#include "platform/core/surface.h"

namespace platform::gdi {

// True when `actual` equals the golden PNG at `golden_path`. Otherwise false, with `report` saying
// how (size, count of differing pixels, the first one) and, when `diff_path` is not empty, the diff
// picture written there.
bool matches_golden(const Surface& actual, const std::string& golden_path, const std::string& diff_path,
                    std::string* report);

}  // namespace platform::gdi
