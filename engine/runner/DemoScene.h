// A small scene of the runner's own, shown when it is given no game to start: a few sprites
// and a caption moving and a touch marker, enough to see that drawing, the clock and touches work.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Scene;
RefPtr<Scene> createDemoScene();

}  // namespace engine
