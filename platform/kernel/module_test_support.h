#pragma once
// What the module tests share: small module files made with the format's writer.

#include <string>
#include <vector>

#include "platform/kernel/module_file.h"

namespace platform::kernel::testing {

inline std::vector<uint8_t> bytes_of(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// One counted string block holding strings 16*(block-1) + index for each given (index, text).
inline std::vector<uint8_t> string_block(const std::vector<std::pair<int, std::string>>& strings) {
  std::vector<std::string> slots(16);
  for (const auto& [index, text] : strings) slots[size_t(index)] = text;
  std::vector<uint8_t> v;
  for (const std::string& s : slots) {
    v.push_back(uint8_t(s.size()));
    v.insert(v.end(), s.begin(), s.end());
  }
  return v;
}

// A library named `name` with two WAVE clips, a bitmap "WAVELARK" and strings 1000 and 1007.
inline std::vector<uint8_t> small_library(const std::string& name = "TESTLIB",
                                          ModuleKind kind = ModuleKind::Library) {
  ModuleFile identity;
  identity.name = name;
  identity.description = "A library for tests";
  identity.kind = kind;
  std::vector<ModuleResourceData> resources = {
      {{0, "WAVE"}, {0, "CLIP01"}, 0x1030, bytes_of("RIFF-one")},
      {{0, "WAVE"}, {0, "CLIP02"}, 0x1030, bytes_of("RIFF-two!")},
      {{2, {}}, {0, "WAVELARK"}, 0x1030, bytes_of("DIB")},
      {{14, {}}, {100, {}}, 0x1030, bytes_of("GROUP")},
      {{6, {}}, {63, {}}, 0x1070, string_block({{8, "PWProtected"}, {15, "ScreenSaver.Wavelark"}})},
  };
  return write_module_file(identity, resources).value_or({});
}

}  // namespace platform::kernel::testing
