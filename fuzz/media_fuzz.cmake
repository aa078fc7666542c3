# The WAVE reader behind sndPlaySound over arbitrary bytes (libFuzzer; clang only).
if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
  add_executable(wave_fuzz ${CMAKE_CURRENT_LIST_DIR}/wave_fuzz.cpp ${PROJECT_SOURCE_DIR}/platform/mmsystem/wave_format.cpp)
  target_include_directories(wave_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(wave_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(wave_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  add_dependencies(larksav_fuzzers wave_fuzz)
endif()
