/*
 * Reads a line-based script and turns it into commands, one at a time. A reader takes its lines
 * either from a file or from text in memory; read_line hides the difference, next skips blank
 * lines and comments, and parse_line and parse_command turn the rest into a ScriptCommand or an
 * error message. Both ways of making a reader run check over the whole script first and then
 * rewind, so syntax mistakes surface before the first command is handed out. Position and line
 * number live in the reader, so each call to next continues where the last one stopped.
 */
#include "platform/backend/headless/script.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/backend/headless/key_names.h"

namespace platform::backend {
namespace {

constexpr size_t kMaxScriptBytes = 16u << 20;  // a script from a pipe, which is kept in memory
constexpr size_t kMaxLineBytes = 1u << 20;
// The limit of a signed 32-bit integer, so the value also fits the uint32_t it is stored in.
constexpr int64_t kMaxMilliseconds = std::numeric_limits<int32_t>::max();
constexpr int64_t kMaxCoordinate = 1 << 20;
constexpr int64_t kMaxWheelNotches = 1000;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// A word of the script as an error message shows it: bytes that are not printable as \xNN, so that
// a binary file given as a script cannot put control characters on the terminal.
std::string shown(std::string_view word) {
  std::string out;
  // The word is cut before escaping, so the result is at most 64 times 4 characters plus the dots.
  for (unsigned char c : word.substr(0, 64)) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (word.size() > 64) out += "...";
  return out;
}

// A carriage return counts as blank here but not in is_blank, so split_words keeps one that stands
// inside a line.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (is_blank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (is_blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The words are views into the caller's text and must not outlive it.
std::vector<std::string_view> split_words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_blank(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !is_blank(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

std::optional<int64_t> parse_integer(std::string_view word, int64_t min, int64_t max) {
  int64_t value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  // The whole word must be a number: 12x stops before its end and is refused, as are an empty
  // word, a leading + and a value too big for int64_t.
  if (ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
  return value;
}

std::optional<Button> parse_button(std::string_view word) {
  if (word == "left") return Button::Left;
  if (word == "right") return Button::Right;
  if (word == "middle") return Button::Middle;
  return std::nullopt;
}

// Parses the arguments of one command into `cmd`; returns the problem, or "" when it is fine.
std::string parse_command(std::string_view verb, std::string_view rest, ScriptCommand& cmd) {
  std::vector<std::string_view> args = split_words(rest);
  // Checks the argument count before args is indexed; an empty result means the count is right.
  auto want = [&](size_t n, const char* usage) -> std::string {
    return args.size() == n ? "" : std::string("usage: ") + usage;
  };
  if (verb == "wait" || verb == "pause") {
    cmd.op = verb == "wait" ? ScriptOp::Wait : ScriptOp::Pause;
    std::string usage = std::string(verb) + " MS";
    if (std::string e = want(1, usage.c_str()); !e.empty()) return e;
    std::optional<int64_t> ms = parse_integer(args[0], 0, kMaxMilliseconds);
    if (!ms) return "not a time in milliseconds: '" + shown(args[0]) + "'";
    cmd.ms = static_cast<uint32_t>(*ms);
    return "";
  }
  if (verb == "move") {
    cmd.op = ScriptOp::Move;
    if (std::string e = want(2, "move X Y"); !e.empty()) return e;
    std::optional<int64_t> x = parse_integer(args[0], -kMaxCoordinate, kMaxCoordinate);
    std::optional<int64_t> y = parse_integer(args[1], -kMaxCoordinate, kMaxCoordinate);
    if (!x || !y) return "not a position: '" + shown(args[0]) + " " + shown(args[1]) + "'";
    cmd.pos = {static_cast<int32_t>(*x), static_cast<int32_t>(*y)};
    return "";
  }
  if (verb == "click" || verb == "dblclick") {
    cmd.op = verb == "click" ? ScriptOp::Click : ScriptOp::DoubleClick;
    size_t i = 0;
    // The button is optional, and i counts the words it used up. For "click right 10 20" i becomes
    // 1 and two words remain for the position; for "click 10 20" it stays 0. A single leftover
    // word, as in "click 10", ends in the usage message.
    if (i < args.size() && parse_button(args[i])) cmd.button = *parse_button(args[i++]);
    if (args.size() - i == 2) {
      std::optional<int64_t> x = parse_integer(args[i], -kMaxCoordinate, kMaxCoordinate);
      std::optional<int64_t> y = parse_integer(args[i + 1], -kMaxCoordinate, kMaxCoordinate);
      if (!x || !y) return "not a position: '" + shown(args[i]) + " " + shown(args[i + 1]) + "'";
      // Without a position this stays unset, which tells a click at the pointer's place apart from
      // one at 0,0.
      cmd.has_pos = true;
      cmd.pos = {static_cast<int32_t>(*x), static_cast<int32_t>(*y)};
    } else if (args.size() != i) {
      return "usage: " + std::string(verb) + " [left|right|middle] [X Y]";
    }
    return "";
  }
  if (verb == "wheel") {
    cmd.op = ScriptOp::Wheel;
    if (std::string e = want(1, "wheel N"); !e.empty()) return e;
    std::optional<int64_t> n = parse_integer(args[0], -kMaxWheelNotches, kMaxWheelNotches);
    // Zero notches would turn nothing, so it is a mistake like a word that is not a number.
    if (!n || *n == 0) return "not a number of notches: '" + shown(args[0]) + "'";
    cmd.notches = static_cast<int>(*n);
    return "";
  }
  if (verb == "key" || verb == "keydown" || verb == "keyup") {
    cmd.op = verb == "key" ? ScriptOp::KeyPress : verb == "keydown" ? ScriptOp::KeyDown : ScriptOp::KeyUp;
    std::string usage = std::string(verb) + " NAME";
    if (std::string e = want(1, usage.c_str()); !e.empty()) return e;
    std::optional<std::vector<uint16_t>> keys = keys_from_combo(args[0]);
    if (!keys) return "unknown key: '" + shown(args[0]) + "'";
    cmd.keys = std::move(*keys);
    return "";
  }
  if (verb == "type") {
    cmd.op = ScriptOp::Type;
    // The text is the rest of the line as written, after the one blank that ends the verb.
    std::string_view text = rest;
    // Just one blank is dropped: with two blanks after the verb, the second is typed.
    if (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty()) return "usage: type TEXT";
    // Characters are tested while parsing, so text that no key can type is refused up front
    // instead of stopping halfway through.
    for (char c : text) {
      if (!key_for_char(c)) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
        return std::string("no key of a US keyboard types '") + buf + "'";
      }
    }
    cmd.text = std::string(text);
    return "";
  }
  if (verb == "snapshot") {
    cmd.op = ScriptOp::Snapshot;
    // The rest of the line is not split into words, so a file name may contain blanks; those at
    // its ends are lost.
    std::string_view file = trim(rest);
    if (file.empty()) return "usage: snapshot FILE.png";
    cmd.text = std::string(file);
    return "";
  }
  return "unknown command '" + shown(verb) + "'";
}

}  // namespace

namespace {

enum class LineKind { Empty, Command, Mistake };

// One line of a script (without its line feed): a command into `cmd`, nothing (a blank line or a
// comment), or a mistake described in `problem`.
LineKind parse_line(std::string_view line, int number, ScriptCommand& cmd, std::string& problem) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF files
  std::string_view content = line;
  while (!content.empty() && is_blank(content.front())) content.remove_prefix(1);
  // The empty test comes first because front() needs at least one character. A # starts a comment
  // only as the first character after blanks; later in a line it belongs to the arguments.
  if (trim(content).empty() || content.front() == '#') return LineKind::Empty;
  size_t verb_end = 0;
  while (verb_end < content.size() && !is_blank(content[verb_end]) && content[verb_end] != '\r') ++verb_end;
  // Starts from defaults so that nothing set by an earlier command, such as a position, carries
  // over.
  cmd = ScriptCommand{};
  cmd.line = number;
  problem = parse_command(content.substr(0, verb_end), content.substr(verb_end), cmd);
  return problem.empty() ? LineKind::Command : LineKind::Mistake;
}

}  // namespace

std::optional<Script> parse_script(std::string_view text, std::string_view name, std::string* error) {
  // of_text has already checked the whole text, so the loop below stops at the end of the script
  // and not at a mistake.
  std::unique_ptr<ScriptReader> reader = ScriptReader::of_text(std::string(text), std::string(name), error);
  if (!reader) return std::nullopt;
  Script script;
  script.name = std::string(name);
  while (std::optional<ScriptCommand> cmd = reader->next(error)) script.commands.push_back(std::move(*cmd));
  return script;
}

ScriptReader::~ScriptReader() {
  if (m_file) std::fclose(m_file);
}

std::unique_ptr<ScriptReader> ScriptReader::of_text(std::string text, std::string name, std::string* error) {
  std::unique_ptr<ScriptReader> r(new ScriptReader);
  r->m_name = std::move(name);
  r->m_text = std::move(text);
  if (!r->check(error)) return nullptr;
  return r;
}

std::unique_ptr<ScriptReader> ScriptReader::open(const std::string& path, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  struct stat st {};
  // On some systems fopen succeeds on a directory and only reading fails, hence the look at the
  // file type.
  if (!f || ::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    if (f) std::fclose(f);
    if (error) *error = path + ": cannot open the script";
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    // A pipe cannot be read twice: its script is kept in memory, within a bound.
    std::string text;
    // Reading stops once the text has passed the limit, by one buffer at most, which is enough to
    // tell that it is too large without storing the rest.
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() <= kMaxScriptBytes) text.append(buf, n);
    // The error flag has to be read before fclose, which ends the stream's life.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || text.size() > kMaxScriptBytes) {
      if (error) *error = path + (failed ? ": cannot read the script" : ": the script is larger than 16 MiB");
      return nullptr;
    }
    return of_text(std::move(text), path, error);
  }
  std::unique_ptr<ScriptReader> r(new ScriptReader);
  r->m_name = path;
  // From here the reader owns the file, and its destructor closes it even when check fails.
  r->m_file = f;
  if (!r->check(error)) return nullptr;
  return r;
}

