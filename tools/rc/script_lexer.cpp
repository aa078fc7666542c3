/*
 * Turns a resource script into one flat token list closed by an End token, with includes spliced
 * in, conditionals resolved and macros expanded. A Scanner cuts one text into logical lines and
 * tells which are directives; the Preprocessor acts on those and expands the other lines into the
 * output list. An #include starts a new Scanner but keeps the same Preprocessor, so macros defined
 * in an included file stay visible to its includer. A fault is thrown as CompileFailure, so no
 * partial list is returned.
 */
#include "tools/rc/script_lexer.h"

#include <cctype>
#include <map>
#include <set>

namespace larksav::rc {
namespace {

// The script itself is depth 0, so includes may nest 16 levels below it. This also stops a file
// that includes itself.
constexpr int kMaxIncludeDepth = 16;
constexpr int kMaxExpansionDepth = 32;
// Bounds on what one script may become: far above any real script, far below what exhausts memory
// (a #define that doubles at each level grows exponentially).
constexpr size_t kMaxScriptFileSize = 4u << 20;
constexpr size_t kMaxTokens = 1u << 20;

// Throws instead of returning, so code after a failed check can rely on the checked condition, as
// scan_number does for its digit value.
[[noreturn]] void raise(const std::string& file, int line, std::string message) {
  throw CompileFailure{Diagnostic{SourceLocation{file, line}, std::move(message)}};
}

bool ident_start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
// The dot lets an unquoted file name such as logo.bmp come out as one identifier. The cast matters
// because the <cctype> functions are undefined for negative char values.
bool ident_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// Scans one file's text into raw tokens, one line at a time so that directives can be told apart.
class Scanner {
 public:
  Scanner(const std::string& text, const std::string& file) : m_text(text), m_file(file) {}

  bool at_end() const { return m_pos >= m_text.size(); }
  int line() const { return m_line; }

  // Reads the tokens of the next logical line into *out. Returns true when the line is a directive
  // (its first character after blanks is '#'); the directive's tokens follow the '#'.
  bool next_line(std::vector<Token>* out) {
    out->clear();
    bool first = true, directive = false;
    while (m_pos < m_text.size()) {
      char c = m_text[m_pos];
      if (c == '\n') {
        ++m_line;
        ++m_pos;
        // Blank and comment-only lines are passed over, but a lone '#' must still end its line, or
        // the next line would be read as part of the directive.
        if (!out->empty() || directive) return directive;
        first = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++m_pos;
        continue;
      }
      if (c == '\\' && directive && m_pos + 1 < m_text.size() &&
          (m_text[m_pos + 1] == '\n' || m_text[m_pos + 1] == '\r')) {
        // A directive continued on the next line.
        m_pos += m_text[m_pos + 1] == '\r' ? 2 : 1;
        // After a backslash and LF, or a backslash, CR and LF, m_pos is at the LF here. Consuming
        // it now keeps the newline branch above from ending the directive, so the line has to be
        // counted here too.
        if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
        ++m_line;
        continue;
      }
      if (c == '/' && peek(1) == '/') {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
        continue;
      }
      if (c == '/' && peek(1) == '*') {
        // An unterminated comment runs to the end of the text, so its first line is kept for the
        // message. A closed one may span lines without ending the logical line.
        int start = m_line;
        m_pos += 2;
        while (m_pos < m_text.size() && !(m_text[m_pos] == '*' && peek(1) == '/')) {
          if (m_text[m_pos] == '\n') ++m_line;
          ++m_pos;
        }
        if (m_pos >= m_text.size()) raise(m_file, start, "unterminated comment");
        m_pos += 2;
        continue;
      }
      // Blanks and comments leave `first` set, so an indented '#' still opens a directive. Further
      // along a line, '#' goes to scan_token, which rejects it.
      if (c == '#' && first) {
        directive = true;
        first = false;
        ++m_pos;
        continue;
      }
      first = false;
      out->push_back(scan_token());
    }
    // Reached when the text ends without a newline. The list may be empty then, and the caller
    // simply expands nothing.
    return directive;
  }

 private:
  // Gives NUL past the end, so lookahead needs no bounds check of its own.
  char peek(size_t ahead) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }

  Token make(TokenKind kind, std::string text) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.where = SourceLocation{m_file, m_line};
    return t;
  }

