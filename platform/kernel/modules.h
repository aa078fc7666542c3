#pragma once
// The kernel's modules as the other layers and the host reach them: the program's own module made from
// its built-in image, the simulated pen extension, and the names of loaded resources for trace lines.
// The API side (LoadLibrary, FindResource, LoadString, ...) is declared in platform/api/kernel.h.

#include <string>

#include "platform/api/types.h"
#include "platform/kernel/module_image.h"

namespace platform::kernel {

// Makes the program's own module from its built-in image and returns its instance handle (0 when the
// image is not a valid module). The image must outlive the platform: its bytes are not copied.
HINSTANCE load_main_module(const ModuleImage& image);

// The instance handle of the program's own module; 0 before load_main_module.
HINSTANCE main_module();

// The module handle of the simulated pen extension "PENWIN" when Config::pen is set, else 0.
// Its export "RegisterPenApp" (a REGISTERPENAPPPROC) writes the trace line
// `pen-register flags=N register=N`.
HINSTANCE pen_extension_module();

// "ZIVIRUR.DLL:CLIP05"-style name of the resource whose loaded data `locked_pointer` points into
// (file name of the module, a colon, the resource's name or #id); empty when it is none of them.
std::string resource_name_of(const void* locked_pointer);

// The bytes from `locked_pointer` to the end of the loaded resource data it points into; 0 when it
// points into none. Lets a caller that is handed a bare pointer (sndPlaySound) bound what it reads.
size_t resource_bytes_from(const void* locked_pointer);

}  // namespace platform::kernel
