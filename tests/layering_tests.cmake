# The layering is kept by the include roots of the libraries (larksav_expose_headers): each row
# compiles one include with a library's include path, and checks that it is allowed or refused.
# Rows: library | header | allowed or refused.
set(_layering_rows
  "larksav_module|platform/api.h|allowed"
  "larksav_module|anim/motion.h|allowed"
  "larksav_module|platform/core/platform.h|refused"
  "larksav_module|platform/kernel/memory.h|refused"
  "larksav_module|platform/user/window_record.h|refused"
  "larksav_module|platform/gdi/surface_dc.h|refused"
  "larksav_module|platform/backend/backend.h|refused"
  "larksav_core|platform/backend/backend.h|allowed"
  "larksav_core|platform/kernel/kernel_state.h|refused"
  "larksav_core|platform/backend/headless/headless_backend.h|refused"
  "larksav_kernel|platform/kernel/kernel_state.h|allowed"
  "larksav_kernel|platform/user/user_state.h|refused"
  "larksav_kernel|platform/gdi/gdi_state.h|refused"
  "larksav_kernel|platform/mmsystem/mm_state.h|refused"
  "larksav_gdi|platform/user/user_state.h|refused"
  "larksav_mmsystem|platform/user/user_state.h|refused"
  "larksav_user|platform/core/platform.h|allowed"
  "larksav_user|platform/backend/x11/x11_backend.h|refused"
  "larksav_user|platform/backend/headless/headless_backend.h|refused"
  "larksav_user|platform/mmsystem/mm_state.h|refused"
  "larksav_backend_sdl|platform/user/user_state.h|refused"
  "larksav_backend_headless|platform/backend/x11/x11_backend.h|refused"
  "larksav_backend_x11|platform/user/user_state.h|refused")
foreach(row ${_layering_rows})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 library)
  list(GET fields 1 header)
  list(GET fields 2 expect)
  set(name "Layering.${library}_${expect}_${header}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DCXX=${CMAKE_CXX_COMPILER} -DHEADER=${header} -DEXPECT=${expect}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/layering
            "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>,|>"
            -P ${CMAKE_CURRENT_LIST_DIR}/layering_probe.cmake)
endforeach()
