#pragma once
// For tests of the animation: what the saver window holds, and a way back to the start values.

#include "anim/frame_drawing.h"
#include "anim/motion.h"
#include "anim/sound_clips.h"

const SoundClipTable& SoundClipTableForTest();
const MotionState& SaverMotionForTest();
void ResetSoundClipsForTest();
// Resources, the saver's MotionState, the sound clips and the random generator back to their start.
void ResetAnimStateForTest();
