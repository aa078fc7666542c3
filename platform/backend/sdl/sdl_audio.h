#pragma once
// The sdl backend's sound: SDL2's audio device, opened on the first play. A sound in the device's
// format is read in place, any other is converted up front; with no device (or
// SDL_AUDIODRIVER=dummy) playing is silent, never an error for the program.

#include <memory>

#include "platform/backend/backend.h"

namespace platform::backend {

std::unique_ptr<Audio> make_sdl_audio();

}  // namespace platform::backend
