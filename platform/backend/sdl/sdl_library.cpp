#include "platform/backend/sdl/sdl_library.h"

#include <dlfcn.h>

#include <future>
#include <mutex>

namespace platform::backend {
namespace {

template <class F>
bool bind(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

// Runs on the loading thread. The libraries stay loaded for the process's lifetime.
const SdlLibrary* load() {
  void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!sdl) return nullptr;
  static SdlLibrary library{};
  SdlLibrary& l = library;
  const bool all = bind(sdl, "SDL_WasInit", l.WasInit) && bind(sdl, "SDL_InitSubSystem", l.InitSubSystem) &&
                   bind(sdl, "SDL_QuitSubSystem", l.QuitSubSystem) &&
                   bind(sdl, "SDL_OpenAudioDevice", l.OpenAudioDevice) &&
                   bind(sdl, "SDL_CloseAudioDevice", l.CloseAudioDevice) &&
                   bind(sdl, "SDL_LockAudioDevice", l.LockAudioDevice) &&
                   bind(sdl, "SDL_UnlockAudioDevice", l.UnlockAudioDevice) &&
                   bind(sdl, "SDL_PauseAudioDevice", l.PauseAudioDevice) &&
                   bind(sdl, "SDL_BuildAudioCVT", l.BuildAudioCVT) &&
                   bind(sdl, "SDL_ConvertAudio", l.ConvertAudio);
  if (!all) return nullptr;
  // SDL opens the sound card through this same libasound (one copy per process), so the handler
  // set through it is the one SDL's ALSA driver reaches.
  if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL))
    bind(alsa, "snd_lib_error_set_handler", l.alsa_set_error_handler);
  return &library;
}

std::once_flag g_started;
std::shared_future<const SdlLibrary*> g_loaded;

}  // namespace

void load_sdl_library_async() {
  std::call_once(g_started, [] { g_loaded = std::async(std::launch::async, load).share(); });
}

const SdlLibrary* sdl_library() {
  load_sdl_library_async();
  return g_loaded.get();
}

}  // namespace platform::backend
