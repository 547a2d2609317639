# `corvalis --version` exits 0 and prints one line: "corvalis VERSION", with "(git COMMIT)" when the
# program was built from a git checkout, COMMIT being a commit of that checkout; `-V` prints the same.

execute_process(COMMAND ${PROGRAM} --version RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "--version exited with ${status}: ${err}")
endif()
string(REPLACE "." "\\." version_re "${VERSION}")
if(NOT out MATCHES "^corvalis ${version_re}( \\(git ([0-9a-f]+)(-dirty)?\\))?\n$")
  message(FATAL_ERROR "--version printed '${out}', expected 'corvalis ${VERSION} (git COMMIT)'")
endif()
set(commit "${CMAKE_MATCH_2}")
execute_process(COMMAND ${PROGRAM} -V RESULT_VARIABLE status OUTPUT_VARIABLE short ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT short STREQUAL out)
  message(FATAL_ERROR "-V exited with ${status} and printed '${short}' ${err}, not what --version printed")
endif()

find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --is-inside-work-tree WORKING_DIRECTORY ${SOURCE_DIR}
                  RESULT_VARIABLE not_checkout OUTPUT_QUIET ERROR_QUIET)
  if(NOT not_checkout)
    if(commit STREQUAL "")
      message(FATAL_ERROR "built from a git checkout, but --version names no commit: '${out}'")
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} cat-file -e "${commit}^{commit}" WORKING_DIRECTORY ${SOURCE_DIR}
                    RESULT_VARIABLE unknown ERROR_QUIET)
    if(unknown)
      message(FATAL_ERROR "--version names ${commit}, which is no commit of ${SOURCE_DIR}")
    endif()
  endif()
endif()
message(STATUS "${out}")
