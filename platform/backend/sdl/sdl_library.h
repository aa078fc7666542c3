#pragma once
// SDL2's sound functions, reached through the library loaded at run time instead of at program start:
// SDL2 pulls in some forty shared libraries (Wayland, PulseAudio, ...) that the dynamic loader would
// otherwise map and relocate before the first frame, for a device the saver needs only at its first
// clip. load_sdl_library_async() starts the load on a thread of its own once the first frame is
// shown (Audio::prepare); sdl_library()
// waits for it and gives the functions, or null when SDL2 cannot be loaded (the program is silent).

#include <SDL.h>

namespace platform::backend {

struct SdlLibrary {
  decltype(&SDL_WasInit) WasInit;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&SDL_LockAudioDevice) LockAudioDevice;
  decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&SDL_BuildAudioCVT) BuildAudioCVT;
  decltype(&SDL_ConvertAudio) ConvertAudio;
  // The ALSA library's snd_lib_error_set_handler, null when ALSA is not installed.
  int (*alsa_set_error_handler)(void (*)(const char*, int, const char*, int, const char*, ...));
};

// Starts loading SDL2 in the background (once; later calls do nothing).
void load_sdl_library_async();
// Waits for the load and gives SDL2's functions; null when the library or one of them is missing.
const SdlLibrary* sdl_library();

}  // namespace platform::backend
