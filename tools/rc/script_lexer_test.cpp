/*
 * Pins down what the lexer hands the parser. Single texts go through lex() and tokenize_text; the
 * tests of #include need files, so they fill a MemoryFiles and call tokenize_script. Token counts
 * are asserted before indexing, and each count includes the closing End token.
 */
#include "tools/rc/script_lexer.h"

#include <gtest/gtest.h>

namespace larksav::rc {
namespace {

std::vector<Token> lex(const std::string& text) {
  return tokenize_text(text, "t.rc");
}

TEST(RcLexer, StringsResolveEscapesAndDoubledQuotes) {
  struct Row {
    const char* name;
    const char* source;
    std::string text;
  } rows[] = {
      {"plain", R"("abc")", "abc"},
      {"line feeds", R"("a\n\nb")", "a\n\nb"},
      {"tab and backslash", R"("a\tb\\c")", "a\tb\\c"},
      {"doubled quote", R"("say ""hi""")", "say \"hi\""},
      {"escaped quote", R"("say \"hi\"")", "say \"hi\""},
      {"hex and octal", R"("\x41\102")", "AB"},
      {"empty", R"("")", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto t = lex(r.source);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].kind, TokenKind::String);
    EXPECT_EQ(t[0].text, r.text);
  }
}

TEST(RcLexer, NumbersCommentsAndLines) {
  auto t = lex("// a comment\n12 /* two\nlines */ 0x1F, 7L\n-1");
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[0].number, 12);
  EXPECT_EQ(t[0].where.line, 2);
  EXPECT_EQ(t[1].number, 0x1F);
  EXPECT_EQ(t[1].where.line, 3);
  EXPECT_EQ(t[2].text, ",");
  EXPECT_EQ(t[3].number, 7);
  EXPECT_EQ(t[4].text, "-");
  EXPECT_EQ(t[4].where.line, 4);
  EXPECT_EQ(t[6].kind, TokenKind::End);
}

// A replaced name takes the line where it is used, here 6, not the line of its #define. BOTH
// yields five tokens, so the undefined IDD_MAIN lands at index 6.
TEST(RcLexer, DefinesAreReplacedWhereUsedAndConditionalsApply) {
  auto t =
      lex("#define IDD_MAIN 2003\n"
          "#define BOTH (1 | 2)\n"
          "#ifndef IDD_MAIN\n"
          "skipped\n"
          "#else\n"
          "IDD_MAIN BOTH\n"
          "#endif\n"
          "#undef IDD_MAIN\n"
          "IDD_MAIN\n");
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[0].number, 2003);
  EXPECT_EQ(t[0].where.line, 6);
  EXPECT_EQ(t[1].text, "(");
  EXPECT_EQ(t[2].number, 1);
  EXPECT_EQ(t[6].kind, TokenKind::Identifier);
  EXPECT_EQ(t[6].text, "IDD_MAIN");
}

// ids.h leaves no tokens of its own, only the define.
TEST(RcLexer, IncludeSplicesTheFileAndRecordsIt) {
  MemoryFiles files;
  files.add("main.rc", std::string("#include \"ids.h\"\nIDS_ONE\n"));
  files.add("ids.h", std::string("#ifndef IDS_H\n#define IDS_H\n#define IDS_ONE 1000\n#endif\n"));
  std::vector<std::string> deps;
  auto t = tokenize_script("main.rc", files, &deps);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].number, 1000);
  EXPECT_EQ(t[0].where.file, "main.rc");
  EXPECT_EQ(deps, (std::vector<std::string>{"main.rc", "ids.h"}));
}

TEST(RcLexer, SelfIncludeStopsAtTheDepthLimit) {
  MemoryFiles files;
  files.add("loop.rc", std::string("#include \"loop.rc\"\n"));
  try {
    tokenize_script("loop.rc", files, nullptr);
    FAIL() << "no error";
  } catch (const CompileFailure& f) {
    EXPECT_EQ(f.diagnostic.text(), "loop.rc:1: #include nested too deeply");
  }
}

TEST(RcLexer, DefinesThatDoubleAtEachLevelAreStopped) {
  std::string text;
  for (int i = 0; i < 30; ++i)
    text +=
        "#define D" + std::to_string(i) + " D" + std::to_string(i + 1) + " D" + std::to_string(i + 1) + "\n";
  text += "D0\n";
  try {
    lex(text);
    FAIL() << "no error";
  } catch (const CompileFailure& f) {
    EXPECT_EQ(f.diagnostic.text(), "t.rc:31: script too large");
  }
}

// Inside its own expansion A stays a plain identifier.
TEST(RcLexer, SelfReferentialDefineDoesNotRecurse) {
  auto t = lex("#define A A\nA");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].text, "A");
}

}  // namespace
}  // namespace larksav::rc
