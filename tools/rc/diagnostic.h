#pragma once
// Where a fault in a resource script or module definition was found, and what it is. Every error of
// the compiler is one of these, printed as `file:line: message`.

#include <string>

namespace larksav::rc {

struct SourceLocation {
  std::string file;  // as the user named it (the script) or as it was found (#include)
  int line = 0;      // 1-based; 0 when the fault is not on a line (a file that cannot be read)
};

struct Diagnostic {
  SourceLocation where;
  std::string message;
  std::string text() const {
    if (where.line > 0) return where.file + ":" + std::to_string(where.line) + ": " + message;
    if (!where.file.empty()) return where.file + ": " + message;
    return message;
  }
};

// Raised inside the compiler's parsers and caught at its entry points, which return it as a result.
struct CompileFailure {
  Diagnostic diagnostic;
};

}  // namespace larksav::rc
