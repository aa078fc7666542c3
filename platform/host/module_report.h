#pragma once
// `larksav --module-info [FILE]`: the description of the built-in saver module or of a library file.

#include <string>

#include "platform/kernel/module_image.h"

namespace platform::host {

// Prints the description of `image` (FILE empty) or of the module file FILE, found as given or, for a
// bare name, in `program_dir` and then `windows_dir` (where LoadLibrary finds it). Returns the exit
// code: 0, or 1 with a message on stderr for a missing or damaged file.
int print_module_info(const ModuleImage& image, const std::string& file, const std::string& program_dir,
                      const std::string& windows_dir);

}  // namespace platform::host
