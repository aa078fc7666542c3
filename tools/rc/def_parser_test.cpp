/*
 * Feeds short definitions to parse_module_definition and checks the parsed fields, or, for faulty
 * ones, the exact `file:line: message` text of the CompileFailure it throws.
 */
#include "tools/rc/def_parser.h"

#include <gtest/gtest.h>

namespace larksav::rc {
namespace {

TEST(RcDefinition, LibraryWithQuotedDescriptionAndExports) {
  ModuleDefinition d = parse_module_definition(
      "; a library\n"
      "LIBRARY zivirur\n"
      "DESCRIPTION \"It''s \"\"quoted\"\"\"\n"
      "EXETYPE WINDOWS\n"
      "EXPORTS\n"
      "  WEP @1 RESIDENTNAME\n"
      "  Other = inner @9\n",
      "z.def");
  EXPECT_EQ(d.name, "ZIVIRUR");
  EXPECT_EQ(d.kind, platform::kernel::ModuleKind::Library);
  // Inside double quotes the two apostrophes stay two, while each doubled double quote becomes
  // one. Of the three at the end, the first two make a character and the third closes the text.
  EXPECT_EQ(d.description, "It''s \"quoted\"");
  ASSERT_EQ(d.exports.size(), 2u);
  // The entry reads `Other = inner @9`; the name before the '=' is the one kept, with its case.
  EXPECT_EQ(d.exports[1].name, "Other");
  EXPECT_EQ(d.exports[1].ordinal, 9);
}

TEST(RcDefinition, FaultsNameTheirLine) {
  struct Row {
    const char* name;
    const char* def;
    const char* error;
  } rows[] = {
      {"unknown keyword", "NAME A\nFLAVOUR sweet\n", "d.def:2: unknown keyword 'FLAVOUR'"},
      {"no ordinal", "NAME A\nEXPORTS\n  PROC\n", "d.def:3: export PROC needs an ordinal (@N)"},
      {"bad ordinal", "NAME A\nEXPORTS\n  PROC @x\n", "d.def:3: bad ordinal 'x'"},
      {"ordinal 0", "NAME A\nEXPORTS\n  PROC @0\n", "d.def:3: bad ordinal '0'"},
      {"ordinal twice", "NAME A\nEXPORTS\n  P @1\n  Q @1\n", "d.def:4: ordinal 1 exported twice"},
      {"unterminated description", "NAME A\nDESCRIPTION 'abc\n", "d.def:2: unterminated string"},
      {"unquoted description", "NAME A\nDESCRIPTION abc\n", "d.def:2: DESCRIPTION needs a quoted text"},
      {"heap too big", "NAME A\nHEAPSIZE 70000\n", "d.def:2: bad size '70000'"},
      {"not windows", "NAME A\nEXETYPE OS2\n", "d.def:2: EXETYPE must be WINDOWS"},
      {"bad code attribute", "NAME A\nCODE WOBBLY\n", "d.def:2: unknown CODE attribute 'WOBBLY'"},
      {"no name", "HEAPSIZE 1\n", "d.def:1: no NAME or LIBRARY statement"},
  };
  // For the ordinal given twice the line is that of the second use.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      parse_module_definition(r.def, "d.def");
      // ADD_FAILURE records the failure without leaving the loop, so a row that parses does not
      // hide the rows after it.
      ADD_FAILURE() << "no error";
    } catch (const CompileFailure& f) {
      EXPECT_EQ(f.diagnostic.text(), r.error);
    }
  }
}

}  // namespace
}  // namespace larksav::rc
