# Runs larksav-rc as the build does: a good script compiles (exit 0, module file written); a broken
# one fails with `file:line: message` and a non-zero exit, writing nothing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
file(WRITE ${WORK}/good.def "LIBRARY GOOD\nDESCRIPTION 'good'\n")
file(WRITE ${WORK}/data/clip.wav "RIFF....WAVE")
file(WRITE ${WORK}/good.rc "CLIP01 WAVE \"clip.wav\"\n")
file(WRITE ${WORK}/bad.rc "// line 1\nSTRINGTABLE\nBEGIN\n  1, \"never closed\nEND\n")

execute_process(COMMAND ${RC} -I ${WORK}/data --def ${WORK}/good.def --module ${WORK}/good.dll ${WORK}/good.rc
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/good.dll)
  message(FATAL_ERROR "good script failed (${rc}): ${err}")
endif()

execute_process(COMMAND ${RC} --def ${WORK}/good.def --module ${WORK}/bad.dll ${WORK}/bad.rc
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR EXISTS ${WORK}/bad.dll)
  message(FATAL_ERROR "broken script was accepted")
endif()
if(NOT err MATCHES "bad.rc:4: unterminated string")
  message(FATAL_ERROR "unexpected message: ${err}")
endif()

execute_process(COMMAND ${RC} --module ${WORK}/x.dll ${WORK}/good.rc RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "missing --def not refused as usage: ${rc} ${err}")
endif()
