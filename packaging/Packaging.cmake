# The files of an install beside the program and its assets, and the Debian package made of them
# (`cpack -G DEB` in a build tree of the package preset; scripts/check-package.sh checks it).
#
#   share/applications/corvalis.desktop                 the menu entry (Exec: the program's full path)
#   share/metainfo/org.corvalis.corvalis.metainfo.xml   what software centres show (AppStream)
#   share/man/man6/corvalis.6.gz                        the manual page
#   share/doc/corvalis/copyright                        machine-readable copyright, the font's licence
#   share/doc/corvalis/changelog.Debian.gz              the package's changelog, from the version
#   share/lintian/overrides/corvalis                    the lintian notes kept on purpose, with reasons

# The package's version: the project's (upstream's) and the Debian revision of its packaging.
set(CORVALIS_DEBIAN_REVISION 1)
set(CORVALIS_PACKAGE_VERSION ${PROJECT_VERSION}-${CORVALIS_DEBIAN_REVISION})

# The release's date is that of the commit built (or $SOURCE_DATE_EPOCH), so that the same source
# makes the same changelog and metadata; the time of configuring only outside a git checkout.
set(_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(_epoch STREQUAL "" AND GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE _epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT _epoch STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${_epoch}")  # string(TIMESTAMP) reads it
endif()
string(TIMESTAMP CORVALIS_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP CORVALIS_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${_saved_epoch}")

set(CORVALIS_MAINTAINER "Corvalis developers <dev@corvalis.invalid>")
set(_gen ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${_gen}/changelog.Debian @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/corvalis.6.in ${_gen}/corvalis.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/org.corvalis.corvalis.metainfo.xml.in
               ${_gen}/org.corvalis.corvalis.metainfo.xml @ONLY)

# Debian compresses manual pages and changelogs with gzip -9n (no name, no time: the same bytes on
# every build).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(_gzipped "")
foreach(name corvalis.6 changelog.Debian)
  add_custom_command(OUTPUT ${_gen}/gz/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${_gen}/${name} ${_gen}/gz/${name}
                     COMMAND ${GZIP_PROGRAM} -9nf ${_gen}/gz/${name}
                     DEPENDS ${_gen}/${name} VERBATIM)
  list(APPEND _gzipped ${_gen}/gz/${name}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${_gzipped})

# The menu entry starts the program by its full path (the install's own prefix, /usr for the
# package), since games/ is not on every PATH (root's, a prefix of one's own).
install(CODE "
  set(CORVALIS_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CORVALIS_INSTALL_BINDIR}/corvalis\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/corvalis.desktop.in\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/corvalis.desktop\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/corvalis.desktop\")")
install(FILES ${_gen}/org.corvalis.corvalis.metainfo.xml DESTINATION share/metainfo)
install(FILES ${_gen}/gz/corvalis.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${_gen}/gz/changelog.Debian.gz DESTINATION share/doc/corvalis)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/corvalis.lintian-overrides DESTINATION share/lintian/overrides
        RENAME corvalis)

set(CPACK_PACKAGE_NAME corvalis)
set(CPACK_PACKAGE_VENDOR "Corvalis")
set(CPACK_PACKAGE_CONTACT "${CORVALIS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual touch game: prepare a bride for her wedding")
# The extended description, in lines of at most 79 characters (cpack indents each by one space);
# "." alone is a paragraph break.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Corvalis is a casual game played with the mouse as a finger. The player"
  "prepares a bride in three levels: a spa treatment of her face, where tools"
  "dragged from a panel take away one kind of blemish each; makeup, where every"
  "category of the panel puts its look on her at once; and dress-up, with a"
  "gown, hair, shoes and bangles. Praise voices, bursts of sparkles and falling"
  "stars reward each step, and a picture of the finished bride can be saved."
  "."
  "The game also runs headless on a virtual clock, driven by a script, for"
  "testing.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CORVALIS_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime dependencies come from the program's shared libraries (dpkg-shlibdeps), so they name
# the library packages, never the -dev ones.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CORVALIS_JVM)
  # `--host jvm` runs the host jar (class files for Java 17) in a Java runtime when one is there.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "default-jre-headless (>= 2:1.17) | java17-runtime-headless")
endif()
include(CPack)
