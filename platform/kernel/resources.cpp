// Resources of loaded modules: FindResource, LoadResource, LockResource, FreeResource, LoadString.

#include "platform/api/kernel.h"
#include "platform/kernel/modules.h"

namespace platform::kernel {
std::string resource_name_of(const void*) { return {}; }
}  // namespace platform::kernel

HRSRC WINAPI FindResource(HINSTANCE, LPCSTR, LPCSTR) { return HRSRC(); }
HGLOBAL WINAPI LoadResource(HINSTANCE, HRSRC) { return HGLOBAL(); }
void FAR* WINAPI LockResource(HGLOBAL) { return nullptr; }
BOOL WINAPI FreeResource(HGLOBAL) { return TRUE; }
DWORD WINAPI SizeofResource(HINSTANCE, HRSRC) { return 0; }
int WINAPI LoadString(HINSTANCE, UINT, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}
