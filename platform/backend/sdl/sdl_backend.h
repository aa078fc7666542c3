#pragma once
// The sdl backend: the real display, keyboard, pointer and sound device through SDL2. In saver mode
// the platform's full-screen window is a borderless, topmost SDL window that grabs the keyboard and
// the pointer, and every other platform window is composed inside it; in configuration mode each
// top-level platform window is an ordinary desktop window.

#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend.h"

namespace platform::backend {

struct SdlOptions {
  std::optional<Size> size;  // the screen size; none: the primary display's
  bool fullscreen = true;    // false (--window): the saver in an ordinary window of the screen size
};

// Opens the display; without one returns null and sets *error to
// "no display (set DISPLAY or use --headless)".
std::unique_ptr<Backend> make_sdl_backend(const SdlOptions& options, std::string* error);

}  // namespace platform::backend
