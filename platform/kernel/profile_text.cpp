// Parsing and byte-preserving editing of profile files.

#include "platform/kernel/profile_text.h"

#include <cstring>

#include "platform/kernel/ansi.h"

namespace platform::kernel {
namespace {

// A stray CR (a CRLF file that went through a text-mode copy ends its lines in CR CR LF) is as
// invisible as a blank.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Appends `name` unless the list holds it already (names match without regard to case): lists of
// keys and sections name each once, as Windows' do.
void add_once(std::vector<std::string>& out, std::string_view name) {
  for (const auto& o : out)
    if (ansi_equal_nocase(o, name)) return;
  out.emplace_back(name);
}

// A value in matching double or single quotes reads without them, blanks inside kept; a lone or
// mismatched quote is part of the value.
std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// The text to store for `value` so that reading gives it back unchanged: the value itself, or, where
// reading would change it (blanks at either end, which it trims, or the same quote mark first and
// last, which it strips), the value in one more pair of double quotes, which reading takes off again.
std::string quote_for_reading(std::string_view value) {
  bool trimmed = !value.empty() && (is_blank(value.front()) || is_blank(value.back()));
  if (!trimmed && unquote(value).size() == value.size()) return std::string(value);
  std::string quoted = "\"";
  quoted += value;
  quoted += '"';
  return quoted;
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

ProfileText::ProfileText(std::string bytes) : m_bytes(std::move(bytes)) {
  parse();
}

void ProfileText::parse() {
  m_lines.clear();
  m_eol.clear();
  size_t pos = std::string_view(m_bytes).starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (pos < m_bytes.size()) {
    Line l;
    l.begin = pos;
    // A line ends at LF, at CR LF (with any stray CRs before it, which read as blanks of the line),
    // or at a CR alone, as in files from systems whose lines end in CR.
    size_t end = m_bytes.find_first_of("\r\n", pos);
    std::string_view ending;
    if (end == std::string::npos) {
      end = l.next = m_bytes.size();
    } else if (m_bytes[end] == '\n') {
      l.next = end + 1;
      ending = "\n";
    } else {
      size_t run = end;
      while (run < m_bytes.size() && m_bytes[run] == '\r') ++run;
      if (run < m_bytes.size() && m_bytes[run] == '\n') {
        end = run - 1;
        l.next = run + 1;
        ending = "\r\n";
      } else {
        l.next = end + 1;
        ending = "\r";
      }
    }
    if (m_eol.empty()) m_eol = ending;
    l.content_end = end;

    // What the line means stops at a NUL byte.
    size_t meaning_end = end;
    if (const void* z = std::memchr(m_bytes.data() + pos, 0, end - pos))
      meaning_end = static_cast<size_t>(static_cast<const char*>(z) - m_bytes.data());
    size_t first = pos;
    while (first < meaning_end && is_blank(m_bytes[first])) ++first;
    l.blank = first == meaning_end;
    std::string_view text(m_bytes.data() + first, meaning_end - first);

    auto range = [&](std::string_view part, size_t& b, size_t& e) {
      std::string_view t = trim_blanks(part);
      b = static_cast<size_t>(t.data() - m_bytes.data());
      e = b + t.size();
    };
    if (!text.empty() && text.front() == '[') {
      l.kind = Kind::Section;
      std::string_view inner = text.substr(1);
      inner = inner.substr(0, inner.find(']'));
      range(inner, l.name_begin, l.name_end);
    } else if (!text.empty() && text.front() == ';') {
      l.comment = true;
    } else if (!text.empty()) {
      size_t eq = text.find('=');
      if (eq != std::string_view::npos) {
        l.kind = Kind::Entry;
        range(text.substr(0, eq), l.name_begin, l.name_end);
        range(text.substr(eq + 1), l.value_begin, l.value_end);
      }
    }
    m_lines.push_back(l);
    pos = l.next;
  }
  if (m_eol.empty()) m_eol = "\r\n";
}

std::string_view ProfileText::name(const Line& l) const {
  return std::string_view(m_bytes).substr(l.name_begin, l.name_end - l.name_begin);
}

size_t ProfileText::find_section(std::string_view section, size_t from) const {
  section = trim_blanks(section);
  for (size_t i = from; i < m_lines.size(); ++i)
    if (m_lines[i].kind == Kind::Section && ansi_equal_nocase(name(m_lines[i]), section)) return i;
  return m_lines.size();
}

size_t ProfileText::section_end(size_t header) const {
  size_t i = header + 1;
  while (i < m_lines.size() && m_lines[i].kind != Kind::Section) ++i;
  return i;
}

std::optional<std::string> ProfileText::value(std::string_view section, std::string_view key) const {
  size_t s = find_section(section);
  if (s == m_lines.size()) return std::nullopt;
  key = trim_blanks(key);
  for (size_t i = s + 1, end = section_end(s); i < end; ++i) {
    const Line& l = m_lines[i];
    if (l.kind == Kind::Entry && ansi_equal_nocase(name(l), key))
      return std::string(
          unquote(std::string_view(m_bytes).substr(l.value_begin, l.value_end - l.value_begin)));
  }
  return std::nullopt;
}

std::optional<std::string> ProfileText::damage() const {
  std::string_view bytes = m_bytes;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return "a UTF-16 byte order mark";
  for (char c : bytes) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F) return "a control character";
  }
  for (const Line& l : m_lines) {
    if (l.kind != Kind::Section) continue;
    if (std::string_view(m_bytes).substr(l.begin, l.content_end - l.begin).find(']') ==
        std::string_view::npos)
      return "a section line without its ']'";
  }
  if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
    return "a last line without its line ending";
  return std::nullopt;
}

bool ProfileText::has_section(std::string_view section) const {
  return find_section(section) != m_lines.size();
}

std::vector<std::string> ProfileText::keys(std::string_view section) const {
  std::vector<std::string> out;
  size_t s = find_section(section);
  if (s == m_lines.size()) return out;
  for (size_t i = s + 1, end = section_end(s); i < end; ++i) {
    const Line& l = m_lines[i];
    if (l.kind != Kind::Entry) continue;
    add_once(out, name(l));
  }
  return out;
}

std::vector<std::string> ProfileText::sections() const {
  std::vector<std::string> out;
  for (const Line& l : m_lines) {
    if (l.kind != Kind::Section) continue;
    add_once(out, name(l));
  }
  return out;
}

void ProfileText::splice(size_t at, size_t length, std::string_view text) {
  m_bytes.replace(at, length, text);
  parse();
}

bool ProfileText::ends_open() const {
  if (m_bytes.empty() || m_bytes.back() == '\n') return false;
  return m_bytes.back() != '\r' || m_eol != "\r";
}

std::string ProfileText::final_line_end() const {
  // A file of CR LF lines cut between the CR and the LF: completing CR LF keeps its last line.
  return m_bytes.back() == '\r' ? "\n" : m_eol;
}

void ProfileText::set(std::string_view section, std::string_view key, std::string_view given) {
  section = trim_blanks(section);
  key = trim_blanks(key);
  const std::string value = quote_for_reading(given);
  size_t s = find_section(section);
  if (s == m_lines.size()) {
    // A new section at the end, after a blank line unless the file is empty or ends with one.
    std::string add;
    bool empty = m_lines.empty();
    if (ends_open()) add += final_line_end();
    if (!empty && !m_lines.back().blank) add += m_eol;
    add += "[";
    add += section;
    add += "]" + m_eol;
    add += key;
    add += "=";
    add += value;
    add += m_eol;
    splice(m_bytes.size(), 0, add);
    return;
  }
  size_t end = section_end(s);
  for (size_t i = s + 1; i < end; ++i) {
    const Line& l = m_lines[i];
    if (l.kind == Kind::Entry && ansi_equal_nocase(name(l), key)) {
      std::string line(name(l));
      line += "=";
      line += value;
      splice(l.name_begin, l.content_end - l.name_begin, line);
      return;
    }
  }
  // Behind the section's last line that is neither blank nor a comment: comments at its end stand
  // above the next section and belong to it.
  size_t last = s;
  for (size_t i = s + 1; i < end; ++i)
    if (!m_lines[i].blank && !m_lines[i].comment) last = i;
  const Line& after = m_lines[last];
  std::string entry(key);
  entry += "=";
  entry += value;
  if (after.next == m_bytes.size() && ends_open()) {
    // The last line of a file without a final newline: the file stays without one.
    splice(after.next, 0, final_line_end() + entry);
  } else {
    splice(after.next, 0, entry + m_eol);
  }
}

bool ProfileText::erase_key(std::string_view section, std::string_view key) {
  size_t s = find_section(section);
  if (s == m_lines.size()) return false;
  key = trim_blanks(key);
  bool erased = false;
  for (size_t i = section_end(s); i-- > s + 1;) {
    const Line& l = m_lines[i];
    if (l.kind == Kind::Entry && ansi_equal_nocase(name(l), key)) {
      m_bytes.erase(l.begin, l.next - l.begin);
      erased = true;
    }
  }
  if (erased) parse();
  return erased;
}

bool ProfileText::erase_section(std::string_view section) {
  bool erased = false;
  for (size_t s = find_section(section); s < m_lines.size(); s = find_section(section)) {
    // The comments that end the section (with blank lines among them) stand above what follows and
    // are kept, as the section's own blank lines before them are not.
    size_t end = section_end(s);
    size_t cut = end;
    for (size_t i = end; i > s + 1 && (m_lines[i - 1].blank || m_lines[i - 1].comment); --i)
      if (m_lines[i - 1].comment) cut = i - 1;
    size_t from = m_lines[s].begin;
    size_t to = cut < m_lines.size() ? m_lines[cut].begin : m_bytes.size();
    splice(from, to - from, {});
    erased = true;
  }
  return erased;
}

}  // namespace platform::kernel
