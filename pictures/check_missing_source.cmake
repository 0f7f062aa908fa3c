# Runs mkpictures on a source folder without the pictures' sources: it must
# fail, name the missing source and write nothing.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/src)
execute_process(COMMAND ${MKPICTURES} ${WORK_DIR}/src ${WORK_DIR}/out
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(result EQUAL 0)
  message(FATAL_ERROR "mkpictures succeeded without sources")
endif()
if(NOT errors MATCHES "missing source [^\n]*View1\\.svg")
  message(FATAL_ERROR "no message about the missing source: ${errors}")
endif()
file(GLOB written ${WORK_DIR}/out/*)
if(written)
  message(FATAL_ERROR "mkpictures wrote ${written}")
endif()
