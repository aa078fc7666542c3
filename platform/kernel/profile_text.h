#pragma once
// The text of a profile (.ini) file, parsed into lines that can be read and edited while every byte
// that an edit does not touch stays as it was: other programs' sections, comments, blank lines,
// odd lines, the file's own line endings.
//
// Reading follows Windows: lines end in CR LF, LF or CR alone; a section starts at a line "[name]"
// (blanks around the name dropped; a line without the closing ']' names the rest of it), an entry
// is a line "key=value" inside a section with blanks (spaces, tabs, stray CRs) trimmed around key
// and value, a value in matching double or single quotes is read without them (names never are),
// sections and keys are matched without regard to case (code page 1252), the first of duplicates wins. Lines
// whose first non-blank character is ';' are comments; lines without '=' are kept but are no entries; entries
// before the first section belong to none. A UTF-8 byte order mark at the start is skipped, a NUL byte ends a
// line's meaning (the rest of that line is kept, not read), a missing newline at the end is fine.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::kernel {

class ProfileText {
 public:
  explicit ProfileText(std::string bytes = {});

  const std::string& bytes() const { return m_bytes; }
  // The line ending the file uses (that of its first line: CR LF, LF or CR); "\r\n" for a file
  // without one.
  const std::string& line_ending() const { return m_eol; }

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // Why the text is no whole profile file, null when it is: a NUL or another control character (a
  // binary file), a UTF-16 byte order mark, a section line without its ']', or a last line without
  // its line ending (a file cut short). Reads take such a file as it comes; what must not change on
  // a harmed file (profile_override.h) asks here first.
  std::optional<std::string> damage() const;
  bool has_section(std::string_view section) const;
  // The section's keys in file order, each once, spelled as the first of them is.
  std::vector<std::string> keys(std::string_view section) const;
  std::vector<std::string> sections() const;

  // Sets `key` in `section` to `value`, written so that `value` reads back exactly: as given, or in
  // one more pair of double quotes when it has blanks at an end or the same quote mark first and
  // last (a stored password "kiC" that came out as 'x' would otherwise read as x). The existing entry's line
  // is rewritten (its indentation and key spelling kept), a new entry goes behind the section's last
  // line that is neither blank nor a comment, a new section to the end of the file behind a blank
  // line. The caller has checked that no argument holds a line break, the section no ']' and the
  // key no '='.
  void set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the key's entries from the section; false when there was none.
  bool erase_key(std::string_view section, std::string_view key);
  // Removes every section of that name with all its lines, except the comments at its end, which
  // stand above the next section; false when there was none.
  bool erase_section(std::string_view section);

 private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    size_t begin = 0;        // first byte of the line
    size_t content_end = 0;  // end of its text, before the line ending
    size_t next = 0;         // first byte of the following line
    Kind kind = Kind::Other;
    bool blank = true;                      // nothing but blanks
    bool comment = false;                   // its first non-blank character is ';'
    size_t name_begin = 0, name_end = 0;    // section name or key, trimmed
    size_t value_begin = 0, value_end = 0;  // entry value, trimmed
  };

  void parse();
  std::string_view name(const Line& l) const;
  // Index of the first section line called `section`, or the line count.
  size_t find_section(std::string_view section, size_t from = 0) const;
  // One past the last line of the section whose header is line `header`.
  size_t section_end(size_t header) const;
  void splice(size_t at, size_t length, std::string_view text);
  // Whether the file's last line has no line ending of the file's kind; a lone CR ends a line
  // only in a file whose lines end in CR.
  bool ends_open() const;
  // What ends the file's open last line so that it still reads as before.
  std::string final_line_end() const;

  std::string m_bytes;
  std::string m_eol;
  std::vector<Line> m_lines;
};

// Blanks as profile files trim them: spaces, tabs and stray carriage returns.
std::string_view trim_blanks(std::string_view text);

}  // namespace platform::kernel
