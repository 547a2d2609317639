// The game driven as a player goes, for its tests and the benchmarks of its screens: the game
// started, nodes found in a dump of what is on screen, taps on them, the screen whose scene runs,
// and the way from the title through level selection into a level.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Geometry.h"
#include "engine/base/Trace.h"
#include "tests/support/Harness.h"
#include "game/GameRegistration.h"
#include "game/app/AppShell.h"
#include "game/app/SceneFactories.h"
#include "game/screens/Level_Screen.h"

namespace testsupport {

using engine::Json;
using engine::Vec2;

// A fresh session with the game registered and started, as the program does: the desktop host
// on the class the game was built to call, dumps showing the game's globals.
inline std::unique_ptr<engine::Harness> startGame(engine::HarnessOptions options = {}, bool drawEveryFrame = false) {
    options.hostClass = AppActivityClassName;
    registerGame();
    auto h = std::make_unique<engine::Harness>(std::move(options));
    h->setRenderEveryFrame(drawEveryFrame);
    h->start(&Corvalis_NativeStart);
    return h;
}

// Level selection opens `activity`'s scene for every level in place of the game's (null: the
// game's again). The game's reset, which every session starts from, takes the stand-in away.
inline void standInActivities(scenes::ActivityFactory activity) {
    scenes::Factories all = scenes::registeredFactories();
    all.activity = activity ? activity : &createActivityScene;
    scenes::registerFactories(all);
}

// The node of that name in a dumped tree (depth first), or null.
inline const Json* findNode(const Json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (const Json& c : node["children"])
            if (const Json* hit = findNode(c, name)) return hit;
    return nullptr;
}

// A node's box on screen, in design points.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    Vec2 centre() const { return {x + w / 2, y + h / 2}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

inline Box boxOf(const Json& node) {
    const Json& b = node.at("box");
    return {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
}

// The box of the node of that name on screen now, if there is one.
inline std::optional<Box> boxOnScreen(engine::Harness& h, const std::string& name) {
    const Json d = h.dump();
    const Json* n = findNode(d.at("scene"), name);
    if (!n || !n->contains("box")) return std::nullopt;
    return boxOf(*n);
}

// A tap on the centre of the node of that name; false when it is not on screen.
inline bool tapOn(engine::Harness& h, const std::string& name) {
    const std::optional<Box> b = boxOnScreen(h, name);
    if (!b) return false;
    h.tap(b->centre());
    return true;
}

// The screen whose scene last became the running one.
inline std::string screenRunning(const engine::Harness& h) {
    std::string last;
    for (const Json& e : h.events("scene"))
        if (e.value("phase", "") == "running") last = e.value("name", "");
    return last;
}

// Frame steps (each one `step`, by default a plain one) until the scene of that name runs, at
// most `maxFrames`; false when it never does.
inline bool stepUntilRunning(engine::Harness& h, const std::string& scene, int maxFrames,
                             const std::function<void()>& step = {}) {
    for (int i = 0; i < maxFrames && screenRunning(h) != scene; ++i) {
        if (step) step();
        else h.stepFrames(1);
    }
    return screenRunning(h) == scene;
}

// From the title: Play once the title takes input, the loading screen and the fades, until level
// selection runs (within 10 s); false when it never does.
inline bool toLevelSelection(engine::Harness& h, const std::function<void()>& step = {}) {
    h.advanceTo(1.5);
    if (!tapOn(h, "Play_Btn")) return false;
    return stepUntilRunning(h, "Level_Screen", 60 * 10, step);
}

// From level selection, the way a player opens a level: input back, the arrows page to the card
// of `level`, a tap on it once it is at rest, then the pulse and the fade until the level's scene
// (`sceneName`, the activity's class) runs, within `maxFrames`. False when any of it fails.
inline bool toLevel(engine::Harness& h, int level, const std::string& sceneName, int maxFrames = 60 * 5,
                    const std::function<void()>& step = {}) {
    h.advance(0.1);  // input on, the arrows in place
    auto shown = [&h] { return h.dump().at("globals").value("isWhichLevel", 0); };
    for (int turns = 0; turns < 3 && shown() != level; ++turns) {
        tapOn(h, shown() < level ? "Next_Btn" : "Pre_Btn");
        h.advance(0.6);  // past the arrow's pulse and the cards' slide
    }
    if (shown() != level) return false;
    if (!tapOn(h, "Level_Card[" + std::to_string(level) + "]")) return false;
    return stepUntilRunning(h, sceneName, maxFrames, step);
}

}  // namespace testsupport
