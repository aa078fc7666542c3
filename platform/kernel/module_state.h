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
  ModuleFile file;                          // what the module file says
  std::vector<uint8_t> owned_bytes;         // a library's file, read at LoadLibrary
  std::span<const uint8_t> bytes;           // the module file: owned_bytes, or the built-in image's
  const ModuleExportProc* procs = nullptr;  // the procedures behind the exports (built-in modules)
  size_t proc_count = 0;
  std::string file_name;  // "ZIVIRUR.DLL", as resource names in traces start
  std::string path;       // host path of the file; what GetModuleFileName gives
  unsigned usage = 1;     // LoadLibrary count; the module goes at 0
  bool built_in = false;  // the program's module or the pen extension: never unloaded
};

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
