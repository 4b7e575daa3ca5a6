# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build tree makes tintwise_<version>_<arch>.deb with
# everything `cmake --install` puts in place, installed under /usr.
set(CPACK_PACKAGE_NAME tintwise)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tintwise and cindral developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find and mark the colourless pixels of a photograph")
# Lines of the long description stay within 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
  "Tintwise marks the black, white, neutral gray and low-saturation pixels of a
JPG photograph, so that one sees at a glance where such areas lie, and shows
the colour of the pixel under the pointer.
cindral (and its debug build cindral_dbg, which also probes the canvas pixel
under the pointer) opens a BMP or JPG picture and marks its pixels of equal
red, green and blue from a worker thread.
tintwise-report applies Tintwise's searches to folders of JPG and BMP pictures
without a window and prints a row per picture (CSV, JSON or a table), with
marked pictures and masks as PNG on request.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
# The programs are shipped stripped. Their debug information stays in the build folder's
# programs, which carry the same build IDs, for a debugger to load.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${COLOURLESS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link are found by dpkg-shlibdeps; Qt's SVG plugins, which draw the
# window icons, are loaded at run time and so are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")

include(CPack)
