// The help file format: topics, titles, paragraphs, malformed files, and the shipped control.hlp.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/user/help.h"

namespace platform::user {
namespace {

// The lines end in CR LF, so a CR left behind would show up in the titles and paragraphs. The
// blank in "First line joined." is put in by the parser, and the second topic shows that a title
// may be left out.
TEST(HelpFile, ReadsTopicsTitlesAndParagraphs) {
  std::optional<HelpFile> f = parse_help_file(
      "LARKSAV-HELP 1\r\n# a comment\r\ntitle=Panel\r\n[topic 9000]\r\ntitle=Passwords\r\nFirst line\r\n"
      "joined.\r\n\r\nSecond paragraph.\r\n[topic 12]\r\nNo title here.\r\n");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->title, "Panel");
  ASSERT_EQ(f->topics.size(), 2u);
  const HelpTopic* t = f->find(9000);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->title, "Passwords");
  EXPECT_EQ(t->paragraphs, (std::vector<std::string>{"First line joined.", "Second paragraph."}));
  const HelpTopic* u = f->find(12);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->title, "");
  EXPECT_EQ(u->paragraphs, (std::vector<std::string>{"No title here."}));
  EXPECT_EQ(f->find(9001), nullptr);
}

TEST(HelpFile, RefusesMalformedFiles) {
  struct Row {
    const char* name;
    std::string text;
  };
  // Each row breaks one rule. 4294967296 is one more than a 32-bit context number can hold. The
  // last row would parse if it were shorter: its body alone is as large as the limit, and the two
  // header lines put it 25 bytes over.
  const Row rows[] = {
      {"empty", ""},
      {"no header", "[topic 1]\nText\n"},
      {"other version", "LARKSAV-HELP 2\n[topic 1]\n"},
      {"topic without number", "LARKSAV-HELP 1\n[topic ]\n"},
      {"topic number with letters", "LARKSAV-HELP 1\n[topic 9x]\n"},
      {"topic number too large", "LARKSAV-HELP 1\n[topic 4294967296]\n"},
      {"not a topic header", "LARKSAV-HELP 1\n[chapter 1]\n"},
      {"same topic twice", "LARKSAV-HELP 1\n[topic 1]\nA\n[topic 1]\nB\n"},
      {"text before the first topic", "LARKSAV-HELP 1\nstray text\n[topic 1]\n"},
      {"too large", "LARKSAV-HELP 1\n[topic 1]\n" + std::string(kMaxHelpFileSize, 'a')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(parse_help_file(row.text));
  }
}

TEST(HelpFile, ShippedControlHelpHasThePasswordTopic) {
  // Opened in binary so that the parser sees the line ends as they are stored. The path is joined
  // from string literals at compile time, so the test does not depend on the working directory.
  std::ifstream in(LARKSAV_SOURCE_DIR "/res/help/control.hlp", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  std::optional<HelpFile> f = parse_help_file(text.str());
  ASSERT_TRUE(f);
  // The WinHelp tests open this same topic, so a change to the shipped file that drops it breaks
  // them too.
  const HelpTopic* t = f->find(9000);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->title.empty());
  EXPECT_GE(t->paragraphs.size(), 3u);
}

}  // namespace
}  // namespace platform::user
