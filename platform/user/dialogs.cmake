# The dialog manager: dialogs, the standard controls, message boxes and the help stand-in.
target_sources(larksav_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dialog_stubs.cpp)
