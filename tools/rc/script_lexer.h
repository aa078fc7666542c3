#pragma once
// The resource script's tokens, after the preprocessor: comments removed, #include files spliced in,
// #define'd names replaced by what they stand for, #ifdef/#ifndef/#else/#endif applied. Strings come
// with their C escapes and doubled quotes resolved.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rc/diagnostic.h"
#include "tools/rc/source_files.h"

namespace larksav::rc {

enum class TokenKind {
  Identifier,  // a name or keyword, as written
  Number,      // value in `number`
  String,      // the text, escapes resolved
  Punct,       // one character: , | ( ) + - ~ { }
  End,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  int64_t number = 0;
  SourceLocation where;
};

// Tokenizes the file `path` (resolved through `files`), records every file read into *dependencies,
// and ends the list with one End token. Raises CompileFailure on a fault.
std::vector<Token> tokenize_script(const std::string& path, SourceFiles& files,
                                   std::vector<std::string>* dependencies);

// Tokenizes `text` alone (no directives are allowed to reach files). Used by the .def reader's tests
// and by tokenize_script for each file.
std::vector<Token> tokenize_text(const std::string& text, const std::string& file_name);

}  // namespace larksav::rc
