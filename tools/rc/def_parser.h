#pragma once
// Reads a module definition file (.def): NAME or LIBRARY, DESCRIPTION, EXETYPE, PROTMODE, CODE, DATA,
// HEAPSIZE, STACKSIZE and EXPORTS with `NAME @ordinal` entries. ';' starts a comment.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/module_file.h"
#include "tools/rc/diagnostic.h"

namespace larksav::rc {

struct DefinitionExport {
  uint16_t ordinal = 0;
  std::string name;  // as written: the procedure's name in the program
  SourceLocation where;
};

struct ModuleDefinition {
  std::string name;  // upper case
  platform::kernel::ModuleKind kind = platform::kernel::ModuleKind::Application;
  std::string description;
  uint16_t heap_size = 0;
  uint16_t stack_size = 0;
  std::vector<DefinitionExport> exports;
};

// Raises CompileFailure on a fault, with the line it is on.
ModuleDefinition parse_module_definition(const std::string& text, const std::string& file_name);

}  // namespace larksav::rc
