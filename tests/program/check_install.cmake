# `cmake --install` into a scratch prefix gives a tree a player can use: the program, the whole asset
# pack under share/corvalis/assets, the desktop entry, the hicolor icons, the metadata, the manual and
# the licence (installed_tree.cmake); and the installed program,
# started from another folder with a fresh home, finds its assets, plays headless and exits 0.
cmake_minimum_required(VERSION 3.22)  # the policies of the project (IN_LIST)

include(${CMAKE_CURRENT_LIST_DIR}/installed_tree.cmake)

file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${SCRATCH}/prefix
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}): ${err}")
endif()

check_installed_tree(${SCRATCH}/prefix ${BUILD_DIR}/assets)
# A generic install carries the licence, and none of the Debian package's own files.
file(READ ${SCRATCH}/prefix/share/doc/corvalis/LICENSE licence)
if(NOT licence MATCHES "^MIT License \\(Expat\\)\n")
  message(FATAL_ERROR "share/doc/corvalis/LICENSE is not the MIT licence")
endif()
foreach(debian_only share/doc/corvalis/copyright share/doc/corvalis/changelog.Debian.gz share/lintian)
  if(EXISTS ${SCRATCH}/prefix/${debian_only})
    message(FATAL_ERROR "cmake --install ships the Debian package's own ${debian_only}")
  endif()
endforeach()
run_installed_program(${SCRATCH}/prefix/games/corvalis ${SCRATCH} "${VERSION}")
file(REMOVE_RECURSE ${SCRATCH})
