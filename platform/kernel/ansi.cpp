// lstrlen, lstrcmp, lstrcmpi, lstrcpy and AnsiUpper over the Windows ANSI character set.
//
// Windows orders lstrcmp/lstrcmpi by its language driver's collation; this platform orders by code
// value (after upper-casing, for lstrcmpi). The module only asks whether two texts are equal, where
// both agree.

#include "platform/kernel/ansi.h"

#include <array>
#include <cstring>

#include "platform/api.h"

namespace platform::kernel {
namespace {

constexpr std::array<unsigned char, 256> make_upper_table() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 'a' + 'A');
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) t[c] = static_cast<unsigned char>(c - 0x20);  // à..þ -> À..Þ, but not ÷
  t[0x9A] = 0x8A;                                                // š -> Š
  t[0x9C] = 0x8C;                                                // œ -> Œ
  t[0x9E] = 0x8E;                                                // ž -> Ž
  t[0xFF] = 0x9F;                                                // ÿ -> Ÿ
  return t;
}

constexpr std::array<unsigned char, 256> kUpper = make_upper_table();

}  // namespace

unsigned char ansi_upper(unsigned char c) {
  return kUpper[c];
}

int ansi_compare_nocase(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    int ca = kUpper[static_cast<unsigned char>(a[i])];
    int cb = kUpper[static_cast<unsigned char>(b[i])];
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace platform::kernel

using platform::kernel::ansi_compare_nocase;

namespace {
std::string_view text_or_empty(LPCSTR s) {
  return s ? std::string_view(s) : std::string_view();
}
int sign(int v) {
  return (v > 0) - (v < 0);
}
}  // namespace

// The length of a text in bytes; 0 for a null pointer, as Windows gives.
int WINAPI lstrlen(LPCSTR text) {
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

// Compares two texts with regard to case (-1, 0, 1); a null pointer counts as the empty text.
int WINAPI lstrcmp(LPCSTR a, LPCSTR b) {
  std::string_view x = text_or_empty(a), y = text_or_empty(b);
  return sign(x.compare(y));
}

// Compares two texts without regard to case by code page 1252 (-1, 0, 1); null counts as empty.
int WINAPI lstrcmpi(LPCSTR a, LPCSTR b) {
  return ansi_compare_nocase(text_or_empty(a), text_or_empty(b));
}

// Copies a text with its terminating zero and returns the destination; null when either is null.
LPSTR WINAPI lstrcpy(LPSTR dest, LPCSTR src) {
  if (!dest || !src) return nullptr;
  std::memmove(dest, src, std::strlen(src) + 1);
  return dest;
}

// Upper-cases a text in place by code page 1252 and returns it. A "pointer" whose high word is 0 is
// a single character, as in Windows: its upper-case form comes back in the low byte.
LPSTR WINAPI AnsiUpper(LPSTR text) {
  auto value = reinterpret_cast<uintptr_t>(text);
  if (value >> 16 == 0) {
    return reinterpret_cast<LPSTR>(
        static_cast<uintptr_t>(platform::kernel::ansi_upper(static_cast<unsigned char>(value))));
  }
  for (char* p = text; *p; ++p)
    *p = static_cast<char>(platform::kernel::ansi_upper(static_cast<unsigned char>(*p)));
  return text;
}
