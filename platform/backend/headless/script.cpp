#include "platform/backend/headless/script.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "platform/backend/headless/key_names.h"

namespace platform::backend {
namespace {

constexpr size_t kMaxScriptBytes = 16u << 20;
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

std::string_view trim(std::string_view s) {
  while (!s.empty() && (is_blank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (is_blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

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
    if (i < args.size() && parse_button(args[i])) cmd.button = *parse_button(args[i++]);
    if (args.size() - i == 2) {
      std::optional<int64_t> x = parse_integer(args[i], -kMaxCoordinate, kMaxCoordinate);
      std::optional<int64_t> y = parse_integer(args[i + 1], -kMaxCoordinate, kMaxCoordinate);
      if (!x || !y) return "not a position: '" + shown(args[i]) + " " + shown(args[i + 1]) + "'";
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
    if (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty()) return "usage: type TEXT";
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
    std::string_view file = trim(rest);
    if (file.empty()) return "usage: snapshot FILE.png";
    cmd.text = std::string(file);
    return "";
  }
  return "unknown command '" + shown(verb) + "'";
}

}  // namespace

std::optional<Script> parse_script(std::string_view text, std::string_view name, std::string* error) {
  Script script;
  script.name = std::string(name);
  int line_number = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF files
    std::string_view content = line;
    while (!content.empty() && is_blank(content.front())) content.remove_prefix(1);
    if (trim(content).empty() || content.front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    size_t verb_end = 0;
    while (verb_end < content.size() && !is_blank(content[verb_end]) && content[verb_end] != '\r') ++verb_end;
    ScriptCommand cmd;
    cmd.line = line_number;
    std::string problem = parse_command(content.substr(0, verb_end), content.substr(verb_end), cmd);
    if (!problem.empty()) {
      if (error) *error = script.name + ":" + std::to_string(line_number) + ": " + problem;
      return std::nullopt;
    }
    script.commands.push_back(std::move(cmd));
    if (end == text.size()) break;
  }
  return script;
}

std::optional<Script> load_script(const std::string& path, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = path + ": cannot open the script";
    return std::nullopt;
  }
  std::string text;
  char buf[65536];
  size_t n;
  bool too_big = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (text.size() + n > kMaxScriptBytes) {
      too_big = true;
      break;
    }
    text.append(buf, n);
  }
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (too_big || failed) {
    if (error) *error = path + (too_big ? ": the script is larger than 16 MiB" : ": cannot read the script");
    return std::nullopt;
  }
  return parse_script(text, path, error);
}

}  // namespace platform::backend
