// Plays the dress-up level as a player does: in from level selection (after a makeup visit when
// the test wants one), category icons touched where they are on screen, thumbnails tapped through
// their real scroll list with the helpers the makeup tests use.
#pragma once

#include <string>

#include "tests/support/MakeupTestSupport.h"
#include "engine/scene/Director.h"
#include "game/dressup/DressUpView.h"

namespace gametest {

// Where each category's icon sits (design points), as a player finds it.
inline const Vec2 kIconAt[4] = {{90, 689}, {92, 525}, {81, 411}, {91, 225}};

class DressUpTest : public MakeupTest {
protected:
    // Level selection (reached from the title when it is not on screen), then `before` (set
    // globals as an earlier level left them), then card 3 and the fade; returns once the scene
    // takes input (1 s after it was built), with the time it was built.
    double openDressUp(engine::HarnessOptions o = {}, const std::function<void()>& before = [] {}) {
        return openLevelAfter(std::move(o), before, 3, "DressUpView");
    }
    // From level selection, or on its way there: card 3, and on until the scene takes input.
    double enterDressUp() {
        testsupport::stepUntilRunning(*h, "Level_Screen", 60 * 10);
        return openLevel(3, "DressUpView");
    }

    DressUpView* dressView() const { return runningView<DressUpView>(); }
    // Where a point of the scene's own layout shows on screen (the banner squeezes the scene).
    Vec2 seenHere(Vec2 p) const { return dressView()->convertToWorldSpace(p); }
    // Touches the icon of category `c` and waits for its list's scroll to the bottom.
    void chooseIcon(int c) {
        tapAt(seenHere(kIconAt[c]));
        h->advance(3.1);
    }
    // Item bursts on the two effect layers now on screen, as "layer@x,y".
    std::vector<std::string> burstsOn(const Snapshot& s) const {
        std::vector<std::string> out;
        for (int k = 0; k < 2; ++k)
            for (const Json& e : s.node("DV_Indication[" + std::to_string(k) + "]")["children"])
                if (e["name"] == "Tool_Particle")
                    out.push_back(std::to_string(k) + "@" + std::to_string(e["x"].get<int>()) + "," +
                                  std::to_string(e["y"].get<int>()));
        return out;
    }
};

}  // namespace gametest
