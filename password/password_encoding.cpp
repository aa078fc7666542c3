#include "password/password_encoding.h"

namespace {

// A scrambled byte must be printable, and none of the characters a profile file gives a meaning to.
bool IsAcceptable(BYTE t) {
  if (t == 0x3D || t == 0x5B || t == 0x5D) return false;  // '=', '[', ']'
  return (t >= 0x21 && t <= 0x7E) || t == 0x91 || t == 0x92 || t >= 0xA0;
}

}  // namespace

BOOL MixByte(BYTE* b, WORD k) {
  BYTE t = static_cast<BYTE>(*b ^ (k & 0xFF));
  if (!IsAcceptable(t)) return 0;
  *b = t;
  return 1;
}

void ScramblePassword(LPSTR text) {
  BYTE* s = reinterpret_cast<BYTE*>(text);
  WORD n = static_cast<WORD>(lstrlen(text));
  int passes = n >= 2 ? 2 : n;

  if (passes >= 1) {  // forward, each byte mixed with its rewritten left neighbour
    for (WORD i = 0; i < n; ++i) {
      BYTE b = s[i];
      MixByte(&b, n);
      if (i == 0) {
        MixByte(&b, 0x2A);
      } else {
        MixByte(&b, i);
        MixByte(&b, s[i - 1]);
      }
      s[i] = b;
    }
  }
  if (passes >= 2) {  // backward, each byte mixed with its rewritten right neighbour
    for (int i = n - 1; i >= 0; --i) {
      BYTE b = s[i];
      MixByte(&b, n);
      if (i == n - 1) {
        MixByte(&b, 0x2A);
      } else {
        MixByte(&b, static_cast<WORD>(i));
        MixByte(&b, s[i + 1]);
      }
      s[i] = b;
    }
  }
}

void EncodePassword(LPSTR text) {
  AnsiUpper(text);
  ScramblePassword(text);
}
