# SDL2 display and input for the sdl backend (the audio device has its own file).
target_sources(larksav_backend_sdl PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sdl_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_keys.cpp)

larksav_add_test(sdl_backend_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_backend_test.cpp LIBS larksav_backend_sdl larksav_platform PkgConfig::SDL2)
