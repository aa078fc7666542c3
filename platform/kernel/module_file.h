#pragma once
// The module file: our own container for a module's identity (name, description, kind, memory
// settings), its export table (ordinal, name) and its resource directory with the resources' data.
// tools/rc writes it; the kernel reads it, for the program's built-in module and for libraries such
// as ZIVIRUR.DLL. tools/rc/FORMAT.md documents the layout byte by byte.
//
// The reader checks every offset, size and count against the bytes it was given and refuses the
// whole file when anything points outside it, so that nothing later reads out of bounds.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace platform::kernel {

inline constexpr char kModuleFileMagic[4] = {'L', 'K', 'M', 'F'};
inline constexpr uint16_t kModuleFileVersion = 1;
inline constexpr size_t kModuleFileHeaderSize = 48;
inline constexpr size_t kModuleFileExportSize = 8;
inline constexpr size_t kModuleFileResourceSize = 24;
// Longest name or description the format holds (without the terminating zero).
inline constexpr size_t kModuleFileMaxString = 255;

enum class ModuleKind : uint16_t {
  Application = 1,
  Library = 2,
};

// A resource type or resource name: a number (id nonzero) or an upper-case name (id 0).
struct ResourceKey {
  uint16_t id = 0;
  std::string name;
  bool is_id() const { return id != 0; }
  friend bool operator==(const ResourceKey&, const ResourceKey&) = default;
};

// Windows' resource memory flags, kept as the directory states them.
inline constexpr uint16_t kResourceMoveable = 0x0010;
inline constexpr uint16_t kResourcePure = 0x0020;
inline constexpr uint16_t kResourcePreload = 0x0040;
inline constexpr uint16_t kResourceDiscardable = 0x1000;

struct ModuleExport {
  uint16_t ordinal = 0;
  std::string name;
};

struct ModuleResource {
  ResourceKey type;
  ResourceKey name;
  uint16_t flags = 0;
  uint32_t offset = 0;  // of the data, from the start of the file (set by the reader)
  uint32_t size = 0;
};

// What a module file says, with each resource's data given by offset and size into the file's bytes.
struct ModuleFile {
  std::string name;
  std::string description;
  ModuleKind kind = ModuleKind::Application;
  uint16_t heap_size = 0;
  uint16_t stack_size = 0;
  std::vector<ModuleExport> exports;
  std::vector<ModuleResource> resources;
};

// Reads `bytes`; on any fault, the reason.
Result<ModuleFile> read_module_file(std::span<const uint8_t> bytes);

// One resource with its data, as the writer takes it.
struct ModuleResourceData {
  ResourceKey type;
  ResourceKey name;
  uint16_t flags = 0;
  std::vector<uint8_t> data;
};

// Lays out a module file. Names are written as given (the compiler upper-cases them first). Fails
// with a reason when something does not fit the format (a string too long, a file over 4 GiB).
Result<std::vector<uint8_t>> write_module_file(const ModuleFile& identity,
                                               const std::vector<ModuleResourceData>& resources);

// The name of a standard resource type number (2 -> "BITMAP"), or "" for another number.
std::string_view standard_resource_type_name(uint16_t type);

}  // namespace platform::kernel
