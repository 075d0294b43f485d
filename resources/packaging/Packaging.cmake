# What an installation carries besides the programs (src/CMakeLists.txt):
# manual pages, AppStream metadata and the package's own documents, and the
# Debian package built from it all with `cpack -G DEB` (scripts/package.sh).
#
# A further program of the package adds its manual page to taktomat_man_pages,
# and its .desktop entry and icon beside the program's in src/CMakeLists.txt.

set(TAKTOMAT_HOMEPAGE "https://taktomat.example/" CACHE STRING "The project's home page")
set(TAKTOMAT_APPSTREAM_ID "de.taktomat.taktomat")

# Manual pages go compressed, as Debian has them; -n leaves the time out, so a
# rebuild gives the same bytes.
set(taktomat_man_pages taktomat.1 taktomat-dialsim.1 taktomat-auswertix.1)
set(man_outputs)
foreach(page ${taktomat_man_pages})
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page})
  set(output ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND man_outputs ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/changelog.Debian > ${changelog}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog.Debian VERBATIM)
add_custom_target(taktomat_documents ALL DEPENDS ${man_outputs} ${changelog})
# Whatever builds the program can install it.
add_dependencies(taktomat taktomat_documents)

set(TAKTOMAT_SCREENSHOTS "${TAKTOMAT_HOMEPAGE}screenshots")
# One component per program a user starts from the menu.
foreach(component taktomat auswertix)
  if(component STREQUAL taktomat)
    set(metainfo ${CMAKE_BINARY_DIR}/${TAKTOMAT_APPSTREAM_ID}.metainfo.xml)
  else()
    set(metainfo ${CMAKE_BINARY_DIR}/${TAKTOMAT_APPSTREAM_ID}.${component}.metainfo.xml)
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${component}.metainfo.xml.in ${metainfo} @ONLY)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${changelog}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- the Debian package
# cpack rather than a debian/ folder: the install rules above are already the
# package's contents, dpkg-shlibdeps computes the dependencies from the
# binaries all the same, and the package builds from the same build folder as
# the tests, with no second build by dpkg-buildpackage.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME taktomat)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}0")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Taktomat-Team <maintainers@users.noreply.c-seed-77741ca4.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAKTOMAT_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "call charge meter for the German telephone tariffs of 1998/99")
set(CPACK_PACKAGE_DESCRIPTION "A tiny window that stays above all others, and the tooltip of its tray icon,
show the cost of a telephone call or a dial-up connection in DM, its charge
units, the online time, the countdown to the end of the unit and the letter of
the tariff period. Dial-up connections of NetworkManager are metered from login
to their end and kept in a log file. The program speaks German.")
# The libraries come from the binaries; what they load by name comes here: the
# fonts the window's layout is measured in, and Qt's German button texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "network-manager, gnome-keyring")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
