#pragma once
// The kernel's modules: the program's own module, the libraries loaded, the simulated pen extension,
// the resource handles that FindResource hands out and the resource blocks that LoadResource made.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/api/types.h"
#include "platform/core/handle_table.h"
#include "platform/kernel/module_file.h"
#include "platform/kernel/module_image.h"

namespace platform::kernel {

struct LoadedModule {
  LoadedModule() = default;
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  ~LoadedModule();

  ModuleFile file;                 // what the module file says
  std::span<const uint8_t> bytes;  // a built-in module's image; empty for a library
  int fd = -1;                     // a library's file, open while it is loaded
  uint64_t file_size = 0;
  const ModuleExportProc* procs = nullptr;  // the procedures behind the exports (built-in modules)
  size_t proc_count = 0;
  std::string file_name;  // "ZIVIRUR.DLL", as resource names in traces start
  std::string path;       // host path of the file; what GetModuleFileName gives
  unsigned usage = 1;     // LoadLibrary count; the module goes at 0
  bool built_in = false;  // the program's module or the pen extension: never unloaded
};

// Copies `size` bytes at `offset` of the module's file into `out`: from a built-in image, or read
// from a library's file, as Windows reads resources from the file when they are loaded. False when
// the file no longer holds them.
bool read_module_bytes(const LoadedModule& m, uint32_t offset, uint32_t size, void* out);

// What an HRSRC stands for.
struct ResourceRef {
  uint16_t module = 0;
  size_t index = 0;  // into the module's file.resources
};

// A block LoadResource made, so that a locked pointer can be named (sound traces).
struct ResourceBlock {
  HGLOBAL handle;
  std::string name;  // "ZIVIRUR.DLL:CLIP05"
  size_t size = 0;
};

struct ModuleState {
  // Instance handles are above 32: LoadLibrary's error codes are 0 to 32.
  HandleTable<LoadedModule> modules{0x0100, 0x7FF0};
  HandleTable<ResourceRef> resources{1, 0xFFF0};
  std::vector<ResourceBlock> blocks;
  uint16_t main = 0;
  uint16_t pen = 0;
};

}  // namespace platform::kernel
