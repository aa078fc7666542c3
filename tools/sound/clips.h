#pragma once
// The 22 clips the saver plays when the shape strikes the top of the screen: chirps, trills, boings,
// blips and warbles, each under a second and a half, 16-bit mono at 22050 frames a second.

#include <cstdint>
#include <vector>

namespace sound {

constexpr int kClipCount = 22;

// The samples of clip `number` (1 to 22).
std::vector<int16_t> make_clip(int number);

}  // namespace sound
