# The running saver's peak memory against one full-screen buffer (a plain program that runs the real
# `larksav` headless).
add_executable(memory_bench ${CMAKE_CURRENT_LIST_DIR}/memory_bench.cpp)
target_include_directories(memory_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(memory_bench PRIVATE LARKSAV_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(memory_bench larksav)
foreach(companion larksav_art larksav_companion larksav_zivirur)
  if(TARGET ${companion})
    add_dependencies(memory_bench ${companion})
  endif()
endforeach()
