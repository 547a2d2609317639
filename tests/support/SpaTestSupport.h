// The spa as a player reaches it: title, ad-loading screen, level selection, card 1; and the
// spa's layer on screen, for the operations the tool handling calls (reset, blink, paging).
#pragma once

#include "tests/support/GameTestSupport.h"
#include "engine/scene/Director.h"
#include "game/app/Sounds.h"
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
        return openLevel(1, "SpaView");
    }
    // The spa's layer in the running scene.
    SpaView* spa() const {
        SpaView* v = runningView<SpaView>();
        EXPECT_NE(v, nullptr) << "the spa is not running";
        return v;
    }
};

inline Vec2 placeOf(const Json& node) { return {node["x"].get<float>(), node["y"].get<float>()}; }

}  // namespace gametest

namespace gametest {

// Plays the spa with one finger at a time, the way a player's hand goes: the finger put down on
// an icon, moved so that the tool's working point (the probe Tool_Tip) passes over points of the
// face, lifted. Points are design points, as the harness takes them.
class SpaPlayTest : public SpaTest {
protected:
    SpaView* v = nullptr;
    Vec2 finger;
    int fingerId = 0;

    void SetUp() override {
        openSpa();
        v = spa();
        ASSERT_NE(v, nullptr);
    }
    // The design point of a node's position in the spa's layer (no banner: the layer is unscaled).
    Vec2 at(const engine::Node* n) const { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    // The finger down on the node of that name, one frame.
    void press(const std::string& name) { press(centre(name)); }
    void press(Vec2 p) {
        finger = p;
        h->down(p, fingerId);
        h->stepFrames(1);
    }
    void moveFinger(Vec2 p) {
        finger = p;
        h->move(p, fingerId);
        h->stepFrames(1);
    }
    void lift() {
        h->up(finger, fingerId);
        h->stepFrames(1);
    }
    // Where the probe lies from the finger for the tool in hand, from a small first move (the
    // drag's offsets hold from the first move on).
    Vec2 probeFromFinger() {
        moveFinger(finger + Vec2{0, 2});
        return at(v->Tool_Tip) - finger;
    }
    // Moves the finger so that the probe passes over each point in turn.
    void probeOver(const std::vector<Vec2>& points) {
        const Vec2 d = probeFromFinger();
        for (Vec2 p : points) moveFinger(p - d);
    }
    // The finger moved so that the in-hand sprite of `inHand` lands on `p`.
    void carryTo(const engine::Node* inHand, Vec2 p) {
        moveFinger(finger + Vec2{0, 2});
        const Vec2 d = at(inHand) - finger;
        moveFinger(p - d);
    }
    std::vector<Vec2> coveragePoints() const {
        std::vector<Vec2> out;
        for (int i = 0; i < 70; ++i) out.push_back(at(v->Hidden_Dot[i]));
        return out;
    }
    // Praise voices started since `from`.
    int praises(double from) const {
        int n = 0;
        for (const std::string& f : effects(from))
            for (const char* p : sounds::kPraiseSounds) n += f == p;
        return n;
    }
    // Item bursts on SV_Indication since `from`: each plays its sound 0.1 s after it is asked for.
    int bursts(double from) const { return count(effects(from), "tool_particle.mp3"); }
    // Turns the pages forward to `page`, waiting out each slide and its input lock.
    void goToPage(int page) {
        while (v->Layer_No < page) {
            tapOn("Next_Arrow");
            h->advance(0.9);
        }
        while (v->Layer_No > page) {
            tapOn("Pre_Arrow");
            h->advance(0.9);
        }
    }
    // The soap over the whole face, then lifted and the input lock waited out: the foam mask on.
    void soapTheFace() {
        press("Panel_Soap");
        probeOver(coveragePoints());
        lift();
        h->advance(0.4);
    }
};

}  // namespace gametest
