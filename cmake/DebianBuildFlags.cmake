# SPDX-License-Identifier: MIT
# The compiler and linker flags Debian builds its packages with, as dpkg-buildflags gives them
# with every hardening feature on (stack protector, fortified functions, full RELRO with
# immediate binding): added to the project's own flags when COLOURLESS_DEBIAN_BUILD_FLAGS is on,
# as the release preset, which makes the package, has it. The optimisation level is Debian's too:
# the build type adds only NDEBUG.
option(COLOURLESS_DEBIAN_BUILD_FLAGS "Compile and link with the flags of dpkg-buildflags" OFF)
if(NOT COLOURLESS_DEBIAN_BUILD_FLAGS)
  return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(colourless_debian_flag name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${name}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

colourless_debian_flag(CPPFLAGS debian_cppflags)
colourless_debian_flag(CFLAGS debian_cflags)
colourless_debian_flag(CXXFLAGS debian_cxxflags)
colourless_debian_flag(LDFLAGS debian_ldflags)
# The source folder's path is mapped to "." in the debug information, so the build does not
# depend on where the tree lies.
string(REGEX REPLACE "-ffile-prefix-map=[^ ]*" "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
       debian_cflags "${debian_cflags}")
string(REGEX REPLACE "-ffile-prefix-map=[^ ]*" "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
       debian_cxxflags "${debian_cxxflags}")

string(APPEND CMAKE_C_FLAGS " ${debian_cppflags} ${debian_cflags}")
string(APPEND CMAKE_CXX_FLAGS " ${debian_cppflags} ${debian_cxxflags}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${debian_ldflags}")
endforeach()
foreach(config RELEASE RELWITHDEBINFO)
  set(CMAKE_C_FLAGS_${config} "-DNDEBUG")
  set(CMAKE_CXX_FLAGS_${config} "-DNDEBUG")
endforeach()
message(STATUS "Debian build flags: ${debian_cppflags} ${debian_cxxflags} | ${debian_ldflags}")
