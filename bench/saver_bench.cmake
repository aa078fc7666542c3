# The saver's benchmarks: saver_bench (Google Benchmark), a tick with the real pictures on small and
# very large screens against its lower bound, in one binary so that every ratio is measured side by
# side in one run; and load_bench, loading big pictures against SDL2's BMP loader plus conversion,
# stb_image (Debian's libstb-dev) and a memcpy, interleaved.
pkg_check_modules(STB IMPORTED_TARGET stb)
if(NOT STB_FOUND)
  message(STATUS "saver benchmarks left out: libstb-dev is needed (scripts/setup.sh)")
  return()
endif()
add_executable(saver_bench
  ${CMAKE_CURRENT_LIST_DIR}/saver_bench_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saver_bench_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saver_tick_bench.cpp)
target_include_directories(saver_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(saver_bench PRIVATE LARKSAV_BINARY_DIR="${PROJECT_BINARY_DIR}")
foreach(companion larksav_art larksav_companion)
  if(TARGET ${companion})
    add_dependencies(saver_bench ${companion})
  endif()
endforeach()
target_link_libraries(saver_bench PRIVATE larksav_module larksav_platform benchmark::benchmark PkgConfig::STB PkgConfig::SDL2)

# Loading big uncompressed pictures against SDL2's loader and a memcpy, interleaved (a plain program).
add_executable(load_bench ${CMAKE_CURRENT_LIST_DIR}/load_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/saver_bench_support.cpp)
target_include_directories(load_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(load_bench PRIVATE larksav_module larksav_platform benchmark::benchmark PkgConfig::SDL2 PkgConfig::STB)
