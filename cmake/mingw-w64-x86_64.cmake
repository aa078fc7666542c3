# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the win32 thread model: no
# libwinpthread to carry). Used by scripts/build-windows.sh for platform/windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LARKSAV_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LARKSAV_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${LARKSAV_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${LARKSAV_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${LARKSAV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
