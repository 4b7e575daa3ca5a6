# SPDX-License-Identifier: MIT
# The translations of a program's texts. Each program keeps in its translations/ folder
#  - <name>.ts, the translation source: every text of the program, as lupdate finds it in the code,
#    with no translation; the starting point of a new language;
#  - <name>_<language>.ts, one file per language (none yet), made from it with lconvert.
# The target <program>_lupdate (and update_translations, for all programs) brings all of them up to
# date with the code; each language is compiled with lrelease into the program's resources, where
# the program looks for the user's language at start-up.

# lupdate's options, the same for the target and for the test that checks the translation source.
# No line numbers: an edit that only moves a text leaves the files as they are. Headers are found
# by their path from the repository root, as the compiler finds them: the target's project file
# carries the targets' include folders, and the test, which names the sources, adds the root with
# -I (lupdate takes no -I beside a project file).
set(COLOURLESS_LUPDATE_OPTIONS -source-language en -locations none -no-obsolete -silent)

# colourless_translations(<program>
#     NAME <name>                    base name of the .ts files in translations/
#     SOURCES_OF <target>...         targets whose .cpp files hold the program's texts
#     [EXTRA_SOURCES <file>...]      further files for lupdate (.ui files and the like)
#     RESOURCE_TARGETS <target>...   targets that carry the compiled languages
#     RESOURCE_PREFIX <prefix>       where the program looks for them: <prefix>/<resource name>_<language>.qm
#     [RESOURCE_NAME <name>])        base name in the resources (default: NAME)
function(colourless_translations program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;RESOURCE_PREFIX;RESOURCE_NAME"
                        "SOURCES_OF;EXTRA_SOURCES;RESOURCE_TARGETS")
  if(NOT arg_RESOURCE_NAME)
    set(arg_RESOURCE_NAME ${arg_NAME})
  endif()
  set(folder ${CMAKE_CURRENT_SOURCE_DIR}/translations)
  set(template ${folder}/${arg_NAME}.ts)
  file(GLOB languages CONFIGURE_DEPENDS ${folder}/${arg_NAME}_*.ts)

  # The program's own C++ files: generated ones (moc, resources) hold no texts of ours.
  set(sources ${arg_EXTRA_SOURCES})
  foreach(target IN LISTS arg_SOURCES_OF)
    get_target_property(directory ${target} SOURCE_DIR)
    get_target_property(files ${target} SOURCES)
    foreach(file IN LISTS files)
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${directory})
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${file} in_tree)
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${file} generated)
      if(in_tree AND NOT generated AND file MATCHES "\\.cpp$")
        list(APPEND sources ${file})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(SORT sources)

  qt_add_lupdate(${program} TS_FILES ${template} ${languages} SOURCES ${sources}
                 OPTIONS ${COLOURLESS_LUPDATE_OPTIONS})

  if(languages)
    qt_add_lrelease(${program} TS_FILES ${languages} QM_FILES_OUTPUT_VARIABLE qm_files)
    foreach(qm IN LISTS qm_files)
      cmake_path(GET qm FILENAME file_name)
      string(REGEX REPLACE "^${arg_NAME}_" "${arg_RESOURCE_NAME}_" alias ${file_name})
      set_source_files_properties(${qm} PROPERTIES QT_RESOURCE_ALIAS ${alias})
    endforeach()
    foreach(target IN LISTS arg_RESOURCE_TARGETS)
      qt_add_resources(${target} ${target}_translations PREFIX ${arg_RESOURCE_PREFIX} FILES ${qm_files})
    endforeach()
  endif()

  # The test: the committed translation source is what the lupdate target would leave, so no text
  # was added, changed or removed in the code without it.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_translation_sources.txt)
  list(JOIN sources "\n" lines)
  file(WRITE ${list_file} "${lines}\n")
  colourless_add_test(${program}_translation_source
    COMMAND ${CMAKE_COMMAND} -DLUPDATE=$<TARGET_FILE:Qt6::lupdate> -DTS_FILE=${template}
            -DSOURCE_LIST=${list_file} "-DOPTIONS=${COLOURLESS_LUPDATE_OPTIONS};-I;${PROJECT_SOURCE_DIR}"
            -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/${program}_translation_check
            -DUPDATE_TARGET=${program}_lupdate
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckTranslationSource.cmake)
endfunction()
