# The platform's benchmarks: plain programs that run the real `larksav` under Xvfb and print their
# figures (idle cost; start to first frame against a bare SDL2 program), and the cost of a present.
pkg_check_modules(X11_BENCH IMPORTED_TARGET x11 xdamage)
if(NOT X11_BENCH_FOUND)
  message(STATUS "platform benchmarks left out: libx11-dev and libxdamage-dev are needed (scripts/setup.sh)")
  return()
endif()

add_executable(bare_sdl_window ${CMAKE_CURRENT_LIST_DIR}/bare_sdl_window.cpp)
target_link_libraries(bare_sdl_window PRIVATE PkgConfig::SDL2)

foreach(bench platform_idle_bench platform_startup_bench)
  add_executable(${bench} ${CMAKE_CURRENT_LIST_DIR}/${bench}.cpp)
  target_include_directories(${bench} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${bench} PRIVATE LARKSAV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${bench} PRIVATE PkgConfig::X11_BENCH)
  add_dependencies(${bench} larksav bare_sdl_window plain_xlib_window)
endforeach()

add_executable(platform_present_bench ${CMAKE_CURRENT_LIST_DIR}/platform_present_bench.cpp)
target_include_directories(platform_present_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(platform_present_bench PRIVATE LARKSAV_BINARY_DIR="${PROJECT_BINARY_DIR}")
target_link_libraries(platform_present_bench PRIVATE larksav_platform larksav_backend_x11 benchmark::benchmark)

# Start to first frame against a plain Xlib program (the anchor), and the live tick against the
# headless one.
pkg_check_modules(XEXT_BENCH IMPORTED_TARGET xext)
add_executable(plain_xlib_window ${CMAKE_CURRENT_LIST_DIR}/plain_xlib_window.cpp)
target_link_libraries(plain_xlib_window PRIVATE PkgConfig::X11_BENCH PkgConfig::XEXT_BENCH)
add_executable(plain_xlib_ticker ${CMAKE_CURRENT_LIST_DIR}/plain_xlib_ticker.cpp)
target_link_libraries(plain_xlib_ticker PRIVATE PkgConfig::X11_BENCH PkgConfig::XEXT_BENCH)
foreach(bench first_frame_bench live_tick_bench)
  add_executable(${bench} ${CMAKE_CURRENT_LIST_DIR}/${bench}.cpp)
  target_include_directories(${bench} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${bench} PRIVATE LARKSAV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${bench} PRIVATE PkgConfig::X11_BENCH)
  add_dependencies(${bench} larksav plain_xlib_window plain_xlib_ticker)
endforeach()
