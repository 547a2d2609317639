// What a game declares about itself, handed to the engine at registration: the engine never
// includes game headers and names nothing of the game. For checks that drive it blindly (the
// runner's monkey): the range each numeric global must stay in, by its name in the globals JSON
// of dumps, the names of its scenes (as the trace names them), and a guide that tells the next
// step of the scene on screen as a player would play it. For the platform's stand-ins: the host
// activity's static methods the desktop answers, and the ad placements the ads plug-in is
// configured with. For the runner's own texts: the font.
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

// What the desktop does when the game calls a static method of its host activity: open the exit
// prompt, or share an image the game saved in the writable folder (its file name the argument).
enum class HostDuty { ExitPrompt, ShareImage };
struct HostMethodSpec {
    std::string name;
    std::string signature;  // JNI signature, e.g. "()V"
    HostDuty duty;
};

// An ad placement as the ads plug-in's configuration names it. A rewarded ad is a full-screen one
// that grants a reward (and that a desktop without an ad network grants at once).
enum class AdKind { Banner, FullScreen, Rewarded };
struct AdPlacement {
    std::string name;
    AdKind kind;
};

struct GameManifest {
    std::vector<GlobalRange> globalRanges;
    std::vector<std::string> sceneNames;  // empty: any scene is the game's
    PlayGuide guide;                      // empty: the game offers no guided play
    std::vector<HostMethodSpec> hostMethods;  // on the session's host class (--host-class)
    std::vector<AdPlacement> adPlacements;
    std::string font;  // an asset font for the runner's own scene; empty: the fallback face
};

}  // namespace engine
