/*
 * Turns the text of a module definition into a ModuleDefinition in two passes. The constructor
 * splits the text into words that remember their line, then run() walks them once, front to back,
 * through the shared index m_pos. Line numbers carry the grammar: a statement's values must stand
 * on its keyword's line, while EXPORTS goes on over several lines until the next statement
 * keyword. The first fault ends the parse by throwing CompileFailure.
 */
#include "tools/rc/def_parser.h"

#include <cctype>
#include <set>
#include <string_view>

namespace larksav::rc {
namespace {

// `text` holds a quoted word without its quotes, so `quoted` is what keeps 'NAME' in quotes from
// passing for the keyword.
struct Word {
  std::string text;
  bool quoted = false;
  int line = 0;
};

std::string upper(std::string s) {
  // The cast matters: toupper is undefined for the negative values a plain char can hold.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class DefReader {
 public:
  DefReader(const std::string& text, const std::string& file) : m_file(file) { split(text); }

  ModuleDefinition run() {
    ModuleDefinition def;
    bool named = false;
    while (m_pos < m_words.size()) {
      // The reference stays good while m_pos moves on, since m_words does not change after the
      // constructor.
      const Word& w = m_words[m_pos++];
      // A quoted word gets an empty key, matches no statement and ends as an unknown keyword.
      std::string key = w.quoted ? std::string() : upper(w.text);
      if (key == "NAME" || key == "LIBRARY") {
        if (named) fail(w.line, "NAME or LIBRARY given twice");
        named = true;
        def.kind =
            key == "NAME" ? platform::kernel::ModuleKind::Application : platform::kernel::ModuleKind::Library;
        const Word& n = value(w, "a module name");
        def.name = upper(n.text);
        check_name(n.line, def.name, "module name");
        // Attributes of the module's start (WINDOWAPI, INITINSTANCE, ...) mean nothing here.
        while (m_pos < m_words.size() && m_words[m_pos].line == w.line && !m_words[m_pos].quoted) ++m_pos;
      } else if (key == "DESCRIPTION") {
        const Word& d = value(w, "a quoted description");
        if (!d.quoted) fail(d.line, "DESCRIPTION needs a quoted text");
        if (d.text.size() > platform::kernel::kModuleFileMaxString) fail(d.line, "description too long");
        def.description = d.text;
      } else if (key == "EXETYPE") {
        const Word& t = value(w, "an executable type");
        if (upper(t.text) != "WINDOWS") fail(t.line, "EXETYPE must be WINDOWS");
        // A version is optional, as in `EXETYPE WINDOWS 3.1`; its form is checked and the value
        // dropped.
        if (m_pos < m_words.size() && m_words[m_pos].line == t.line) version(m_words[m_pos++]);
      } else if (key == "PROTMODE") {
        // Protected mode only: the one mode there is.
      } else if (key == "CODE" || key == "DATA") {
        attributes(w);
      } else if (key == "HEAPSIZE") {
        def.heap_size = size_value(value(w, "a size"));
      } else if (key == "STACKSIZE") {
        def.stack_size = size_value(value(w, "a size"));
      } else if (key == "EXPORTS") {
        exports(&def);
      } else if (key == "IMPORTS" || key == "SEGMENTS" || key == "STUB" || key == "OLD" ||
                 key == "REALMODE") {
        fail(w.line, key + " is not supported");
      } else {
        fail(w.line, "unknown keyword '" + w.text + "'");
      }
    }
    if (!named) fail(m_words.empty() ? 1 : m_words.back().line, "no NAME or LIBRARY statement");
    return def;
  }

 private:
  [[noreturn]] void fail(int line, std::string message) const {
    throw CompileFailure{Diagnostic{SourceLocation{m_file, line}, std::move(message)}};
  }

  // Newlines are counted here and nowhere else, which works because a quoted text may not cross a
  // line. '@' and '=' become words of their own, so `P@1` gives the same three words as `P @ 1`. A
  // carriage return counts as space.
  void split(const std::string& text) {
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
      char c = text[i];
      if (c == '\n') {
        ++line;
        ++i;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
      } else if (c == ';') {
        while (i < text.size() && text[i] != '\n') ++i;
      } else if (c == '\'' || c == '"') {
        // A quoted text; the quote doubled stands for itself.
        Word w{{}, true, line};
        ++i;
        for (;;) {
          if (i >= text.size() || text[i] == '\n') fail(line, "unterminated string");
          if (text[i] == c) {
            // Only the quote that opened the text can be doubled: 'It''s' gives It's, but "It''s"
            // keeps both marks.
            if (i + 1 < text.size() && text[i + 1] == c) {
              w.text += c;
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          w.text += text[i++];
        }
        m_words.push_back(std::move(w));
      } else if (c == '@' || c == '=') {
        m_words.push_back(Word{std::string(1, c), false, line});
        ++i;
      } else {
        // The branches above have ruled out each character that stops the loop below, so the word
        // has at least one character and `i` moves on.
        size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != ';' &&
               text[i] != '@' && text[i] != '=' && text[i] != '\'' && text[i] != '"')
          ++i;
        m_words.push_back(Word{text.substr(start, i - start), false, line});
      }
    }
  }

  // Takes the next word as the keyword's value, only if it is on the same line. Otherwise
  // `HEAPSIZE` with nothing after it would swallow the next statement's keyword.
  const Word& value(const Word& keyword, const char* what) {
    if (m_pos >= m_words.size() || m_words[m_pos].line != keyword.line)
      fail(keyword.line, keyword.text + " needs " + what);
    return m_words[m_pos++];
  }

  static bool is_number(const std::string& s) {
    // Nine digits at most keep the value under 2^32, so std::stoul cannot overflow on a word
    // accepted here.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
  }

  uint16_t size_value(const Word& w) {
    // is_number must come first, as std::stoul throws on text without digits. 0 and 65535 pass;
    // 70000 does not, nor does `1024,4096`, which is one word because a comma does not split.
    if (w.quoted || !is_number(w.text) || std::stoul(w.text) > 0xFFFF)
      fail(w.line, "bad size '" + w.text + "'");
    return uint16_t(std::stoul(w.text));
  }

  void version(const Word& w) {
    for (char c : w.text)
      if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.')
        fail(w.line, "bad Windows version '" + w.text + "'");
  }

  void check_name(int line, const std::string& name, const char* what) const {
    if (name.empty() || name.size() > platform::kernel::kModuleFileMaxString)
      fail(line, std::string("bad ") + what);
    for (unsigned char c : name)
      if (!(std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '?' || c == '@'))
        fail(line, std::string("bad ") + what + " '" + name + "'");
  }

  void attributes(const Word& keyword) {
    static const std::set<std::string> kAttributes = {
        "MOVEABLE", "MOVABLE", "FIXED",     "PRELOAD",    "LOADONCALL",    "DISCARDABLE", "PURE",
        "IMPURE",   "SHARED",  "NONSHARED", "READONLY",   "READWRITE",     "EXECUTEONLY", "EXECUTEREAD",
        "NONE",     "SINGLE",  "MULTIPLE",  "CONFORMING", "NONCONFORMING", "IOPL",        "NOIOPL"};
    // The attributes are checked for spelling and then dropped; nothing of them reaches the
    // ModuleDefinition. One list serves both CODE and DATA.
    while (m_pos < m_words.size() && m_words[m_pos].line == keyword.line) {
      const Word& a = m_words[m_pos++];
      if (a.quoted || !kAttributes.count(upper(a.text)))
        fail(a.line, "unknown " + upper(keyword.text) + " attribute '" + a.text + "'");
    }
  }

  static bool is_statement(const Word& w) {
    // These words end an EXPORTS list, so a keyword added to run() belongs here too, or it would
    // be read as an export's name. The unsupported ones are listed so that run() gets to reject
    // them by name.
    static const std::set<std::string> kStatements = {
        "NAME",      "LIBRARY", "DESCRIPTION", "EXETYPE",  "PROTMODE", "CODE", "DATA",    "HEAPSIZE",
        "STACKSIZE", "EXPORTS", "IMPORTS",     "SEGMENTS", "STUB",     "OLD",  "REALMODE"};
    return !w.quoted && kStatements.count(upper(w.text));
  }

  // Entries: NAME [= internal] @ordinal [RESIDENTNAME | NONAME] [NODATA] [words], one a line.
  void exports(ModuleDefinition* def) {
    std::set<uint16_t> ordinals;
    std::set<std::string> names;
    while (m_pos < m_words.size() && !is_statement(m_words[m_pos])) {
      const Word& n = m_words[m_pos++];
      int line = n.line;
      if (n.quoted) fail(line, "bad export name");
      check_name(line, n.text, "export name");
      DefinitionExport e;
      e.name = n.text;
      e.where = SourceLocation{m_file, line};
      if (m_pos < m_words.size() && m_words[m_pos].line == line && m_words[m_pos].text == "=") {
        ++m_pos;
        // The internal name must be present but is not kept: `Other = inner @9` is exported as
        // Other.
        value(n, "an internal name after '='");
      }
      if (m_pos >= m_words.size() || m_words[m_pos].line != line || m_words[m_pos].text != "@")
        fail(line, "export " + n.text + " needs an ordinal (@N)");
      ++m_pos;
      const Word& o = value(n, "an ordinal after '@'");
      // Ordinals run from 1 to 65535; the tests go from left to right so that std::stoul sees
      // digits only.
      if (o.quoted || !is_number(o.text) || std::stoul(o.text) == 0 || std::stoul(o.text) > 0xFFFF)
        fail(line, "bad ordinal '" + o.text + "'");
      e.ordinal = uint16_t(std::stoul(o.text));
      while (m_pos < m_words.size() && m_words[m_pos].line == line) {
        std::string flag = upper(m_words[m_pos++].text);
        if (flag != "RESIDENTNAME" && flag != "NONAME" && flag != "NODATA" && !is_number(flag))
          fail(line, "unknown export attribute '" + flag + "'");
      }
      if (!ordinals.insert(e.ordinal).second) fail(line, "ordinal " + o.text + " exported twice");
      // Names are compared in upper case, so Proc and PROC clash, though the export keeps the
      // spelling it was written with.
      if (!names.insert(upper(e.name)).second) fail(line, "export " + e.name + " given twice");
      def->exports.push_back(std::move(e));
    }
  }

  std::string m_file;
  std::vector<Word> m_words;
  // Index of the next unread word; it only moves forward.
  size_t m_pos = 0;
};

}  // namespace

ModuleDefinition parse_module_definition(const std::string& text, const std::string& file_name) {
  return DefReader(text, file_name).run();
}

}  // namespace larksav::rc
