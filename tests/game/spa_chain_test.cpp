// The chained steps of the first two tool pages, played with a finger: soap (or pink-mask
// brush) rubbed over the whole face opens the shower, the shower washing the mask off opens the
// towel, the towel wiping every drop finishes the chain. And the eraser really erasing the face
// snapshot under the stroke.
#include "tests/support/SpaTestSupport.h"
#include "engine/scene/RenderTarget.h"

using namespace gametest;

namespace {

// The snapshot's alpha at a design point (the snapshot is window-sized over the window).
int alphaAt(const SpaView* v, Vec2 p) { return v->Face_Snapshot->readPixel(int(p.x), int(p.y)).a; }

}  // namespace

TEST_F(SpaPlayTest, SoapOverAllSeventyDotsFinishesTheMaskAndOpensTheShower) {
    const double t0 = h->now();
    press("Panel_Soap");
    ASSERT_TRUE(v->isToolPicked);
    EXPECT_EQ(v->Tool_No, 1);
    EXPECT_FALSE(v->Panel_Soap->isVisible());
    EXPECT_TRUE(v->Face_Mask->isVisible());
    EXPECT_EQ(v->Face_Mask->getOpacity(), 255);
    EXPECT_EQ(v->Face_Mask->imageName(), "Char_Mask_Sop2.png");
    EXPECT_TRUE(v->Eye_Close->isVisible()) << "the bride shuts her eyes for the soap";

    // All but the dots around the last one (the probe is wider than the gaps between dots):
    // the mask is not finished until the probe has passed over every dot.
    const std::vector<Vec2> all = coveragePoints();
    const Vec2 last = all.back();
    std::vector<Vec2> most, rest;
    for (Vec2 p : all) (p.distance(last) < 80 ? rest : most).push_back(p);
    ASSERT_GT(rest.size(), 1u);
    probeOver(most);
    EXPECT_LT(v->Rub_Count, 70);
    EXPECT_GT(v->Rub_Count, 70 - int(rest.size()) - 5);
    EXPECT_EQ(v->Face_Mask->getOpacity(), 255) << "the face is not covered yet";
    EXPECT_EQ(v->Panel_Shower1->getOpacity(), 150);
    EXPECT_EQ(praises(t0), 0);
    EXPECT_GE(count(effects(t0), "Cream_mask.mp3"), 1);

    probeOver(rest);
    EXPECT_EQ(v->Rub_Count, 70);
    EXPECT_EQ(v->Face_Mask->getOpacity(), 254);
    EXPECT_FALSE(v->isToolPicked) << "the soap goes back by itself";
    EXPECT_EQ(v->Panel_Shower1->getOpacity(), 255) << "the shower is open";
    EXPECT_EQ(alphaAt(v, at(v->Face_Mask)), 0) << "the snapshot is cleared: the whole foam shows";
    h->advance(0.5);
    EXPECT_EQ(praises(t0), 1);
    EXPECT_EQ(bursts(t0), 1);
    EXPECT_TRUE(v->Panel_Soap->isVisible());
    EXPECT_EQ(v->Use_Soap->getPosition(), (Vec2{100000000.0f, 100000000.0f}));

    // Rubbing on after the step, and picking the soap again, neither finishes it twice nor
    // prepares a new mask.
    const double t1 = h->now();
    lift();
    h->advance(0.4);
    press("Panel_Soap");
    EXPECT_TRUE(v->isToolPicked);
    EXPECT_EQ(v->Face_Mask->getOpacity(), 254);
    EXPECT_EQ(v->Rub_Count, 70);
    probeOver(coveragePoints());
    lift();
    h->advance(0.5);
    EXPECT_EQ(praises(t1), 0);
    EXPECT_EQ(v->Panel_Shower1->getOpacity(), 255);
}

