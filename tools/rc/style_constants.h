#pragma once
// The style constants a resource script may name (WS_, DS_, BS_, ES_, SS_), with the values of
// platform/api/styles.h.

#include <cstdint>
#include <optional>
#include <string_view>

namespace larksav::rc {

std::optional<uint32_t> style_constant(std::string_view name);

}  // namespace larksav::rc
