// Modules and libraries: the program's own module, LoadLibrary/FreeLibrary, GetProcAddress.

#include "platform/kernel/modules.h"

#include "platform/api/kernel.h"

namespace platform::kernel {

HINSTANCE load_main_module(const ModuleImage&) { return HINSTANCE(); }
HINSTANCE main_module() { return HINSTANCE(); }
HINSTANCE pen_extension_module() { return HINSTANCE(); }

}  // namespace platform::kernel

HINSTANCE WINAPI LoadLibrary(LPCSTR) { return HINSTANCE(2); }
void WINAPI FreeLibrary(HINSTANCE) {}
FARPROC WINAPI GetProcAddress(HINSTANCE, LPCSTR) { return nullptr; }
int WINAPI GetModuleFileName(HINSTANCE, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}
