# SPDX-License-Identifier: MIT
# COLOURLESS_RELEASE_DATE (YYYY-MM-DD), the date the metainfo and the package's changelog give the
# project's version: the date in the version's heading of CHANGELOG.md once it is released
# (## 1.2 (2027-01-31)). An unreleased version is dated by SOURCE_DATE_EPOCH when the builder sets
# it, else by the last commit, so that the same tree always gives the same date; only a tree
# outside git with no SOURCE_DATE_EPOCH takes the day of the build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md version_heading
     REGEX "^## ${PROJECT_VERSION} \\(" LIMIT_COUNT 1)
if(version_heading MATCHES "\\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)")
  set(COLOURLESS_RELEASE_DATE ${CMAKE_MATCH_1})
elseif(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP COLOURLESS_RELEASE_DATE "%Y-%m-%d" UTC) # string(TIMESTAMP) honours it
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%cs
                    OUTPUT_VARIABLE COLOURLESS_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
  if(NOT COLOURLESS_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    string(TIMESTAMP COLOURLESS_RELEASE_DATE "%Y-%m-%d" UTC)
  endif()
endif()
# The same date as seconds since 1970 (its midnight, UTC), for tools that take SOURCE_DATE_EPOCH.
execute_process(COMMAND date -u -d "${COLOURLESS_RELEASE_DATE} 00:00:00 UTC" +%s
                OUTPUT_VARIABLE COLOURLESS_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
