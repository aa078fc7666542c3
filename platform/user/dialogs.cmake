# The dialog manager: dialogs, the standard controls, message boxes and the help stand-in.
target_sources(larksav_user PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control_common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control_look.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_keyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_proc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_template.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_units.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/static_control.cpp)

larksav_add_test(dialog_manager_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/control_look_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_box_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_items_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_keyboard_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_template_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edit_buffer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edit_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/help_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/help_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/message_box_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_menu_test.cpp
  LIBS larksav_platform)

# The saver's own templates, from the module's built-in image.
larksav_add_test(dialog_resources_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_resources_test.cpp
  LIBS larksav_module larksav_platform)
