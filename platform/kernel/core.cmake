# The kernel's core: memory, files and drives, profile files, strings, procedure instances.
target_sources(larksav_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/core_stubs.cpp)
