#include "platform/kernel/module_info.h"

namespace platform::kernel {
std::string describe_module(std::span<const uint8_t>, std::string* error) {
  if (error) *error = "not implemented";
  return {};
}
}  // namespace platform::kernel
