# The window manager: windows, classes, the message queue, timers, hooks, input, focus and activation,
# the pointer, painting and the compositor.
target_sources(larksav_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/window_manager_stubs.cpp)
