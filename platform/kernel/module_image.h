#pragma once
// How a module built into the program reaches the platform: the bytes of its module file (resource
// directory, name, description, export names and ordinals, in the format tools/rc writes and documents)
// and the procedures behind its exports. tools/rc generates one of these for the saver module from
// res/larksav.rc and res/larksav.def; a library such as ZIVIRUR.DLL is the same bytes in a file,
// without procedures.

#include <cstddef>
#include <cstdint>

#include "platform/api/types.h"

namespace platform {

struct ModuleExportProc {
  uint16_t ordinal;
  const char* name;
  FARPROC proc;
};

struct ModuleImage {
  const uint8_t* bytes;
  size_t size;
  const ModuleExportProc* exports;
  size_t export_count;
};

}  // namespace platform
