# The kernel's core: memory, files and drives, profile files, strings, procedure instances.
target_sources(larksav_kernel PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ansi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/proc_instances.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_override.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wsprintf.cpp)

larksav_add_test(kernel_core_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ansi_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/memory_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/proc_instances_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profile_override_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profile_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wsprintf_test.cpp
  LIBS larksav_platform)