// The eraser takes the snapshot away along the stroke, and only there; a slow stroke (moves of
// one unit) erases nothing but its probe still rubs the dots.
TEST_F(SpaPlayTest, TheStrokeErasesTheSnapshotUnderItAndNowhereElse) {
    press("Panel_Soap");
    h->stepFrames(1);
    const Vec2 from{300, 560}, to{500, 560};
    // The stamps land 50 above the finger; the face is drawn where the stroke goes.
    const Vec2 brush{0, 50};
    ASSERT_GT(alphaAt(v, from + brush + Vec2{100, 0}), 0) << "the snapshot holds the face";
    const int elsewhere = alphaAt(v, {400, 450});
    ASSERT_GT(elsewhere, 0);
    moveFinger(from);
    for (int i = 1; i <= 10; ++i) moveFinger(from + (to - from) * (float(i) / 10));
    for (float x = 310; x < 500; x += 37) EXPECT_EQ(alphaAt(v, Vec2{x, from.y} + brush), 0) << "x " << x;
    EXPECT_EQ(alphaAt(v, {400, 450}), elsewhere) << "far from the stroke the snapshot is untouched";
    EXPECT_TRUE(v->Face_Mask->isVisible());

    // One unit at a time, down over the chin: nothing erased, the dots under the probe rubbed.
    // The check point lies beyond the reach of the stamps where the jump to the start ended.
    const int rubbed = v->Rub_Count;
    const Vec2 d = probeFromFinger();
    const Vec2 chin = at(v->Hidden_Dot[52]);  // (412, 374) in the design
    const Vec2 start = chin - d + Vec2{0, 40};
    moveFinger(start);
    const Vec2 end = start - Vec2{0, 60};
    const int before = alphaAt(v, end + brush);
    ASSERT_GT(before, 0);
    for (int i = 1; i <= 60; ++i) moveFinger(start - Vec2{0, float(i)});
    EXPECT_EQ(alphaAt(v, end + brush), before) << "moves of one unit stamp nothing";
    EXPECT_GT(v->Rub_Count, rubbed) << "but the probe still rubs the dots";
    EXPECT_EQ(v->Hidden_Dot[52]->getOpacity(), 150);
}

// A move to a point far off the screen (from a script or a recording) stamps only where the
// stamps can reach the snapshot: the face is erased up to the edge as by a move that ends there,
// and the work is that of a stroke across the screen, not of the move's whole length.
TEST_F(SpaPlayTest, AFarMoveErasesUpToTheEdgeAndStampsOnlyWhatTheSnapshotHolds) {
    press("Panel_Soap");
    h->stepFrames(1);
    const Vec2 from{384, 560};
    struct Far {
        Vec2 to;
        std::vector<Vec2> erased;  // points of the face on the way out, in reach of the stamps
    };
    const Far far[] = {{{384, 1e6f}, {{384, 660}, {384, 760}, {384, 860}}},
                       {{-1e6f, 560}, {{330, 610}, {290, 610}, {260, 610}}}};
    for (const Far& f : far) {
        moveFinger(from);
        for (Vec2 p : f.erased) ASSERT_GT(alphaAt(v, p), 0) << "the snapshot holds the face at " << p.x << "," << p.y;
        const std::uint64_t before = v->Face_Snapshot->drawCount();
        moveFinger(f.to);
        const std::uint64_t stamps = v->Face_Snapshot->drawCount() - before;
        EXPECT_GT(stamps, 300u) << "stamped from the finger's start to the edge";
        EXPECT_LT(stamps, 2000u) << "not once per unit of a move to " << f.to.x << "," << f.to.y;
        for (Vec2 p : f.erased) EXPECT_EQ(alphaAt(v, p), 0) << p.x << "," << p.y;
        // And back onto the face from far away: the same bound inbound.
        const std::uint64_t out = v->Face_Snapshot->drawCount();
        moveFinger(from + Vec2{0, -200});
        EXPECT_LT(v->Face_Snapshot->drawCount() - out, 2000u);
    }
    EXPECT_GT(alphaAt(v, {470, 470}), 0) << "off the strokes the snapshot is untouched";
    EXPECT_TRUE(v->isToolPicked);
}

