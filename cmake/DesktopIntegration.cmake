# SPDX-License-Identifier: MIT
# What puts a program into a desktop's menus: its desktop entry, its icon and its AppStream
# metainfo, installed under the names of its application ID.

set(COLOURLESS_ICON_SIZES 16 22 24 32 48 64 128 256)

# package_contents: everything the install puts in place, and nothing else (no test), for a build
# that only makes the package. The helpers below and the programs' folders add to it.
add_custom_target(package_contents)

# colourless_install_icon(<svg> <name>): installs the SVG as the scalable hicolor icon <name> and
# PNG renderings of it at the usual fixed sizes, made at build time from the same SVG.
function(colourless_install_icon svg name)
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/icons)
  set(pngs)
  foreach(size IN LISTS COLOURLESS_ICON_SIZES)
    list(APPEND pngs ${outdir}/${size}x${size}/apps/${name}.png)
  endforeach()
  add_custom_command(OUTPUT ${pngs}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:render_icon> ${svg} ${outdir} ${name} ${COLOURLESS_ICON_SIZES}
    DEPENDS render_icon ${svg}
    COMMENT "Rendering the icon ${name}"
    VERBATIM)
  add_custom_target(${name}_icons ALL DEPENDS ${pngs})
  add_dependencies(package_contents ${name}_icons)
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${name}.svg)
  foreach(size IN LISTS COLOURLESS_ICON_SIZES)
    install(FILES ${outdir}/${size}x${size}/apps/${name}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endfunction()

# colourless_install_desktop_entry(<file>): installs a desktop entry, named <application ID>.desktop.
function(colourless_install_desktop_entry file)
  install(FILES ${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endfunction()

# colourless_install_metainfo(<template>): fills in the project version and installs the AppStream
# metainfo, named <application ID>.metainfo.xml.
function(colourless_install_metainfo template)
  get_filename_component(name ${template} NAME)
  string(REGEX REPLACE "\\.in$" "" name ${name})
  configure_file(${template} ${CMAKE_CURRENT_BINARY_DIR}/${name} @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endfunction()

# colourless_install_man_page(<page>): installs a manual page of section 1, compressed without a
# time stamp as Debian keeps manual pages. A page named *.in first gets the project's version, its
# release date and the install folders filled in.
function(colourless_install_man_page page)
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE "\\.in$" "" name ${name})
  set(filled ${CMAKE_CURRENT_BINARY_DIR}/man/${name})
  if(page MATCHES "\\.in$")
    configure_file(${page} ${filled} @ONLY)
  else()
    configure_file(${page} ${filled} COPYONLY)
  endif()
  add_custom_command(OUTPUT ${filled}.gz
    COMMAND gzip -9nkf ${filled}
    DEPENDS ${filled}
    COMMENT "Compressing the manual page ${name}"
    VERBATIM)
  add_custom_target(man_page_${name} ALL DEPENDS ${filled}.gz)
  add_dependencies(package_contents man_page_${name})
  install(FILES ${filled}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
