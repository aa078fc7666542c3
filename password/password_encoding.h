#pragma once
// The stored form of a screen-saver password: the text upper-cased, then scrambled in place. Every
// screen saver of the system shares it through control.ini, so the encoding is kept byte for byte.
// An encoded text has the typed text's length and never holds a zero byte before its end.
// Two encoded texts match when lstrcmpi finds them equal.

#include "platform/api.h"

// Upper-cases `text` (AnsiUpper) and scrambles it, in place.
void EncodePassword(LPSTR text);
// Two passes (one for a single character, none for the empty text) of MixByte over the text.
void ScramblePassword(LPSTR text);
// b becomes b XOR (k mod 256) when that is an acceptable byte; 1 when it changed, else 0.
BOOL MixByte(BYTE* b, WORD k);
