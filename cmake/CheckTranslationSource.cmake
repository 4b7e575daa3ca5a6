# SPDX-License-Identifier: MIT
# Checks that a committed translation source is up to date with the code: runs lupdate, with the
# options and sources the <program>_lupdate target uses, on a copy of it and compares the two.
#
#   cmake -DLUPDATE=<lupdate> -DTS_FILE=<committed .ts> -DSOURCE_LIST=<file of sources, one a line>
#         -DOPTIONS=<lupdate options> -DWORK_DIR=<scratch folder> -DUPDATE_TARGET=<target name>
#         -P CheckTranslationSource.cmake

foreach(variable LUPDATE TS_FILE SOURCE_LIST OPTIONS WORK_DIR UPDATE_TARGET)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "CheckTranslationSource.cmake: ${variable} is not set")
  endif()
endforeach()

cmake_path(GET TS_FILE FILENAME name)
set(copy ${WORK_DIR}/${name})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY_FILE ${TS_FILE} ${copy})

execute_process(COMMAND ${LUPDATE} ${OPTIONS} @${SOURCE_LIST} -ts ${copy}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${result}):\n${output}")
endif()
if(output)
  # lupdate warns of a text it cannot take, such as tr() where it finds no context.
  message(FATAL_ERROR "lupdate warned:\n${output}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${TS_FILE} ${copy} RESULT_VARIABLE differs)
if(differs)
  execute_process(COMMAND diff -u ${TS_FILE} ${copy} OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "${TS_FILE} is not up to date with the code. Build the target "
                      "${UPDATE_TARGET} and commit the result.\n${difference}")
endif()
message(STATUS "${name} is up to date with the code")
