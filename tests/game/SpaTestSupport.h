// The spa as a player reaches it: title, ad-loading screen, level selection, card 1; and the
// spa's layer on screen, for the operations the tool handling calls (reset, blink, paging).
#pragma once

#include "GameTestSupport.h"
#include "engine/scene/Director.h"
#include "game/spa/SpaView.h"

namespace gametest {

class SpaTest : public GameTest {
protected:
    // Into the spa, offline unless asked (no banner squeezes it). Returns the time its set-up ran
    // (the scene entered); the spa is running and takes input when this returns.
    double openSpa(bool network = false) {
        engine::HarnessOptions o;
        o.network = network;
        startGame(o);
        enterActivity(1, "SpaView");
        double entered = -1;
        for (const Json& e : events("scene"))
            if (e["name"] == "SpaView" && e["phase"] == "enter") entered = e["t"].get<double>();
        EXPECT_GE(entered, 0) << "the spa never entered";
        // Input comes back one second after the set-up.
        h->advanceTo(std::max(h->now(), entered + 1.05));
        return entered;
    }
    // The spa's layer in the running scene.
    SpaView* spa() const {
        engine::Scene* s = engine::Director::instance().getRunningScene();
        SpaView* v = s && !s->getChildren().empty() ? dynamic_cast<SpaView*>(s->getChildren()[0].get()) : nullptr;
        EXPECT_NE(v, nullptr) << "the spa is not running";
        return v;
    }
};

inline Vec2 placeOf(const Json& node) { return {node["x"].get<float>(), node["y"].get<float>()}; }

}  // namespace gametest
