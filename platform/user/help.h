#pragma once
// The help stand-in's file format and its parser. WinHelp (help_window.cpp) opens a topic of such a
// file, found in the Windows directory, in a help window of its own.
//
// A help file is ANSI text (code page 1252) in lines ended by LF or CR LF:
//
//   LARKSAV-HELP 1                  the first line, exactly: the format and its version
//   title=Control Panel             optional, before the first topic: the file's title; the help
//                                   window's caption is "<title> Help" (just "Help" without one)
//   [topic 9000]                    a topic and its context number (decimal, 0..4294967295)
//   title=Screen-saver password     the topic's title: the first line after its header (optional)
//   Body lines...                   the topic's text up to the next topic or the end of the file.
//                                   A blank line separates paragraphs; the lines of a paragraph
//                                   are joined with blanks and wrapped to the window.
//
// Lines starting with '#' before the first topic are comments. A file that does not start with the
// header line, a topic header that is not "[topic N]", a context number used twice, or a file over
// 1 MiB is malformed: WinHelp then fails as it does for a missing file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::user {

struct HelpTopic {
  uint32_t context = 0;
  std::string title;
  std::vector<std::string> paragraphs;
};

struct HelpFile {
  std::string title;
  std::vector<HelpTopic> topics;
  const HelpTopic* find(uint32_t context) const;
};

inline constexpr size_t kMaxHelpFileSize = 1u << 20;

// Nothing when `text` is malformed (see above).
std::optional<HelpFile> parse_help_file(std::string_view text);

}  // namespace platform::user
