# Scenario tests of the host: the real `larksav` run headless (and once under Xvfb).
larksav_add_test(host_scenario_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_scenario_test.cpp
  LIBS PkgConfig::PNG)
add_dependencies(host_scenario_test larksav)

larksav_add_test(e2e_sdl_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_sdl_test.cpp)
add_dependencies(e2e_sdl_test larksav)
