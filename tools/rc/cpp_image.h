#pragma once
// Writes a compiled module as C++ source: the module file's bytes and the table of exported
// procedures, as one `platform::ModuleImage` (platform/kernel/module_image.h) that the program links.

#include <string>

#include "tools/rc/compiler.h"

namespace larksav::rc {

// `symbol` is the image's name; `exports_header` the header that declares the exported procedures
// (included as written, from the project's root). Each export becomes reinterpret_cast<FARPROC>(&NAME).
std::string module_image_source(const CompiledModule& module, const std::string& symbol,
                                const std::string& exports_header);

}  // namespace larksav::rc
