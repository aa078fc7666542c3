#pragma once
// The resource compiler's one job: a resource script and a module definition in, a module file out
// (platform/kernel/module_file.h), with the list of files it read for the build's dependencies.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "tools/rc/def_parser.h"
#include "tools/rc/diagnostic.h"
#include "tools/rc/source_files.h"

namespace larksav::rc {

struct CompiledModule {
  ModuleDefinition definition;
  std::vector<uint8_t> bytes;             // the module file
  std::vector<std::string> dependencies;  // every file read, the script and .def first
};

// Compiles `script_path` with the definition `def_path`, both reached through `files` (the script's
// includes and resource files are looked up relative to the script, then on the include directories).
// A fault gives its diagnostic's text, `file:line: message`.
platform::Result<CompiledModule> compile_module(const std::string& script_path, const std::string& def_path,
                                                SourceFiles& files);

}  // namespace larksav::rc
