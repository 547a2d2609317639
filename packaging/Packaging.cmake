# The files of an install beside the program and its assets, the same from source and in the
# Debian package (debian/ builds the package from this install; its copyright file and changelog
# are debian/'s own):
#
#   share/applications/corvalis.desktop                 the menu entry (Exec: the program's full path)
#   share/metainfo/org.corvalis.corvalis.metainfo.xml   what software centres show (AppStream)
#   share/man/man6/corvalis.6.gz                        the manual page
#   share/doc/corvalis/LICENSE                          the licence (the package has its copyright file)

# The release's date, of the metadata and the manual page: that of the source (CORVALIS_SOURCE_EPOCH).
set(_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${CORVALIS_SOURCE_EPOCH}")  # string(TIMESTAMP) reads it
string(TIMESTAMP CORVALIS_RELEASE_DATE "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${_saved_epoch}")

set(_gen ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/corvalis.6.in ${_gen}/corvalis.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/org.corvalis.corvalis.metainfo.xml.in
               ${_gen}/org.corvalis.corvalis.metainfo.xml @ONLY)

# Manual pages are compressed with gzip -9n (no name, no time: the same bytes on every build), as
# Debian's are.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${_gen}/gz/corvalis.6.gz
                   COMMAND ${CMAKE_COMMAND} -E copy ${_gen}/corvalis.6 ${_gen}/gz/corvalis.6
                   COMMAND ${GZIP_PROGRAM} -9nf ${_gen}/gz/corvalis.6
                   DEPENDS ${_gen}/corvalis.6 VERBATIM)
add_custom_target(packaging_files ALL DEPENDS ${_gen}/gz/corvalis.6.gz)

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
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/corvalis)
