#pragma once
// The virtual keys of the US layout's punctuation keys, which every backend reports and the headless
// script names: part of the backend interface, so that no backend needs another's headers.

#include <cstdint>

namespace platform::backend {

// Virtual keys of the US layout's punctuation keys (Windows' VK_OEM_* values).
inline constexpr uint16_t kVkOemSemicolon = 0xBA;  // ; :
inline constexpr uint16_t kVkOemPlus = 0xBB;       // = +
inline constexpr uint16_t kVkOemComma = 0xBC;      // , <
inline constexpr uint16_t kVkOemMinus = 0xBD;      // - _
inline constexpr uint16_t kVkOemPeriod = 0xBE;     // . >
inline constexpr uint16_t kVkOemSlash = 0xBF;      // / ?
inline constexpr uint16_t kVkOemBacktick = 0xC0;   // ` ~
inline constexpr uint16_t kVkOemLBracket = 0xDB;   // [ {
inline constexpr uint16_t kVkOemBackslash = 0xDC;  // \ |
inline constexpr uint16_t kVkOemRBracket = 0xDD;   // ] }
inline constexpr uint16_t kVkOemQuote = 0xDE;      // ' "

}  // namespace platform::backend
