#pragma once
// The motion of the bouncing shape: a fixed sideways step that turns at the side edges, a constant
// gravity, a random upward speed at the bottom edge and a reversed vertical speed at the top edge.
// All integer arithmetic is 16-bit signed. The saver's one random generator lives here too.

#include "platform/api.h"

struct MotionState {
  int16_t x = 0;          // left edge of the shape, client pixels
  int16_t y = 0;          // top edge
  int16_t step = 5;       // horizontal distance per tick; never scaled
  int16_t direction = 1;  // +1 right, -1 left
  int16_t velocity = 0;   // pixels per tick, positive downward
  int16_t gravity = 0;    // the Gravity setting after ScaleForScreen
  bool firstTick = true;  // until the edge tests of the first tick have run
  bool scaled = false;    // the rebound speeds are multiplied by `scale`
  float scale = 0.0f;
  int16_t width = 0;  // size of the shape bitmap
  int16_t height = 0;
};

// Adapts gravity and the rebound speeds to the screen width, once, before the first tick.
void ScaleForScreen(MotionState* state, int16_t screenWidth);
// One tick: moves the shape, applies the floor, side and top rules, and gives the position before
// the move. The result is nonzero when the shape struck the top edge.
BOOL AdvanceMotion(MotionState* state, const RECT* clientRect, POINT* previous);

// The 32-bit linear congruential generator shared by the rebound speeds and the clip pick.
void SeedRandom(WORD seed);
int16_t NextRandom();  // 0 to 32767
