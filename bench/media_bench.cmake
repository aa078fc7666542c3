# The sound's share of a saver tick: a tick with a top-edge strike against one without.
add_executable(media_tick_bench ${CMAKE_CURRENT_LIST_DIR}/media_tick_bench.cpp)
target_include_directories(media_tick_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(media_tick_bench PRIVATE LARKSAV_BINARY_DIR="${PROJECT_BINARY_DIR}")
target_link_libraries(media_tick_bench PRIVATE larksav_module larksav_platform larksav_backend_sdl benchmark::benchmark)
if(TARGET larksav_zivirur)
  add_dependencies(media_tick_bench larksav_zivirur)
endif()
