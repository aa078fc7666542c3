#pragma once
// A readable description of a module file, for `larksav --module-info [FILE]`: module name,
// description, kind, exports with ordinals and resources by type and name with their sizes. The text
// is stable: tests compare it line by line.

#include <cstdint>
#include <span>
#include <string>

namespace platform::kernel {

// Describes the module file `bytes`; on a malformed file returns "" and sets *error (when given) to
// the reason.
std::string describe_module(std::span<const uint8_t> bytes, std::string* error);

}  // namespace platform::kernel
