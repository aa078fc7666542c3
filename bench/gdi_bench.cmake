# The GDI layer's benchmarks: blits, a tick's GDI calls and DIB conversion beside plain loops.
add_executable(gdi_bench ${CMAKE_CURRENT_LIST_DIR}/gdi_bench.cpp)
target_include_directories(gdi_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(gdi_bench PRIVATE larksav_platform benchmark::benchmark)