bool ScriptReader::read_line(std::string& line) {
  line.clear();
  if (!m_file) {
    // A position equal to the size still gives a line: "a\n" yields "a" and then an empty line,
    // which next skips. The step to end + 1 then moves past the size and ends the reading.
    if (m_pos > m_text.size()) return false;
    size_t end = m_text.find('\n', m_pos);
    if (end == std::string::npos) end = m_text.size();
    line.assign(m_text, m_pos, end - m_pos);
    m_pos = end + 1;
    ++m_line;
    return true;
  }
  char buf[4096];
  bool any = false;
  // fgets returns at most 4095 characters, so a long line arrives in pieces that are joined until
  // its line feed. A last line without one ends with the file and still counts.
  while (std::fgets(buf, sizeof buf, m_file)) {
    any = true;
    size_t n = std::strlen(buf);
    const bool ended = n > 0 && buf[n - 1] == '\n';
    line.append(buf, ended ? n - 1 : n);
    if (ended) break;
    // Stopping here keeps a file without line feeds from being loaded whole into memory.
    if (line.size() > kMaxLineBytes) break;  // reported by the caller
  }
  if (!any) return false;
  ++m_line;
  return true;
}

// An empty result means either the end or a problem; the text in error is what tells them apart,
// so it should be empty before the call. A mistake is reported as name, line and problem, such as
// "script:2: unknown command 'fly'". Skipped lines count towards the number.
std::optional<ScriptCommand> ScriptReader::next(std::string* error) {
  std::string line;
  while (read_line(line)) {
    ScriptCommand cmd;
    std::string problem;
    if (line.size() > kMaxLineBytes) problem = "the line is longer than 1 MiB";
    LineKind kind = problem.empty() ? parse_line(line, m_line, cmd, problem) : LineKind::Mistake;
    if (kind == LineKind::Command) return cmd;
    if (kind == LineKind::Mistake) {
      if (error) *error = m_name + ":" + std::to_string(m_line) + ": " + problem;
      return std::nullopt;
    }
  }
  // A failed read ends the loop just as the end of the file does, so the stream's flag is asked
  // afterwards.
  if (m_file && std::ferror(m_file) && error) *error = m_name + ": cannot read the script";
  return std::nullopt;
}

// Reads every line once, so that a mistake is reported before anything runs, and starts again.
bool ScriptReader::check(std::string* error) {
  // A local string, because the caller may pass a null error and a mistake must still be noticed.
  std::string problem;
  while (next(&problem)) {
  }
  if (!problem.empty()) {
    if (error) *error = problem;
    return false;
  }
  // Both kinds of source start over: the position serves text in memory, and the seek below
  // rewinds a file and clears its end-of-file mark.
  m_pos = 0;
  m_line = 0;
  if (m_file && std::fseek(m_file, 0, SEEK_SET) != 0) {
    if (error) *error = m_name + ": cannot read the script";
    return false;
  }
  return true;
}

}  // namespace platform::backend
