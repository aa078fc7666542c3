# Modules, libraries and resources.

# The module file format, shared with tools/rc (which writes it and is built first).
add_library(larksav_module_file STATIC ${CMAKE_CURRENT_LIST_DIR}/module_file.cpp)
larksav_expose_headers(larksav_module_file FILES platform/kernel/module_file.h)
target_link_libraries(larksav_module_file PUBLIC larksav_result)

# The layout of a module's compiled image, which the resource compiler's generated source fills in.
add_library(larksav_module_image_format INTERFACE)
larksav_expose_headers(larksav_module_image_format FILES platform/kernel/module_image.h)
target_link_libraries(larksav_module_image_format INTERFACE larksav_api)

target_sources(larksav_kernel PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/modules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_info.cpp)
target_link_libraries(larksav_kernel PUBLIC larksav_module_file)

larksav_add_test(kernel_modules_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/module_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/module_info_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/modules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resources_test.cpp
  LIBS larksav_platform)
# The saver's compiled module file, which the tests read from the build directory.
add_dependencies(kernel_modules_test larksav_module_resources)
