# The saver's speed as a user meets it: a dialog opening against a bare window of its size (side by
# side in one binary), and the running saver's CPU use under Xvfb. The tick and picture loading are
# measured by saver_bench.cmake.
pkg_check_modules(X11_PERF_BENCH IMPORTED_TARGET x11 xdamage)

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

larksav_perf_bench(dialog_open_bench LIBS larksav_module larksav_platform benchmark::benchmark GTest::gtest)

if(X11_PERF_BENCH_FOUND)
  larksav_perf_bench(saver_cpu_bench LIBS PkgConfig::X11_PERF_BENCH)
  add_dependencies(saver_cpu_bench larksav)
else()
  message(STATUS "saver_cpu_bench left out: libx11-dev and libxdamage-dev are needed (scripts/setup.sh)")
endif()
