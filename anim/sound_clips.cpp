/*
 * Keeps the clips of the sound library locked in one table from window creation to destruction and
 * plays one at random on request. LoadSoundClips must run first; whatever it cannot load stays
 * null, and PlayRandomClip reads those nulls as a reason for silence. ReleaseSoundClips stops
 * playback and empties the table.
 */
#include "anim/sound_clips.h"

#include "anim/anim_internal.h"
#include "anim/motion.h"
#include "config/settings.h"

namespace {

const char* const kClipNames[22] = {
    "CLIP01", "CLIP02", "CLIP03", "CLIP04", "CLIP05", "CLIP06", "CLIP07", "CLIP08",
    "CLIP09", "CLIP10", "CLIP11", "CLIP12", "CLIP13", "CLIP14", "CLIP15", "CLIP16",
    "CLIP17", "CLIP18", "CLIP19", "CLIP20", "CLIP21", "CLIP22",
};
const int16_t kClipCount = 22;
const int kClipsThatMustLoad = 8;
const UINT_PTR kLastLoadErrorCode = 32;  // LoadLibrary's results up to 32 are failure codes

SoundClipTable SoundClips = {HINSTANCE(), {}, -1};

}  // namespace

void LoadSoundClips() {
  SetErrorMode(SEM_NOOPENFILEERRORBOX);  // a missing library shows no system box
  SoundClips.library = LoadLibrary("ZIVIRUR.DLL");
  if ((UINT_PTR)SoundClips.library <= kLastLoadErrorCode) return;
  for (int i = 0; i < kClipCount; ++i) {
    SoundClip& clip = SoundClips.clips[i];
    HRSRC found = FindResource(SoundClips.library, kClipNames[i], "WAVE");
    // A missing clip leaves its own slot empty and the others keep their index, so the table may
    // have gaps.
    if (!found) continue;
    clip.resource = LoadResource(SoundClips.library, found);
    // Stays locked until ReleaseSoundClips, because playback is asynchronous and reads this memory
    // after PlayRandomClip has returned.
    if (clip.resource) clip.data = LockResource(clip.resource);
  }
}

void PlayRandomClip() {
  if (!SaverSettings.Sound) return;
  for (int i = 0; i < kClipsThatMustLoad; ++i) {
    if (!SoundClips.clips[i].data) return;
  }
  // NextRandom is never negative, so k is 0 to 21; 32767 gives 9. Each draw also moves on the
  // generator that the floor rebounds use.
  int16_t k = static_cast<int16_t>(NextRandom() % kClipCount);
  while (k == SoundClips.lastPick) k = static_cast<int16_t>(NextRandom() % kClipCount);
  SoundClips.lastPick = k;
  // A clip that did not load gives the null sound, which only stops the one playing.
  sndPlaySound(static_cast<LPCSTR>(SoundClips.clips[k].data), SND_ASYNC | SND_NODEFAULT | SND_MEMORY);
}

void ReleaseSoundClips() {
  sndPlaySound(nullptr, 0);
  for (SoundClip& clip : SoundClips.clips) {
    if (clip.data) GlobalUnlock(clip.resource);
    if (clip.resource) FreeResource(clip.resource);
    // Clears the slot, so that a later strike or release finds no stale handle.
    clip = SoundClip{};
  }
  if ((UINT_PTR)SoundClips.library > kLastLoadErrorCode) FreeLibrary(SoundClips.library);
  SoundClips.library = HINSTANCE();
}

const SoundClipTable& SoundClipTableForTest() {
  return SoundClips;
}

void ResetSoundClipsForTest() {
  SoundClips = SoundClipTable{HINSTANCE(), {}, -1};
}
