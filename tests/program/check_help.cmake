cmake_policy(SET CMP0057 NEW)  # IN_LIST

# `corvalis --help` exits 0 and gives every option exactly one line of its own ("  --name ..."), and
# those options are the ones the README's synopsis of the program lists, no more and no fewer.

execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE status OUTPUT_VARIABLE help ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "--help exited with ${status}: ${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "--help wrote to standard error: ${err}")
endif()

string(REGEX MATCHALL "\n  --[a-z-]+" lines "\n${help}")
set(help_options "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" option)
  if(option IN_LIST help_options)
    message(FATAL_ERROR "--help describes ${option} on more than one line")
  endif()
  list(APPEND help_options ${option})
endforeach()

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

foreach(option IN LISTS readme_options)
  if(NOT option IN_LIST help_options)
    message(FATAL_ERROR "the README lists ${option}, --help has no line for it")
  endif()
endforeach()
foreach(option IN LISTS help_options)
  if(NOT option IN_LIST readme_options)
    message(FATAL_ERROR "--help has a line for ${option}, the README's synopsis does not list it")
  endif()
endforeach()
list(LENGTH help_options n)
if(n LESS 10)
  message(FATAL_ERROR "--help lists only ${n} options: ${help_options}")
endif()
message(STATUS "--help and the README agree on ${n} options")
