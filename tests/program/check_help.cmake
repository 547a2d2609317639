# `corvalis --help` exits 0 and gives every option exactly one line of its own ("  --name ..."), and
# those options are the ones the README's synopsis of the program lists, no more and no fewer; no
# line is wider than 79 columns, and the last says where to report problems.
cmake_minimum_required(VERSION 3.22)  # the policies of the project (IN_LIST)
include(${CMAKE_CURRENT_LIST_DIR}/help_options.cmake)

help_options(${PROGRAM} help_options)

# The synopsis: the first code block after the README's "## The program" heading.
file(READ ${README} readme)
string(FIND "${readme}" "\n## The program" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README.md has no '## The program' section")
endif()
string(SUBSTRING "${readme}" ${at} -1 section)
string(REGEX MATCH "```\n([^`]*)```" block "${section}")
string(REGEX MATCHALL "--[a-z-]+" readme_options "${CMAKE_MATCH_1}")
list(REMOVE_DUPLICATES readme_options)

expect_same_options("${help_options}" "${readme_options}" "the README's synopsis")
list(LENGTH help_options n)
if(n LESS 10)
  message(FATAL_ERROR "--help lists only ${n} options: ${help_options}")
endif()
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help)
# (a list of the lines would not do: CMake's lists keep the brackets of the synopsis together)
string(REPEAT "[^\n]" 80 eighty)  # CMake's regular expressions have no {80}
string(REGEX MATCH "[^\n]*${eighty}[^\n]*" wide "${help}")
if(wide)
  message(FATAL_ERROR "--help has a line wider than 79 columns: '${wide}'")
endif()
if(NOT help MATCHES "\nReport problems to [^\n]+@[^\n]+\\.\n$")
  message(FATAL_ERROR "--help does not end with a line saying where to report problems")
endif()
message(STATUS "--help and the README agree on ${n} options")
