# SPDX-License-Identifier: MIT
# The one way a test is added, in every folder.
#
# colourless_add_test(<name>
#     [PROGRAM <target>]              the test program (default <name>, with tst_ in front
#                                     when it does not start so); built from SOURCES
#                                     unless a test before made it already
#     [SOURCES <file>...]             its sources (default tst_<name>.cpp)
#     [LINK <target>...]              what it links besides Qt Test and the sanitizer defaults
#     [DEFINITIONS <NAME=value>...]   its compile definitions
#     [OUTPUT_DIRECTORY <dir>]        where it is built (it starts there, beside what it reads)
#     [DEPENDS <target>...]           built before it (a program it starts)
#     [COMMAND <command> <arg>...]    what the test runs, when not the program itself (a script,
#                                     xvfb-run); a test with a COMMAND and no SOURCES builds nothing
#     [ENVIRONMENT <NAME=value>...]   a test program runs on the offscreen platform unless this
#                                     sets QT_QPA_PLATFORM
#     [LABELS <label>...]             tsan: the ThreadSanitizer build runs it too; xvfb: it needs
#                                     xvfb-run (ctest -LE xvfb leaves it out); memcheck:
#                                     scripts/memcheck.sh runs it under valgrind's memcheck
#     [TIMEOUT <seconds>]             default 300
#     [RUN_SERIAL]                    alone on the machine (a real X server, timing of a window)
#     [PASS_REGULAR_EXPRESSION <re>]) passes when its output matches, whatever its exit status
function(colourless_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "RUN_SERIAL"
    "PROGRAM;OUTPUT_DIRECTORY;TIMEOUT;PASS_REGULAR_EXPRESSION"
    "SOURCES;LINK;DEFINITIONS;DEPENDS;COMMAND;ENVIRONMENT;LABELS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "colourless_add_test(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_PROGRAM)
    set(arg_PROGRAM ${name})
    if(NOT name MATCHES "^tst_")
      set(arg_PROGRAM tst_${name})
    endif()
  endif()
  if(NOT arg_SOURCES AND NOT arg_COMMAND AND NOT TARGET ${arg_PROGRAM})
    set(arg_SOURCES tst_${name}.cpp)
  endif()

  if(arg_SOURCES)
    add_executable(${arg_PROGRAM} ${arg_SOURCES})
    target_link_libraries(${arg_PROGRAM} PRIVATE ${arg_LINK} Qt6::Test sanitizer_defaults)
    if(arg_DEFINITIONS)
      target_compile_definitions(${arg_PROGRAM} PRIVATE ${arg_DEFINITIONS})
    endif()
    if(arg_OUTPUT_DIRECTORY)
      set_target_properties(${arg_PROGRAM} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY})
    endif()
    if(arg_DEPENDS)
      add_dependencies(${arg_PROGRAM} ${arg_DEPENDS})
    endif()
  elseif(arg_LINK OR arg_DEFINITIONS OR arg_OUTPUT_DIRECTORY OR arg_DEPENDS)
    message(FATAL_ERROR "colourless_add_test(${name}): LINK, DEFINITIONS, OUTPUT_DIRECTORY and "
                        "DEPENDS need SOURCES")
  endif()

  set(environment ${arg_ENVIRONMENT})
  if(NOT arg_COMMAND)
    set(arg_COMMAND ${arg_PROGRAM})
    if(NOT environment MATCHES "QT_QPA_PLATFORM=")
      list(PREPEND environment QT_QPA_PLATFORM=offscreen)
    endif()
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})

  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  if(environment)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()
  if(arg_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}")
  endif()
  if(arg_RUN_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(arg_PASS_REGULAR_EXPRESSION)
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${arg_PASS_REGULAR_EXPRESSION}")
  endif()
endfunction()
