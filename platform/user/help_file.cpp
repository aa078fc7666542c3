/*
 * Parses a help text in one pass over its lines, filling a file title and a list of topics. A few
 * flags carry the state from line to line and decide whether a line is a header, title, comment or
 * body text. The first malformed line gives up the whole result, so a caller never gets half a
 * file.
 */
#include <charconv>

#include "platform/user/help.h"

namespace platform::user {
namespace {

constexpr std::string_view kHeader = "LARKSAV-HELP 1";
constexpr std::string_view kTitle = "title=";

std::optional<uint32_t> topic_number(std::string_view line) {
  constexpr std::string_view open = "[topic ";
  // A valid line has at least one character between "[topic " and the bracket. All of them must
  // then be used up as a number, which refuses "9x" and values above 4294967295.
  if (line.size() <= open.size() + 1 || line.substr(0, open.size()) != open || line.back() != ']')
    return std::nullopt;
  std::string_view digits = line.substr(open.size(), line.size() - open.size() - 1);
  uint32_t value = 0;
  auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (err != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

const HelpTopic* HelpFile::find(uint32_t context) const {
  for (const HelpTopic& t : topics)
    if (t.context == context) return &t;
  return nullptr;
}

std::optional<HelpFile> parse_help_file(std::string_view text) {
  if (text.size() > kMaxHelpFileSize) return std::nullopt;
  HelpFile file;
  HelpTopic* topic = nullptr;
  bool first = true;
  bool after_header = false;  // the line right after a topic header
  bool in_paragraph = false;
  // The test of `first` runs the loop once for an empty text, so the missing header is noticed.
  while (!text.empty() || first) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kHeader) return std::nullopt;
      first = false;
      continue;
    }
    if (!line.empty() && line.front() == '[') {
      std::optional<uint32_t> n = topic_number(line);
      if (!n || file.find(*n)) return std::nullopt;
      file.topics.push_back(HelpTopic{*n, {}, {}});
      // Adding a topic may move the earlier ones, so this pointer is taken anew after each
      // push_back.
      topic = &file.topics.back();
      after_header = true;
      in_paragraph = false;
      continue;
    }
    if (!topic) {
      if (line.substr(0, kTitle.size()) == kTitle)
        file.title = line.substr(kTitle.size());
      else if (!line.empty() && line.front() != '#')
        return std::nullopt;
      continue;
    }
    if (after_header) {
      after_header = false;
      // Only the line right after the header can be a title; later in the topic "title=" is
      // ordinary text.
      if (line.substr(0, kTitle.size()) == kTitle) {
        topic->title = line.substr(kTitle.size());
        continue;
      }
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
      in_paragraph = false;
      continue;
    }
    // The flag is set only after a paragraph was added to the current topic, so back() has an
    // element here.
    if (in_paragraph) {
      topic->paragraphs.back() += ' ';
      topic->paragraphs.back() += line;
    } else {
      topic->paragraphs.emplace_back(line);
      in_paragraph = true;
    }
  }
  return file;
}

}  // namespace platform::user
