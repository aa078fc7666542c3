/*
 * Splits a screen-saver command line into the text to hand on and a window handle.
 * parse_saver_args tries the preview switch, then the settings switch, through switch_with_window,
 * which leaves the digits to parse_window. A failed match at any step falls through to the
 * original text, unchanged and with window 0. No state is kept between calls.
 */
#include "platform/windows/host/saver_args.h"

#include <cctype>

namespace larksav_windows {
namespace {

bool same_letter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// A window handle as Windows writes it on a command line: decimal digits, or 0x and hex digits.
bool parse_window(std::string_view digits, uint64_t* out) {
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  // Sixteen hex digits fill 64 bits exactly and sixteen decimal digits stay below 10^16, so the
  // loop cannot overflow. Leading zeros count towards the limit.
  if (digits.empty() || digits.size() > 16) return false;
  uint64_t value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) {
      d = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    } else {
      return false;
    }
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  // Zero is refused, so a match never carries a null window.
  if (value == 0) return false;
  *out = value;
  return true;
}

// "/X" or "-X" followed by `separators` and a window handle, nothing else.
bool switch_with_window(std::string_view text, char letter, std::string_view separators, uint64_t* window) {
  if (text.size() < 3 || (text[0] != '/' && text[0] != '-') || !same_letter(text[1], letter)) return false;
  std::string_view rest = text.substr(2);
  size_t start = rest.find_first_not_of(separators);
  // 0 means no separator ("/p5678"); npos means nothing follows it ("/c:").
  if (start == 0 || start == std::string_view::npos) return false;
  // One ':' at most, and no blank after it.
  std::string_view between = rest.substr(0, start);
  if (between.find(':') != std::string_view::npos && between != ":") return false;
  std::string_view digits = rest.substr(start);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  return parse_window(digits, window);
}

}  // namespace

SaverArgs parse_saver_args(std::string_view text) {
  SaverArgs args;
  uint64_t window = 0;
  // A blank may separate only the preview's handle: "/c 12" has no ':' and stays as typed.
  if (switch_with_window(text, 'p', ": ", &window)) {
    args.kind = SaverArgs::Kind::Preview;
    args.module_text = "/s";
    args.window = window;
  } else if (switch_with_window(text, 'c', ":", &window)) {
    args.kind = SaverArgs::Kind::ConfigureOwnedBy;
    args.module_text = "/c";
    args.window = window;
  } else {
    args.module_text = std::string(text);
  }
  return args;
}

bool is_saver_text(std::string_view text) {
  if (text.size() == 1) return same_letter(text[0], 's');
  return text.size() == 2 && (text[0] == '/' || text[0] == '-') && same_letter(text[1], 's');
}

}  // namespace larksav_windows
