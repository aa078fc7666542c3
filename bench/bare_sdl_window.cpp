// A peer for starting the saver: a bare SDL2 program that opens a full-screen window as a screen
// saver would (borderless, above the others, keyboard grabbed, pointer hidden, SDL's own
// shared-memory surface rather than its OpenGL one), presents one black frame and waits for a key.

#include <SDL.h>

int main(int, char**) {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow(
      "bare", SDL_WINDOWPOS_UNDEFINED_DISPLAY(0), SDL_WINDOWPOS_UNDEFINED_DISPLAY(0), mode.w, mode.h,
      SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP);
  if (!window) return 1;
  SDL_SetWindowGrab(window, SDL_TRUE);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  // One black frame now, and again whenever the window is exposed (the first present may come
  // before the window is shown), as a program that keeps its window drawn does.
  auto present = [window] {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect all{0, 0, surface->w, surface->h};
    SDL_UpdateWindowSurfaceRects(window, &all, 1);
    return true;
  };
  if (!present()) return 1;
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) present();
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
