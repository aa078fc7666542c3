# The DIB reader, palette builder and conversion to a device bitmap over arbitrary bytes
# (libFuzzer; clang only). Everything is built with coverage when LARKSAV_FUZZ is on.
if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
  add_executable(dib_fuzz ${CMAKE_CURRENT_LIST_DIR}/dib_fuzz.cpp)
  target_include_directories(dib_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(dib_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(dib_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(dib_fuzz PRIVATE larksav_module larksav_platform)
  add_dependencies(larksav_fuzzers dib_fuzz)
endif()
