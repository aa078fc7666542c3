# The saver's scenario tests: the real larksav program, headless, driven by scripts, read back from
# its trace, its snapshots and control.ini.
larksav_add_test(saver_scenario_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/saver_animation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/saver_config_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/saver_entry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/saver_password_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/saver_system_menu_test.cpp
  LIBS larksav_module larksav_platform larksav_png)
add_dependencies(saver_scenario_test larksav)
foreach(companion larksav_zivirur larksav_art larksav_companion)
  if(TARGET ${companion})
    add_dependencies(saver_scenario_test ${companion})
  endif()
endforeach()
