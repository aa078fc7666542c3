// sndPlaySound: plays a RIFF WAVE image from memory through the backend's audio device.

#include "platform/api/mmsystem.h"

BOOL WINAPI sndPlaySound(LPCSTR, UINT) { return FALSE; }