TEST_F(SpaPlayTest, TheShowerFadesTheMaskTwoAFrameAndOpensTheTowel) {
    // Not open before the soap.
    press("Panel_Shower1");
    EXPECT_FALSE(v->isToolPicked);
    lift();
    soapTheFace();
    ASSERT_EQ(v->Face_Mask->getOpacity(), 254);

    const double t0 = h->now();
    press("Panel_Shower1");
    ASSERT_TRUE(v->isToolPicked);
    EXPECT_EQ(v->Tool_No, 3);
    const std::vector<Json> loops = [&] {
        std::vector<Json> out;
        for (const Json& e : events("sound", t0))
            if (e["file"] == "Shower.mp3") out.push_back(e);
        return out;
    }();
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_TRUE(loops[0]["loop"].get<bool>());
    const unsigned loopId = loops[0]["id"].get<unsigned>();
    EXPECT_EQ(v->Sound_Id, loopId);

    // Off the mask the fade waits.
    moveFinger({700, 900});
    const int still = v->Face_Mask->getOpacity();
    h->stepFrames(5);
    EXPECT_EQ(v->Face_Mask->getOpacity(), still);

    // On it, 2 a frame.
    probeOver({at(v->Face_Mask)});
    int o = v->Face_Mask->getOpacity();
    for (int f = 0; f < 5; ++f) {
        h->stepFrames(1);
        EXPECT_EQ(v->Face_Mask->getOpacity(), o - 2);
        o = v->Face_Mask->getOpacity();
    }
    // Lifted half-way: the shower goes back available and the mask stays half faded.
    lift();
    h->advance(0.4);
    EXPECT_EQ(v->Panel_Shower1->getOpacity(), 255);
    EXPECT_EQ(v->Face_Mask->getOpacity(), o);
    bool stopped = false;
    for (const Json& e : events("stop", t0)) stopped |= e["id"] == loopId;
    EXPECT_TRUE(stopped) << "the lift stops the shower's loop";

    // Picked again, it goes on from there and finishes at 10 or less.
    const double t1 = h->now();
    press("Panel_Shower1");
    probeOver({at(v->Face_Mask)});
    int lastSeen = v->Face_Mask->getOpacity();
    for (int f = 0; f < 200 && v->Face_Mask->isVisible(); ++f) {
        lastSeen = v->Face_Mask->getOpacity();
        h->stepFrames(1);
        if (v->Face_Mask->isVisible()) {
            EXPECT_EQ(v->Face_Mask->getOpacity(), lastSeen - 2);
        }
    }
    EXPECT_EQ(lastSeen, 10) << "the wash finishes on the frame that finds the mask at 10";
    EXPECT_FALSE(v->Face_Mask->isVisible());
    EXPECT_EQ(v->Face_Mask->getOpacity(), 0);
    EXPECT_EQ(v->Panel_Towel1->getOpacity(), 255) << "the towel is open";
    EXPECT_EQ(v->Panel_Shower1->getOpacity(), 150) << "the shower is used up";
    EXPECT_EQ(v->Tool_No, 0);
    EXPECT_TRUE(v->isToolPicked) << "held until the finger's lift";
    for (const engine::Sprite* drop : v->Water_Drop) EXPECT_TRUE(drop->isVisible());
    EXPECT_TRUE(v->Dirt_Face->isVisible()) << "the soap's wash leaves the face dirt";
    EXPECT_EQ(v->Dirt_Nose->getOpacity(), 255);
    h->advance(0.3);
    EXPECT_EQ(praises(t1), 1);
    EXPECT_EQ(bursts(t1), 1);
}

class SpaChainTest : public SpaPlayTest {
protected:
    // The shower of the page held on the mask until the wash finishes.
    void holdShowerOnMask(const std::string& shower) {
        press(shower);
        ASSERT_TRUE(v->isToolPicked);
        probeOver({at(v->Face_Mask)});
        for (int f = 0; f < 200 && v->Face_Mask->isVisible(); ++f) h->stepFrames(1);
        ASSERT_FALSE(v->Face_Mask->isVisible());
    }
    std::vector<Vec2> dropPoints() const {
        std::vector<Vec2> out;
        for (const engine::Sprite* d : v->Water_Drop) out.push_back(at(d));
        return out;
    }
};

// The towel over the ten drops wipes them and finishes the chain: it goes back used up.
TEST_F(SpaChainTest, TheTowelOverTheTenDropsFinishesAndLocksTheTowel) {
    soapTheFace();
    holdShowerOnMask("Panel_Shower1");
    h->advance(2.1);
    lift();
    EXPECT_FALSE(v->isToolPicked) << "a lift after input is back ends the held state at once";
    h->advance(0.3);

    const double t0 = h->now();
    press("Panel_Towel1");
    ASSERT_TRUE(v->isToolPicked);
    EXPECT_EQ(v->Tool_No, 2);
    EXPECT_EQ(v->Panel_Towel1->getOpacity(), 0);
    // The drops run down 30 points as they fall: wipe each where it is now.
    const std::vector<Vec2> drops = dropPoints();
    probeOver({drops[0], drops[1]});
    EXPECT_GE(v->Drop_Count, 2);
    EXPECT_LT(v->Drop_Count, 10);
    EXPECT_TRUE(v->isToolPicked);
    probeOver(dropPoints());
    EXPECT_EQ(v->Drop_Count, 10);
    EXPECT_FALSE(v->isToolPicked);
    for (const engine::Sprite* drop : v->Water_Drop) EXPECT_FALSE(drop->isVisible());
    EXPECT_GE(count(effects(t0), "towel RUB.mp3"), 1);
    h->advance(0.5);
    EXPECT_EQ(praises(t0), 1);
    EXPECT_EQ(bursts(t0), 1);
    EXPECT_EQ(v->Panel_Towel1->getOpacity(), 150) << "used up until the next wash";
    lift();
    h->advance(0.3);
    press("Panel_Towel1");
    EXPECT_FALSE(v->isToolPicked);
    lift();
}

