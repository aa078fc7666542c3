#include "anim/motion.h"

namespace {

uint32_t RandomState;

// Single-precision constants; each product is formed in double precision and truncated toward zero.
const float kNarrowGravityFactor = 1.28f;
const float kNarrowReboundScale = 0.72f;
const float kReboundRange = 50.0f;
const float kReboundBase = 30.0f;

int16_t Truncate(double value) {
  return static_cast<int16_t>(static_cast<int32_t>(value));
}

}  // namespace

void ScaleForScreen(MotionState* state, int16_t screenWidth) {
  if (screenWidth < 1024) {
    state->scaled = true;
    state->gravity =
        Truncate(static_cast<double>(state->gravity) * static_cast<double>(kNarrowGravityFactor));
    state->scale = kNarrowReboundScale;
  } else if (screenWidth == 1280) {
    state->scaled = true;
    state->scale = static_cast<float>(screenWidth) * (1.0f / 1024.0f);
    state->gravity = Truncate(static_cast<double>(state->scale) * static_cast<double>(state->gravity));
  } else {
    state->scaled = false;
  }
}

BOOL AdvanceMotion(MotionState* state, const RECT* clientRect, POINT* previous) {
  MotionState& m = *state;
  BOOL struckTop = FALSE;
  previous->x = m.x;
  previous->y = m.y;

  m.x = static_cast<int16_t>(m.x + m.step * m.direction);
  m.velocity = static_cast<int16_t>(m.velocity + m.gravity);
  m.y = static_cast<int16_t>(m.y + m.velocity);

  // Floor: a random upward speed; the position is not corrected.
  if (static_cast<int16_t>(m.y + m.height) > clientRect->bottom && m.velocity > 0) {
    int16_t r = NextRandom();
    if (m.scaled) {
      int16_t a = Truncate(static_cast<double>(kReboundRange) * static_cast<double>(m.scale));
      int16_t b = Truncate(static_cast<double>(kReboundBase) * static_cast<double>(m.scale));
      m.velocity = static_cast<int16_t>(-((r % a) + b));
    } else {
      m.velocity = static_cast<int16_t>(-((r % 50) + 30));
    }
  }

  // Sides: the right edge turns the shape also on the first tick, the left edge does not.
  if (static_cast<int16_t>(m.x + m.width) > clientRect->right) {
    m.direction = -1;
  } else if (m.x <= clientRect->left && !m.firstTick) {
    m.direction = 1;
  }

  // Top: whatever the sign of the velocity.
  if (m.y <= clientRect->top && !m.firstTick) {
    m.velocity = static_cast<int16_t>(-m.velocity);
    struckTop = TRUE;
  }

  m.firstTick = false;
  return struckTop;
}

void SeedRandom(WORD seed) {
  RandomState = seed;
}

int16_t NextRandom() {
  RandomState = RandomState * 214013u + 2531011u;
  return static_cast<int16_t>((RandomState >> 16) & 0x7FFF);
}
