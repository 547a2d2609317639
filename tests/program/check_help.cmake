# `corvalis --help` exits 0 and gives every option exactly one line of its own ("  --name ..."), and
# those options are the ones the README's synopsis of the program lists, no more and no fewer.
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
message(STATUS "--help and the README agree on ${n} options")
