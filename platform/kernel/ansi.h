#pragma once
// The Windows ANSI character set (code page 1252) as the kernel's string functions and profile files
// use it: upper-casing and comparison without regard to case.

#include <string_view>

namespace platform::kernel {

// The upper-case form of a 1252 character: a-z, the accented letters 0xE0-0xFE except 0xF7 (÷), and
// š œ ž ÿ map to their capitals; everything else is itself.
unsigned char ansi_upper(unsigned char c);

// Compares by the upper-cased code values: <0, 0 or >0, as lstrcmpi orders them.
int ansi_compare_nocase(std::string_view a, std::string_view b);
inline bool ansi_equal_nocase(std::string_view a, std::string_view b) {
  return ansi_compare_nocase(a, b) == 0;
}

}  // namespace platform::kernel
