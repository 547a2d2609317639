// Plays the makeup level as a player does: in from level selection, thumbnails tapped through
// their real scroll list (dragged into the window first when they are out of it), tools and
// arrows tapped where they are on screen.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/GameTestSupport.h"
#include "engine/scene/Director.h"
#include "game/makeup/MackUpView.h"

namespace gametest {

// Where each category's tool sits (design points), as a player finds it.
inline const Vec2 kToolAt[10] = {{216, 140}, {194, 179}, {566, 140}, {194, 162}, {582, 161},
                                 {193, 189}, {582, 158}, {596, 180}, {193, 149}, {582, 148}};
inline const int kPageOf[10] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 4};

inline std::string thumb(int c, int i) { return "Thumb_Btn[" + std::to_string(c) + "][" + std::to_string(i) + "]"; }
inline std::string badge(int c, int i) { return "Ads_Logo[" + std::to_string(c) + "][" + std::to_string(i) + "]"; }
inline std::string list(int c) { return "Thumb_Scroll[" + std::to_string(c) + "]"; }
inline std::string tool(int c) { return "Panal_Tool[" + std::to_string(c) + "]"; }
inline std::string page(int p) { return "Tool_Layer[" + std::to_string(p) + "]"; }
// An item's image file: its category's pattern ("MV_Lips_Use_%d.png") with the choice filled in.
inline std::string fileOf(const char* pattern, int choice) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, choice);
    return buf;
}

class MakeupTest : public GameTest {
protected:
    // Level selection, then `before` (set globals as an earlier visit left them), then card 2
    // and the fade; returns once the scene takes input (1 s after it was built), with the time
    // it was built.
    double openMakeup(engine::HarnessOptions o = {}, const std::function<void()>& before = [] {}) {
        return openLevelAfter(std::move(o), before, 2, "MackUpView");
    }

    // The scene on screen, for the few states a player sees only indirectly.
    MackUpView* view() const { return runningView<MackUpView>(); }

    // A tap on the thumbnail, first dragging its list until the thumbnail lies inside the window.
    // Returns the mark before the tap.
    TraceMark tapThumb(int c, int i) {
        for (int tries = 0; tries < 4; ++tries) {
            const Snapshot s = snap();
            const Box window = s.box(list(c)), b = s.box(thumb(c, i));
            const float inset = 5;
            if (b.y >= window.y - inset && b.y + b.h <= window.y + window.h + inset) break;
            // Drag the content towards where the thumbnail must come from.
            const float x = b.centre().x, midY = window.y + window.h / 2;
            const float dy = (b.y < window.y) ? 250.0f : -250.0f;
            h->drag({x, midY - dy / 2}, {x, midY + dy / 2}, 0.4);
            h->advance(1.5);  // the fling and the bounce settle
        }
        return tapNode(thumb(c, i));
    }
    // Where a point of the scene's own layout shows on screen (the banner squeezes the scene).
    Vec2 seen(Vec2 p) const { return view()->convertToWorldSpace(p); }
    // A tap at a point of the screen.
    TraceMark tapAt(Vec2 p) {
        const TraceMark m = mark();
        h->tap(p);
        h->stepFrames(1);
        return m;
    }
    // The next (+1) or previous (−1) arrow pressed, and the 0.8 s until input is back. Returns
    // the mark before the press.
    TraceMark pressArrow(int step) {
        const TraceMark m = mark();
        tapOn(step > 0 ? "Next_Arrow" : "Pre_Arrow");
        h->stepFrames(1);
        h->advance(0.85);
        return m;
    }
    // Sound effects since the mark, by file name.
    std::vector<std::string> effectsSince(TraceMark m) const {
        std::vector<std::string> out;
        for (const Json& e : traceSince(m, "sound"))
            if (e.value("kind", "") == "effect") out.push_back(e.value("file", ""));
        return out;
    }
    // A tap on the node's centre on screen (the banner squeezes the scene).
    TraceMark tapNode(const std::string& name) {
        const TraceMark m = mark();
        tapOn(name);
        h->stepFrames(1);
        return m;
    }
    // Pages to `p` with the arrows, then selects category `c` by its tool.
    void chooseCategory(int c) {
        int shown = view()->Layer_No;
        while (shown < kPageOf[c]) pressArrow(+1), ++shown;
        while (shown > kPageOf[c]) pressArrow(-1), --shown;
        tapNode(tool(c));
        h->advance(3.1);  // the list's scroll to its bottom
    }
};

}  // namespace gametest
