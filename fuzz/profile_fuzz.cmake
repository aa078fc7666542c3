# The profile-file fuzz target (libFuzzer; clang only). Everything is built with coverage when
# LARKSAV_FUZZ is on, so the platform library's profile code is seen as it is.
if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
  add_executable(profile_fuzz ${CMAKE_CURRENT_LIST_DIR}/profile_fuzz.cpp)
  target_compile_options(profile_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(profile_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(profile_fuzz PRIVATE larksav_platform)
  add_dependencies(larksav_fuzzers profile_fuzz)
endif()
