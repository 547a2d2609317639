// A small scene of the runner's own, shown when it is given no game to start: a few shapes it
// draws itself and a caption moving, and a touch marker, enough to see that drawing, the clock
// and touches work. It names no game's asset; the caption is in the game's font when a manifest
// names one.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Scene;
RefPtr<Scene> createDemoScene();

}  // namespace engine
