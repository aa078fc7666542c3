# The resource compiler's input (script and module definition) and the kernel's module file reader
# (libFuzzer; clang only). Both are built from rc_fuzz.cpp; LARKSAV_FUZZ_MODULE_FILE picks the second.
if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
  add_executable(rc_script_fuzz ${CMAKE_CURRENT_LIST_DIR}/rc_fuzz.cpp)
  target_compile_options(rc_script_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(rc_script_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(rc_script_fuzz PRIVATE larksav_rc_lib)

  add_executable(module_file_fuzz ${CMAKE_CURRENT_LIST_DIR}/rc_fuzz.cpp)
  target_compile_definitions(module_file_fuzz PRIVATE LARKSAV_FUZZ_MODULE_FILE)
  target_compile_options(module_file_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(module_file_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(module_file_fuzz PRIVATE larksav_platform)

  add_dependencies(larksav_fuzzers rc_script_fuzz module_file_fuzz)
endif()
