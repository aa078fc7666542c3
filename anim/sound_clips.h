#pragma once
// The 22 sound clips of the companion library ZIVIRUR.DLL: loaded and locked at window creation,
// one picked at random at each top-edge strike (never the previous one), released at destruction.
// Without the library the saver is silent.

#include "platform/api.h"

struct SoundClip {
  HGLOBAL resource;  // 0: not loaded
  void* data;        // the locked RIFF WAVE image; null: not available
};

struct SoundClipTable {
  HINSTANCE library;  // keeps LoadLibrary's error code (32 or less) when loading failed
  SoundClip clips[22];
  int16_t lastPick;  // index of the previous strike's clip; -1 before the first
};

void LoadSoundClips();
// Starts a random clip when Sound is on and the first eight clips are there.
void PlayRandomClip();
// Stops the sound before any clip memory is released.
void ReleaseSoundClips();
