# SDL2's audio device for the sdl backend, and its test over SDL's file-writing "disk" driver.
target_sources(larksav_backend_sdl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sdl_audio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_library.cpp)

larksav_add_test(sdl_audio_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_audio_test.cpp LIBS larksav_backend_sdl larksav_platform PkgConfig::SDL2)
add_dependencies(sdl_audio_test larksav_clips)
