# The profile-file fuzz target (libFuzzer; clang only).
if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
  add_executable(profile_fuzz ${CMAKE_CURRENT_LIST_DIR}/profile_fuzz.cpp)
  target_compile_options(profile_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(profile_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(profile_fuzz PRIVATE larksav_platform)
endif()
