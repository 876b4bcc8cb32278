# SPDX-License-Identifier: MIT
# `cpack` (or the `package` target) builds a Debian package from the install rules, and the
# `uninstall` target removes what `cmake --install` last installed from this build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessavine)
set(CPACK_PACKAGE_VENDOR "Tessavine maintainers")
set(CPACK_PACKAGE_CONTACT "Tessavine maintainers <${TESSAVINE_CONTACT_EMAIL}>")
# A package's synopsis is a phrase that follows the package's name, without an article.
string(REGEX REPLACE "^(A|An|The) " "" synopsis "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${synopsis}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TESSAVINE_HOMEPAGE_URL}")
set(CPACK_PACKAGE_DESCRIPTION "Tessavine shows a flat, hand-drawn toolbar strip along the top of an
otherwise empty multi-document window, with highlight frames, a popup menu, a
customize dialog and a palette of 64 colour swatches. Its positions, colours
and font are kept between runs.")
# dpkg-shlibdeps (dpkg-dev) finds the libraries; the X11 platform plugin comes with libqt6gui6,
# the Wayland one does not.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# A Debian package carries its copyright and changelog, the ones debian/ has (the changelog
# compressed without a name or time, so two builds compress it alike). They go into the package
# alone: `cmake --install` leaves them to whoever packages the install.
set(package_docs ${CMAKE_BINARY_DIR}/package-docs)
file(MAKE_DIRECTORY ${package_docs})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)
execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/debian/changelog
  OUTPUT_FILE ${package_docs}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${package_docs}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessavine COMPONENT package_docs EXCLUDE_FROM_ALL)
set(CPACK_COMPONENTS_ALL Unspecified package_docs)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/build-[^/]*/")

# cpack stamps the archives' members with SOURCE_DATE_EPOCH when it is set; the build's own time
# stamp stands in when the packager set none.
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_options.cmake.in ${CMAKE_BINARY_DIR}/cpack_options.cmake
  @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_options.cmake)

include(CPack)

configure_file(${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake.in ${CMAKE_BINARY_DIR}/uninstall.cmake @ONLY)
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${CMAKE_BINARY_DIR}/uninstall.cmake
  COMMENT "Removing the files listed in install_manifest.txt")
