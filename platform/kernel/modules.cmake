# Modules, libraries and resources.

# The module file format, shared with tools/rc (which writes it and is built first).
add_library(larksav_module_file STATIC ${CMAKE_CURRENT_LIST_DIR}/module_file.cpp)
target_include_directories(larksav_module_file PUBLIC ${PROJECT_SOURCE_DIR})

target_sources(larksav_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/modules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_info.cpp)
target_link_libraries(larksav_platform PUBLIC larksav_module_file)
