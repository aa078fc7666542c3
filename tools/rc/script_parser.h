#pragma once
// Reads a resource script (the ordinary RC syntax, the subset this program uses) into a Script:
// STRINGTABLE, DIALOG with STYLE, CAPTION, FONT, MENU, CLASS and its control statements, and BITMAP,
// ICON and user-defined types naming a file. Names are upper-cased; style expressions join constant
// names and numbers with | and take bits away with NOT; every control gets WS_CHILD | WS_VISIBLE and
// the styles its keyword implies, as the ordinary rc gives them.

#include <string>
#include <vector>

#include "tools/rc/script.h"
#include "tools/rc/script_lexer.h"

namespace larksav::rc {

// Parses the preprocessed tokens of a script. Raises CompileFailure on a fault.
Script parse_script(const std::vector<Token>& tokens);

}  // namespace larksav::rc
