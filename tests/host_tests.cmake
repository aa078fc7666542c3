# Scenario tests of the host: the real `larksav` run headless (and once under Xvfb), and the set-up.
larksav_add_test(host_scenario_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_scenario_test.cpp
  LIBS PkgConfig::PNG)
add_dependencies(host_scenario_test larksav)

# The end-to-end tests drive real X servers and time out on waits: they run one at a time, not beside
# the rest of a parallel ctest run.
larksav_add_test(e2e_x11_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_x11_test.cpp
  PROPERTIES RUN_SERIAL TRUE)
add_dependencies(e2e_x11_test larksav)

larksav_add_test(host_run_options_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_run_options_test.cpp
  LIBS PkgConfig::PNG)
add_dependencies(host_run_options_test larksav)

# The saver as an XScreenSaver hack: a test client of Xlib makes the window it draws into.
pkg_check_modules(X11_TEST REQUIRED IMPORTED_TARGET x11)
larksav_add_test(e2e_hack_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_hack_test.cpp
  LIBS PkgConfig::X11_TEST
  PROPERTIES RUN_SERIAL TRUE)
add_dependencies(e2e_hack_test larksav)

# Every monitor covered: a wide server with two RandR monitors, read back through Xlib.
larksav_add_test(e2e_monitor_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_monitor_test.cpp
  LIBS PkgConfig::X11_TEST
  PROPERTIES RUN_SERIAL TRUE)
add_dependencies(e2e_monitor_test larksav)

# The protected saver as a screen lock, against another client on the display (tests/x11_probe.py).
larksav_add_test(e2e_lock_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_lock_test.cpp
  PROPERTIES RUN_SERIAL TRUE)
add_dependencies(e2e_lock_test larksav)

# scripts/setup.sh against stand-ins for dpkg-query, apt-get and id: a fresh machine, root and not.
larksav_add_test(setup_script_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_script_test.cpp)
