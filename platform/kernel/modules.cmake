# Modules, libraries and resources.
target_sources(larksav_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/modules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_info.cpp)
