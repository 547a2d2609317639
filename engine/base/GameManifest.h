// What a game declares about itself for checks that drive it blindly (the runner's monkey): the
// range each numeric global must stay in, by its name in the globals JSON of dumps, the names of
// its scenes (as the trace names them), and a guide that tells the next step of the scene on
// screen as a player would play it. The engine never includes game headers; the game hands this
// over at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

struct GlobalRange {
    std::string name;
    double min, max;
};

// One finger's gesture: put down at the first point, moved through the others (each reached at
// its time, in game seconds from the down, along a straight line from the one before), lifted at
// the last. One point is a tap. Points are design points of the screen (world space).
struct GuidePoint {
    Vec2 at;
    double t = 0;
};
using GuideGesture = std::vector<GuidePoint>;
// The next step of the scene on screen as a player would play it (the right tool dragged over
// its area, the right thumbnail tapped), or no points when the scene has nothing to play now.
// `pick` is a draw of the caller's random engine, for the choices a player makes (which level,
// which item), so that a seeded run repeats.
using PlayGuide = std::function<GuideGesture(std::uint32_t pick)>;

struct GameManifest {
    std::vector<GlobalRange> globalRanges;
    std::vector<std::string> sceneNames;  // empty: any scene is the game's
    PlayGuide guide;                      // empty: the game offers no guided play
};

}  // namespace engine
