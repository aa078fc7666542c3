#pragma once
// The sdl backend's sound: SDL2's audio device, opened on the first play. Each sound is converted to
// the device's format up front and played from a buffer of this backend's own; with no device (or
// SDL_AUDIODRIVER=dummy) playing is silent, never an error for the program.

#include <memory>

#include "platform/backend/backend.h"

namespace platform::backend {

std::unique_ptr<Audio> make_sdl_audio();

}  // namespace platform::backend
