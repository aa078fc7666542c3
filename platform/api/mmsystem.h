#pragma once
// MMSYSTEM: playing a RIFF WAVE sound image.

#include "platform/api/types.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010

// Plays a RIFF WAVE image (SND_MEMORY: lpszSound points at it) in the background (SND_ASYNC), cutting
// off the one playing. A null sound stops what plays. A malformed image plays nothing and returns 0.
BOOL WINAPI sndPlaySound(LPCSTR lpszSound, UINT flags);