  Token scan_token() {
    char c = m_text[m_pos];
    // Tested before identifiers, or L"x" would split into the name L and a string. The prefix is
    // dropped, leaving an ordinary string token.
    if (c == '"' || (c == 'L' && peek(1) == '"')) {
      if (c == 'L') ++m_pos;
      return scan_string();
    }
    if (std::isdigit(static_cast<unsigned char>(c))) return scan_number();
    if (ident_start(c)) {
      size_t start = m_pos;
      while (m_pos < m_text.size() && ident_char(m_text[m_pos])) ++m_pos;
      return make(TokenKind::Identifier, m_text.substr(start, m_pos - start));
    }
    // Signs are tokens of their own: -1 arrives as '-' followed by the number 1.
    static const std::string kPunct = ",|()+-~{}";
    if (kPunct.find(c) != std::string::npos) {
      ++m_pos;
      return make(TokenKind::Punct, std::string(1, c));
    }
    // Backslashes are kept as they are, unlike in a quoted string. The token does not record which
    // form was used, so <x.h> and "x.h" are resolved alike.
    if (c == '<') {
      // #include <file>: the name up to '>' as one string token.
      size_t end = m_text.find_first_of(">\n", m_pos + 1);
      if (end == std::string::npos || m_text[end] != '>') raise(m_file, m_line, "unterminated file name");
      Token t = make(TokenKind::String, m_text.substr(m_pos + 1, end - m_pos - 1));
      m_pos = end + 1;
      return t;
    }
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned char>(c));
      raise(m_file, m_line, std::string("unexpected character ") + buf);
    }
    raise(m_file, m_line, std::string("unexpected character '") + c + "'");
  }

  // Takes the whole run of letters and digits, so 12ab is a fault and not two tokens. Trailing L
  // and U are stripped: 0x1FL becomes 0x1F = 31. There is no octal form; 010 reads as ten.
  Token scan_number() {
    size_t start = m_pos;
    while (m_pos < m_text.size() && std::isalnum(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    std::string word = m_text.substr(start, m_pos - start);
    std::string digits = word;
    while (!digits.empty() &&
           (digits.back() == 'L' || digits.back() == 'l' || digits.back() == 'U' || digits.back() == 'u'))
      digits.pop_back();
    int base = 10;
    size_t i = 0;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
      base = 16;
      i = 2;
    }
    if (i >= digits.size()) raise(m_file, m_line, "bad number '" + word + "'");
    uint64_t value = 0;
    for (; i < digits.size(); ++i) {
      int d;
      char ch = digits[i];
      if (ch >= '0' && ch <= '9')
        d = ch - '0';
      else if (base == 16 && ch >= 'a' && ch <= 'f')
        d = ch - 'a' + 10;
      else if (base == 16 && ch >= 'A' && ch <= 'F')
        d = ch - 'A' + 10;
      else
        raise(m_file, m_line, "bad number '" + word + "'");
      value = value * base + d;
      // Checked after each digit, so the 64-bit value cannot wrap: it is at most 0xFFFFFFFF before
      // the next multiplication by 16.
      if (value > 0xFFFFFFFFull) raise(m_file, m_line, "number '" + word + "' does not fit 32 bits");
    }
    Token t = make(TokenKind::Number, word);
    // 64 bits signed, so that 0x80000000 stays positive.
    t.number = int64_t(value);
    return t;
  }

  Token scan_string() {
    int start_line = m_line;
    ++m_pos;  // the opening quote
    std::string text;
    for (;;) {
      if (m_pos >= m_text.size() || m_text[m_pos] == '\n') raise(m_file, start_line, "unterminated string");
      char c = m_text[m_pos++];
      if (c == '"') {
        // "a""b" is one string holding a"b, whereas "a" "b" with a blank between stays two tokens.
        if (peek(0) == '"') {  // "" stands for one quote
          text += '"';
          ++m_pos;
          continue;
        }
        break;
      }
      if (c != '\\') {
        text += c;
        continue;
      }
      if (m_pos >= m_text.size()) raise(m_file, start_line, "unterminated string");
      char e = m_text[m_pos++];
      switch (e) {
        case 'n':
          text += '\n';
          break;
        case 't':
          text += '\t';
          break;
        case 'r':
          text += '\r';
          break;
        case 'a':
          text += '\a';
          break;
        case 'b':
          text += '\b';
          break;
        case 'f':
          text += '\f';
          break;
        case 'v':
          text += '\v';
          break;
        case '\\':
          text += '\\';
          break;
        case '"':
          text += '"';
          break;
        case '\'':
          text += '\'';
          break;
        case '?':
          text += '?';
          break;
        case 'x': {
          int value = 0, n = 0;
          // At most two hex digits are taken, so \x41B gives 'A' (4 * 16 + 1 = 65) followed by
          // 'B'.
          while (n < 2 && std::isxdigit(static_cast<unsigned char>(peek(0)))) {
            char h = m_text[m_pos++];
            value = value * 16 +
                    (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
            ++n;
          }
          if (n == 0) raise(m_file, m_line, "bad escape \\x in string");
          text += char(value);
          break;
        }
        default:
          // One to three octal digits: \101 is 64 + 1 = 65, 'A'. Three digits can exceed a byte,
          // as \400 = 256 does, and are refused then.
          if (e >= '0' && e <= '7') {
            int value = e - '0', n = 1;
            while (n < 3 && peek(0) >= '0' && peek(0) <= '7') {
              value = value * 8 + (m_text[m_pos++] - '0');
              ++n;
            }
            if (value > 0xFF) raise(m_file, m_line, "bad escape in string");
            text += char(value);
            break;
          }
          raise(m_file, m_line, std::string("unknown escape \\") + e + " in string");
      }
    }
    Token t = make(TokenKind::String, std::move(text));
    t.where.line = start_line;
    return t;
  }

  // Held by reference, so the text must outlive the scanner.
  const std::string& m_text;
  std::string m_file;
  size_t m_pos = 0;
  int m_line = 1;
};

// One instance serves a script and everything it includes. The macro table is shared between them,
// but open conditionals belong to one run_text call, so an #ifdef has to be closed in the file
// that opened it.
class Preprocessor {
 public:
  Preprocessor(SourceFiles& files, std::vector<std::string>* dependencies)
      : m_files(files), m_dependencies(dependencies) {}

  void run_file(const std::string& path, int depth, std::vector<Token>* out) {
    platform::Result<std::vector<uint8_t>> read = m_files.read(path);
    if (!read) raise(path, 0, read.error());
    std::vector<uint8_t> bytes = std::move(*read);
    if (bytes.size() > kMaxScriptFileSize) raise(path, 0, "script file too large");
    // Recorded once the file has been read, in reading order; a file included twice is listed
    // twice. The list may be null when the caller wants none.
    if (m_dependencies) m_dependencies->push_back(path);
    std::string text(bytes.begin(), bytes.end());
    run_text(text, path, depth, out);
  }

  void run_text(const std::string& text, const std::string& file, int depth, std::vector<Token>* out) {
    Scanner scanner(text, file);
    std::vector<Token> line;
    // Each entry: whether this level's lines are taken, and whether an #else was seen.
    struct Cond {
      bool taking;
      // State of the enclosing level at the #ifdef. It keeps an #else inside a skipped region from
      // switching lines back on.
      bool parent_taking;
      bool seen_else;
      int line;
    };
    std::vector<Cond> conds;
    auto taking = [&] { return conds.empty() || conds.back().taking; };
    while (!scanner.at_end()) {
      // Skipped lines are scanned too, so a bad character or an unterminated string is a fault
      // even in a branch that is not taken.
      bool directive = scanner.next_line(&line);
      if (!directive) {
        if (taking())
          for (Token& t : line) expand(t, 0, out);
        continue;
      }
      int at = line.empty() ? scanner.line() : line[0].where.line;
      if (line.empty()) continue;  // a lone '#'
      const std::string& name = line[0].text;
      // The conditionals come before the taking() test below because they must be tracked in
      // skipped regions as well; otherwise an inner #endif would close the outer level.
      if (name == "ifdef" || name == "ifndef") {
        if (line.size() != 2 || line[1].kind != TokenKind::Identifier)
          raise(file, at, "#" + name + " needs one name");
        bool defined = m_defines.count(line[1].text) != 0;
        bool take = (name == "ifdef") == defined;
        // Both taking() calls run before the push and so see the enclosing level.
        conds.push_back(Cond{taking() && take, taking(), false, at});
      } else if (name == "else") {
        if (conds.empty() || conds.back().seen_else) raise(file, at, "#else without #ifdef");
        conds.back().seen_else = true;
        conds.back().taking = conds.back().parent_taking && !conds.back().taking;
      } else if (name == "endif") {
        if (conds.empty()) raise(file, at, "#endif without #ifdef");
        conds.pop_back();
      } else if (!taking()) {
        // Everything else in a skipped region is ignored, unknown directives included.
        continue;
      } else if (name == "define") {
        if (line.size() < 2 || line[1].kind != TokenKind::Identifier) raise(file, at, "#define needs a name");
        // The body is stored unexpanded and expanded at each use, so it follows later changes to
        // the macros it names. An empty body makes the name vanish from the output. A second
        // #define replaces the first. There are no macro parameters: a '(' after the name is part
        // of the body.
        m_defines[line[1].text] = std::vector<Token>(line.begin() + 2, line.end());
      } else if (name == "undef") {
        if (line.size() != 2) raise(file, at, "#undef needs one name");
        m_defines.erase(line[1].text);
      } else if (name == "include") {
        if (line.size() != 2 || line[1].kind != TokenKind::String)
          raise(file, at, "#include needs a file name");
        if (depth >= kMaxIncludeDepth) raise(file, at, "#include nested too deeply");
        std::string found = m_files.resolve(line[1].text, file);
        if (found.empty()) raise(file, at, "cannot find include file \"" + line[1].text + "\"");
        // Writes to the same list, so the included tokens land exactly where the #include stands.
        run_file(found, depth + 1, out);
      } else if (name == "pragma") {
        // Nothing the compiler acts on.
      } else if (name == "error") {
        raise(file, at, "#error");
      } else {
        raise(file, at, "unknown directive #" + name);
      }
    }
    // Names the innermost conditional still open.
    if (!conds.empty()) raise(file, conds.back().line, "#ifdef without #endif");
  }

 private:
  // Appends t, or, for a macro name, the full expansion of its body, depth first.
  void expand(const Token& t, int depth, std::vector<Token>* out) {
    if (t.kind == TokenKind::Identifier) {
      auto it = m_defines.find(t.text);
      // A name already being expanded is passed through as it is, which ends cycles: with A
      // defined as B and B as A, a use of A yields A.
      if (it != m_defines.end() && !m_expanding.count(t.text)) {
        if (depth >= kMaxExpansionDepth) raise(t.where.file, t.where.line, "#define nested too deeply");
        m_expanding.insert(t.text);
        // Copied, because the position is overwritten and the stored definition must keep its own.
        for (Token d : it->second) {
          d.where = t.where;  // errors point at the use
          expand(d, depth + 1, out);
        }
        // Released again, so that the name expands at its next use.
        m_expanding.erase(t.text);
        return;
      }
    }
    // Tested on each token written, so macros that double at each level stop here before the list
    // exhausts memory.
    if (out->size() >= kMaxTokens) raise(t.where.file, t.where.line, "script too large");
    out->push_back(t);
  }

  SourceFiles& m_files;
  std::vector<std::string>* m_dependencies;
  std::map<std::string, std::vector<Token>> m_defines;
  std::set<std::string> m_expanding;
};

}  // namespace

std::vector<Token> tokenize_script(const std::string& path, SourceFiles& files,
                                   std::vector<std::string>* dependencies) {
  std::vector<Token> out;
  Preprocessor pp(files, dependencies);
  pp.run_file(path, 0, &out);
  // Always appended, so the list is never empty and a reader can stop at End instead of checking
  // the size.
  Token end;
  end.kind = TokenKind::End;
  end.where = SourceLocation{path, out.empty() ? 1 : out.back().where.line};
  out.push_back(end);
  return out;
}

std::vector<Token> tokenize_text(const std::string& text, const std::string& file_name) {
  // No files are supplied, so the text is expected to stand on its own.
  MemoryFiles none;
  std::vector<Token> out;
  Preprocessor pp(none, nullptr);
  pp.run_text(text, file_name, 0, &out);
  Token end;
  end.kind = TokenKind::End;
  end.where = SourceLocation{file_name, out.empty() ? 1 : out.back().where.line};
  out.push_back(end);
  return out;
}

}  // namespace larksav::rc
