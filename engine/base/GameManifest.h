// What a game declares about itself for checks that drive it blindly (the runner's monkey): the
// range each numeric global must stay in, by its name in the globals JSON of dumps, and the names
// of its scenes (as the trace names them). The engine never includes game headers; the game hands
// this over at start-up.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct GlobalRange {
    std::string name;
    double min, max;
};

struct GameManifest {
    std::vector<GlobalRange> globalRanges;
    std::vector<std::string> sceneNames;  // empty: any scene is the game's
};

}  // namespace engine
