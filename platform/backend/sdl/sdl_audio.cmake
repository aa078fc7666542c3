# SDL2 audio device for the sdl backend.
