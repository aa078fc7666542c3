#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sdl_internal.h"

namespace platform::backend {

std::unique_ptr<Backend> make_sdl_backend(const SdlOptions& options, std::string* error) {
  // X11 behaviour the saver needs (see the design notes on SDL2 under X11):
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");  // the password dialog must not minimise it
  SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");                 // the grab takes the keyboard as well
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");       // do not keep resetting the desktop's idle timer
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");      // shared memory, honouring dirty rectangles
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");     // window closes are the platform's to judge
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");      // a click that focuses a window also counts
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = "no display (set DISPLAY or use --headless)";
    return nullptr;
  }
  SDL_StopTextInput();  // keys only: the platform turns them into characters
  Size size{1024, 768};
  SDL_DisplayMode mode;
  if (options.size) {
    size = *options.size;
  } else if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    size = {mode.w, mode.h};
  }
  auto video = std::make_shared<sdl::Video>(size, options.fullscreen);
  auto backend = std::make_unique<Backend>();
  backend->name = "sdl";
  backend->caret_blinks = true;
  backend->display = std::make_unique<sdl::SdlDisplay>(video);
  backend->input = std::make_unique<sdl::SdlInput>(video);
  backend->audio = make_sdl_audio();  // silent, not broken, without a sound device
  if (!backend->audio) backend->audio = make_null_audio();
  return backend;
}

}  // namespace platform::backend
