# Modules, libraries and resources.

# The module file format, shared with tools/rc (which writes it and is built first).
add_library(larksav_module_file STATIC ${CMAKE_CURRENT_LIST_DIR}/module_file.cpp)
target_include_directories(larksav_module_file PUBLIC ${PROJECT_SOURCE_DIR})

target_sources(larksav_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/modules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_info.cpp)
target_link_libraries(larksav_platform PUBLIC larksav_module_file)

larksav_add_test(kernel_modules_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/module_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/module_info_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/modules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resources_test.cpp
  LIBS larksav_platform)
# The saver's compiled module file, which the tests read from the build directory.
add_dependencies(kernel_modules_test larksav_module_resources)
