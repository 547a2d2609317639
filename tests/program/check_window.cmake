# The program in a window on a virtual display (Xvfb), as a desktop player starts it: without
# --frame the frame has the design's 3:4 shape (1440x1920) and there are no ads (--ads none);
# --frame and --ads still choose, and headless keeps 1080x1920 with the simulated ads. What a run
# used shows in the header of its recording, in the size of its shot and in its trace.
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/writable)
file(WRITE ${SCRATCH}/shot.script "0.5 shot ${SCRATCH}/shot.png\n0.6 quit\n")

# The width and height in a PNG's header.
function(png_size file out)
  file(READ ${file} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 32 8 w)
  string(SUBSTRING "${head}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out} "${w}x${h}" PARENT_SCOPE)
endfunction()

# mode: window or headless; then the program's own arguments.
function(check name mode frame header outcome)
  file(REMOVE ${SCRATCH}/shot.png ${SCRATCH}/rec.script ${SCRATCH}/trace.jsonl)
  set(command ${PROGRAM} --script ${SCRATCH}/shot.script --record ${SCRATCH}/rec.script
              --trace ${SCRATCH}/trace.jsonl --writable ${SCRATCH}/writable --sound off ${ARGN})
  if(mode STREQUAL "window")
    set(command ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" ${command})
  else()
    list(APPEND command --headless)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: exited with ${status}: ${err}")
  endif()
  if(mode STREQUAL "window" AND err MATCHES "headless")
    message(FATAL_ERROR "${name}: no window opened on the virtual display: ${err}")
  endif()
  png_size(${SCRATCH}/shot.png size)
  if(NOT size STREQUAL frame)
    message(FATAL_ERROR "${name}: the shot is ${size}, expected ${frame}")
  endif()
  file(STRINGS ${SCRATCH}/rec.script first LIMIT_COUNT 1)
  if(NOT first MATCHES "${header}")
    message(FATAL_ERROR "${name}: the recording's header is '${first}', expected it to hold '${header}'")
  endif()
  file(READ ${SCRATCH}/trace.jsonl trace)
  if(NOT trace MATCHES "\"op\":\"cache\",\"placement\":\"home\",\"outcome\":\"${outcome}\"")
    message(FATAL_ERROR "${name}: the trace has no cache of the banner with the outcome '${outcome}'")
  endif()
  message(STATUS "${name}: ${size}, ${first}")
endfunction()

check("the window" window 1440x1920 "frame=1440x1920 network=on ads=none$" "no ad network")
check("the window with --frame and --ads" window 720x1280 "frame=720x1280 network=on ads=simulated$" "requested"
      --frame 720x1280 --ads simulated)
check("headless" headless 1080x1920 "frame=1080x1920 network=on ads=simulated$" "requested")
check("headless with --ads none" headless 1080x1920 "ads=none$" "no ad network" --ads none)
