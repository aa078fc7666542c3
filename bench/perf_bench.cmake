# The saver's speed against its bounds and peers, side by side in one binary each: a tick against its
# plain lower bound, picture loading against stb_image, SDL2's loader and a plain read, a dialog
# opening against a bare window; and the running saver's CPU use under Xvfb.
pkg_check_modules(STB_BENCH IMPORTED_TARGET stb)
pkg_check_modules(X11_PERF_BENCH IMPORTED_TARGET x11)

function(larksav_perf_bench name)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE LARKSAV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  foreach(companion larksav_art larksav_companion larksav_zivirur)
    if(TARGET ${companion})
      add_dependencies(${name} ${companion})
    endif()
  endforeach()
endfunction()

larksav_perf_bench(tick_bench LIBS larksav_module larksav_platform benchmark::benchmark GTest::gtest)
larksav_perf_bench(dialog_open_bench LIBS larksav_module larksav_platform benchmark::benchmark GTest::gtest)

if(STB_BENCH_FOUND)
  larksav_perf_bench(image_load_bench
    LIBS larksav_module larksav_platform benchmark::benchmark GTest::gtest PkgConfig::STB_BENCH)
else()
  message(STATUS "image_load_bench left out: libstb-dev is needed (scripts/setup.sh)")
endif()

if(X11_PERF_BENCH_FOUND)
  larksav_perf_bench(saver_cpu_bench LIBS PkgConfig::X11_PERF_BENCH)
  add_dependencies(saver_cpu_bench larksav)
else()
  message(STATUS "saver_cpu_bench left out: libx11-dev is needed (scripts/setup.sh)")
endif()
