# The profile-file fuzz target (libFuzzer; clang only). The profile code is compiled into the target
# itself so that libFuzzer's coverage instrumentation sees it.
if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
  set(_kernel ${PROJECT_SOURCE_DIR}/platform/kernel)
  add_executable(profile_fuzz ${CMAKE_CURRENT_LIST_DIR}/profile_fuzz.cpp
    ${_kernel}/ansi.cpp ${_kernel}/drives.cpp ${_kernel}/profile.cpp ${_kernel}/profile_api.cpp
    ${_kernel}/profile_text.cpp)
  target_compile_options(profile_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(profile_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(profile_fuzz PRIVATE larksav_platform)
endif()
