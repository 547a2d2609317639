# Reads every include line of engine/ and game/ under SOURCE_DIR and fails, naming file and line,
# on one that runs against the layers: an include goes to its own folder or down, never up and
# never sideways to a peer. docs/ENGINE.md and docs/GAME.md describe the same order.
#
#   cmake -DSOURCE_DIR=<root> -P check_layers.cmake
#
# engine/, bottom to top; folders on one line with "|" are peers.
set(engine_tiers "base" "platform" "graphics|audio" "scene" "action" "input" "render" "runner")
# game/, bottom to top; "." is a file right in game/ (main, the registration). The whole game
# lies above the engine, and only game/'s own files reach the runner.
set(game_tiers "bridge" "app" "pages" "overlay" "thumbs" "spa|makeup|dressup" "screens" ".")

cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: give -DSOURCE_DIR=<the project's root>")
endif()

# rank_<part>_<folder>: the tier's place from the bottom.
foreach(part engine game)
  set(rank 0)
  foreach(tier IN LISTS ${part}_tiers)
    string(REPLACE "|" ";" folders "${tier}")
    foreach(folder IN LISTS folders)
      set(rank_${part}_${folder} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
endforeach()

# The part (engine, game) and folder of a path from the root; part empty when it is neither.
function(place path part_var folder_var)
  set(part "")
  set(folder "")
  if(path MATCHES "^(engine|game)/([^/]+)/")
    set(part ${CMAKE_MATCH_1})
    set(folder ${CMAKE_MATCH_2})
  elseif(path MATCHES "^(engine|game)/[^/]+$")
    set(part ${CMAKE_MATCH_1})
    set(folder ".")
  endif()
  set(${part_var} "${part}" PARENT_SCOPE)
  set(${folder_var} "${folder}" PARENT_SCOPE)
endfunction()

# Why `from` may not include `to` (both paths from the root), or empty when it may.
function(verdict from to out_var)
  place("${from}" fpart ffolder)
  place("${to}" tpart tfolder)
  set(why "")
  if(NOT tpart)
    set(why "a quoted include names its file from the root (engine/... or game/...)")
  elseif(fpart STREQUAL "engine" AND tpart STREQUAL "game")
    set(why "the engine never includes the game")
  elseif(fpart STREQUAL "game" AND tpart STREQUAL "engine")
    if(tfolder STREQUAL "runner" AND NOT ffolder STREQUAL ".")
      set(why "only game/'s own files (main, the registration) reach engine/runner")
    endif()
  elseif(NOT ffolder STREQUAL tfolder)
    set(frank "${rank_${fpart}_${ffolder}}")
    set(trank "${rank_${tpart}_${tfolder}}")
    if(frank STREQUAL "")
      set(why "${fpart}/${ffolder} is in no tier of the layer order")
    elseif(trank STREQUAL "")
      set(why "${tpart}/${tfolder} is in no tier of the layer order")
    elseif(trank GREATER frank)
      set(why "${ffolder} lies below ${tfolder} in ${fpart}/'s order")
    elseif(trank EQUAL frank)
      set(why "${ffolder} and ${tfolder} are peers in ${fpart}/'s order and do not include each other")
    endif()
  endif()
  set(${out_var} "${why}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/engine/*.h" "${SOURCE_DIR}/engine/*.cpp" "${SOURCE_DIR}/engine/*.in"
     "${SOURCE_DIR}/game/*.h" "${SOURCE_DIR}/game/*.cpp")
list(SORT sources)
if(NOT sources)
  message(FATAL_ERROR "check_layers: no sources under ${SOURCE_DIR}/engine or ${SOURCE_DIR}/game")
endif()

set(faults "")
set(includes 0)
foreach(source IN LISTS sources)
  file(READ "${SOURCE_DIR}/${source}" text)
  # One list element a line: what would split or join elements goes first (only include lines
  # are read, and they hold none of it).
  string(REGEX REPLACE "[][;\\\\]" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      math(EXPR includes "${includes} + 1")
      verdict("${source}" "${CMAKE_MATCH_1}" why)
      if(why)
        string(APPEND faults "\n  ${source}:${number}: includes ${CMAKE_MATCH_1}: ${why}")
      endif()
    endif()
  endforeach()
endforeach()

list(LENGTH sources files)
if(faults)
  message(FATAL_ERROR "check_layers: includes that run against the layers:${faults}")
endif()
message(STATUS "check_layers: ${includes} includes in ${files} files follow the layers")
