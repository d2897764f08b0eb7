# Installation and packages.
#
# `cmake --install BUILD --prefix P` gives
#   P/bin/minihost
#   P/lib/libSabrevane.so, P/lib/libSabrevaneCmd.so   the add-ons
#   P/lib/libsabrehost.so                             the stand-in host's host library
#   P/share/doc/sabrevane/                            README, architecture, licence, the
#                                                     manual (docs/), the measurements (bench/),
#                                                     the page's screenshot (web/)
# minihost finds the host library through a run path relative to itself ($ORIGIN/../lib) and
# the add-ons in the same folder, so the installation runs from wherever it is moved. `cpack`
# in the build folder makes a .tar.gz of that tree and a .deb that installs it under /usr.

set(SABRE_INSTALL_BINDIR bin)
set(SABRE_INSTALL_LIBDIR lib)
set(SABRE_INSTALL_DOCDIR share/doc/sabrevane)

set_target_properties(minihost PROPERTIES INSTALL_RPATH "$ORIGIN/../${SABRE_INSTALL_LIBDIR}")
install(TARGETS minihost RUNTIME DESTINATION ${SABRE_INSTALL_BINDIR})
install(TARGETS sabrehost Sabrevane SabrevaneCmd
  LIBRARY DESTINATION ${SABRE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${SABRE_INSTALL_BINDIR})
# The manual and the measurements keep their places beside the README, so that its links work.
install(FILES README.md ARCHITECTURE.md LICENSE DESTINATION ${SABRE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${SABRE_INSTALL_DOCDIR}/docs)
install(FILES bench/PERFORMANCE.md DESTINATION ${SABRE_INSTALL_DOCDIR}/bench)
install(FILES web/dialog.png DESTINATION ${SABRE_INSTALL_DOCDIR}/web)

set(CPACK_PACKAGE_NAME sabrevane)
set(CPACK_PACKAGE_VENDOR "${SABRE_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${SABRE_AUTHOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Geomechanical add-ons for a 3D post-processor, with the minihost batch host")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Dependencies from the shared libraries the programs and libraries need, and the font the
# pictures' labels are drawn in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
include(CPack)