// The lift during the 2.0 s without input after the wash is lost; the player's next touch
// still grabs the towel, and it wipes the face.
TEST_F(SpaChainTest, ALiftLostAfterTheWashLeavesTheNextTouchToGrabTheTowel) {
    soapTheFace();
    holdShowerOnMask("Panel_Shower1");
    h->advance(0.5);
    lift();  // input is off: lost
    EXPECT_TRUE(v->isToolPicked);
    h->advance(1.7);

    press("Panel_Towel1");
    EXPECT_TRUE(v->isToolPicked);
    EXPECT_EQ(v->Tool_No, 2) << "the first touch after the lost lift picks the towel";
    EXPECT_EQ(v->Panel_Towel1->getOpacity(), 0);
    EXPECT_EQ(v->Use_Towel->getOpacity(), 255);
    probeOver(dropPoints());
    EXPECT_EQ(v->Drop_Count, 10);
    EXPECT_FALSE(v->isToolPicked);
    lift();
    h->advance(0.5);
    EXPECT_EQ(v->Panel_Towel1->getOpacity(), 150) << "used up until the next wash";
}

// Page 1: the pink mask, its shower taking the face dirt and half the nose's, its towel.
TEST_F(SpaChainTest, ThePinkMaskChainWashesTheFaceDirtAndHalfTheNose) {
    goToPage(1);
    const double t0 = h->now();
    press("Panel_PinkMask");
    ASSERT_TRUE(v->isToolPicked);
    EXPECT_EQ(v->Tool_No, 4);
    EXPECT_EQ(v->Face_Mask->imageName(), "Char_Green_Pink2.png");
    EXPECT_EQ(v->Panel_PinkStick->getOpacity(), 0);
    EXPECT_EQ(v->Panel_PinkMask->getOpacity(), 255) << "the jar stays";
    probeOver(coveragePoints());
    EXPECT_EQ(v->Face_Mask->getOpacity(), 254);
    EXPECT_EQ(v->Panel_Shower2->getOpacity(), 255);
    EXPECT_FALSE(v->isToolPicked);
    lift();
    h->advance(0.5);
    EXPECT_EQ(v->Panel_PinkStick->getOpacity(), 255) << "the brush is back";
    EXPECT_EQ(praises(t0), 1);

    holdShowerOnMask("Panel_Shower2");
    EXPECT_EQ(v->Tool_No, 0);
    EXPECT_FALSE(v->Dirt_Face->isVisible());
    EXPECT_EQ(v->Dirt_Nose->getOpacity(), 150);
    EXPECT_EQ(v->Panel_Towel2->getOpacity(), 255);
    EXPECT_EQ(v->Panel_Shower2->getOpacity(), 150);
    h->advance(2.1);
    lift();
    h->advance(0.3);

    press("Panel_Towel2");
    EXPECT_EQ(v->Tool_No, 6);
    probeOver(dropPoints());
    EXPECT_FALSE(v->isToolPicked);
    h->advance(0.5);
    EXPECT_EQ(v->Panel_Towel2->getOpacity(), 150);
    EXPECT_EQ(praises(t0), 3);
    lift();
}

// The eraser is stamped at every whole unit of a move, from the finger's new place back towards
// its last one (that one was stamped by the move before): a move of d units stamps ceil(d) times,
// one of a unit or less not at all, so a stroke's ends are erased as firmly as its middle.
TEST_F(SpaPlayTest, AMoveStampsTheEraserOncePerUnitOfItsLength) {
    press("Panel_Soap");
    h->stepFrames(1);
    moveFinger({384, 560});
    const struct {
        float length;
        std::uint64_t stamps;
    } moves[] = {{0.5f, 0}, {1.5f, 2}, {10.5f, 11}, {40.25f, 41}, {3.75f, 4}};
    for (const auto& m : moves) {
        const std::uint64_t before = v->Face_Snapshot->drawCount();
        moveFinger(finger + Vec2{m.length * 0.6f, m.length * 0.8f});
        EXPECT_EQ(v->Face_Snapshot->drawCount() - before, m.stamps) << "a move of " << m.length;
    }
    // Several moves in one frame: the stamps of each, not only of the last.
    const std::uint64_t before = v->Face_Snapshot->drawCount();
    for (int i = 1; i <= 3; ++i) h->move(finger + Vec2{10.5f * float(i), 0}, fingerId);
    h->stepFrames(1);
    EXPECT_EQ(v->Face_Snapshot->drawCount() - before, 33u);
}
