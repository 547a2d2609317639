# The layer check itself: on a small tree with one include of each kind that runs against the
# layers, it fails and names every one by file and line, and it passes the includes that follow
# them.
#
#   cmake -DCHECK=<check_layers.cmake> -DSCRATCH=<folder> -P check_layers_catches.cmake

cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE "${SCRATCH}")

# file, then its lines; the faults' lines are at the places the expectations below name.
function(source path)
  list(JOIN ARGN "\n" text)
  file(WRITE "${SCRATCH}/${path}" "${text}\n")
endfunction()

source(engine/base/Geometry.h "#pragma once")
source(engine/platform/Ads.cpp "#include \"engine/platform/Ads.h\"" "" "#include \"engine/base/Geometry.h\"" "  #  include \"engine/scene/Director.h\"")
source(engine/platform/Ads.h "#pragma once")
source(engine/graphics/Font.cpp "#include \"engine/audio/AudioEngine.h\"")
source(engine/audio/AudioEngine.h "#pragma once")
source(engine/scene/Node.cpp "#include \"engine/scene/Touch.h\"" "#include \"engine/action/Action.h\"")
source(engine/input/PushButton.h "#include \"engine/scene/Node.h\"" "#include \"engine/action/Action.h\"" "#include \"engine/render/Renderer.h\"")
source(engine/render/Renderer.h "#include \"game/app/Globals.h\"")
source(game/app/Globals.cpp "#include \"game/bridge/BridgeClass.h\"" "#include <string>" "#include \"game/screens/Main_Screen.h\"")
source(game/spa/SpaView.cpp "#include \"game/makeup/MackUpView.h\"" "#include \"engine/runner/Session.h\"" "#include \"Local.h\"")
source(game/main.cpp "#include \"engine/runner/Runner.h\"" "#include \"game/screens/Main_Screen.h\"")
source(game/extra/Thing.cpp "#include \"game/app/Globals.h\"")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SCRATCH} -P ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(said "${out}${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with faults:\n${said}")
endif()

set(expected
    "engine/platform/Ads.cpp:4: includes engine/scene/Director.h: platform lies below scene"
    "engine/graphics/Font.cpp:1: includes engine/audio/AudioEngine.h: graphics and audio are peers"
    "engine/scene/Node.cpp:2: includes engine/action/Action.h: scene lies below action"
    "engine/input/PushButton.h:3: includes engine/render/Renderer.h: input lies below render"
    "engine/render/Renderer.h:1: includes game/app/Globals.h: the engine never includes the game"
    "game/app/Globals.cpp:3: includes game/screens/Main_Screen.h: app lies below screens"
    "game/spa/SpaView.cpp:1: includes game/makeup/MackUpView.h: spa and makeup are peers"
    "game/spa/SpaView.cpp:2: includes engine/runner/Session.h: only game/'s own files"
    "game/spa/SpaView.cpp:3: includes Local.h: a quoted include names its file from the root"
    "game/extra/Thing.cpp:1: includes game/app/Globals.h: game/extra is in no tier")
foreach(line IN LISTS expected)
  string(FIND "${said}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the layer check did not say\n  ${line}\nIt said:\n${said}")
  endif()
endforeach()

# Nothing else: the includes that follow the layers (own folder, down, the game's root
# reaching the runner and the screens, the bridge from app) go unnamed.
string(REGEX MATCHALL "\n  [^\n]+:[0-9]+: includes" named "${said}")
list(LENGTH named count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "the layer check named ${count} includes, ${wanted} expected:\n${said}")
endif()
message(STATUS "the layer check names the ${wanted} faults of the fixture tree, and only them")
