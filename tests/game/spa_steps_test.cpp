// The free steps of pages 2 to 4 played with a finger: cucumber slices on the eyes, pimples
// popped and wiped, stray hairs plucked, eye masks and the nose strip, steamer and spray; and a
// page change undoing what is unfinished.
#include <optional>

#include "tests/support/SpaTestSupport.h"
#include "engine/scene/ParticleEmitter.h"

using namespace gametest;

namespace {
const Vec2 kFar{100000000.0f, 100000000.0f};
// The hint arrow jumps in place, 5 points high, and carries its jump along when it is put
// elsewhere: where it is put, give or take that.
bool hintAt(const engine::Sprite* hint, Vec2 p) {
    const Vec2 h = hint->getParent()->convertToWorldSpace(hint->getPosition());
    return h.x == p.x && std::abs(h.y - p.y) <= 5.01f;
}
bool hintGone(const engine::Sprite* hint) { return hint->getPosition().x >= kFar.x; }
}

class SpaStepsTest : public SpaPlayTest {
protected:
    std::vector<Vec2> pimplePoints(int from, int to) const {
        std::vector<Vec2> out;
        for (int i = from; i < to; ++i) out.push_back(at(v->Pimple[i]));
        return out;
    }
    // A slice carried from its plate onto a point and the finger lifted.
    void placeSlice(const std::string& icon, const engine::Sprite* slice, Vec2 p) {
        press(icon);
        carryTo(slice, p);
        lift();
        h->advance(0.3);
    }
    int stops(double from, unsigned id) const {
        int n = 0;
        for (const Json& e : events("stop", from)) n += e["id"] == id;
        return n;
    }
    unsigned lastLoopId(double from, const std::string& file) const {
        unsigned id = 0;
        for (const Json& e : events("sound", from))
            if (e["file"] == file && e["loop"].get<bool>()) id = e["id"].get<unsigned>();
        return id;
    }
};

TEST_F(SpaStepsTest, CucumberSlicesSnapOnlyOntoAFreeEyeAndFinishThreeSecondsLater) {
    goToPage(2);
    const Vec2 left = v->Kakumber_Pos[0], right = v->Kakumber_Pos[1];
    press("Panel_Kakumber1");
    ASSERT_EQ(v->Tool_No, 7);
    EXPECT_EQ(v->Use_Kakumber1->getOpacity(), 255);
    EXPECT_EQ(v->Use_Kakumber1->getLocalZOrder(), 10);
    EXPECT_EQ(v->Panel_Kakumber1->getOpacity(), 0);
    carryTo(v->Use_Kakumber1, left + Vec2{6, -4});
    EXPECT_FALSE(v->isToolPicked) << "the slice stays on the eye";
    EXPECT_EQ(at(v->Use_Kakumber1), left);
    EXPECT_EQ(v->Use_Kakumber1->getLocalZOrder(), 9);
    EXPECT_EQ(v->Kakumber_Pos[0], kFar) << "the left place is taken";
    EXPECT_EQ(v->Kakumber_Count, 1);
    lift();
    h->advance(0.3);
    EXPECT_EQ(at(v->Use_Kakumber1), left) << "lifting the finger leaves it there";
    EXPECT_TRUE(v->Eye_Close->isVisible());

    // The second slice over the taken eye does not snap; over the free one it does.
    const double t0 = h->now();
    press("Panel_Kakumber2");
    carryTo(v->Use_Kakumber2, left + Vec2{4, 4});
    EXPECT_TRUE(v->isToolPicked);
    EXPECT_EQ(v->Kakumber_Count, 1);
    carryTo(v->Use_Kakumber2, right);
    EXPECT_FALSE(v->isToolPicked);
    EXPECT_EQ(at(v->Use_Kakumber2), right);
    EXPECT_EQ(v->Kakumber_Count, 2);
    lift();
    h->advance(2.5);
    EXPECT_EQ(praises(t0), 0);
    h->advance(0.6);
    EXPECT_EQ(praises(t0), 1) << "3.0 s after the second slice";
    EXPECT_EQ(v->Kakumber_Count, 0);
    EXPECT_EQ(v->Kakumber_Pos[0], left);
    EXPECT_EQ(v->Kakumber_Pos[1], right);
    h->advance(0.4);
    EXPECT_EQ(v->Use_Kakumber1->getOpacity(), 0);
    EXPECT_EQ(v->Panel_Kakumber1->getOpacity(), 255);
    EXPECT_EQ(v->Panel_Kakumber2->getOpacity(), 255);
    EXPECT_EQ(v->Eye_Close->getNumberOfRunningActions(), 1) << "the bride blinks again";
}

// A slice taken off within the 3.0 s cancels the step; the last one off opens the eyes.
TEST_F(SpaStepsTest, TakingASliceOffCancelsTheCucumberStep) {
    goToPage(2);
    const Vec2 left = v->Kakumber_Pos[0], right = v->Kakumber_Pos[1];
    placeSlice("Panel_Kakumber1", v->Use_Kakumber1, left);
    placeSlice("Panel_Kakumber2", v->Use_Kakumber2, right);
    ASSERT_EQ(v->Kakumber_Count, 2);
    const double t0 = h->now();
    h->tap(right);
    h->stepFrames(1);
    EXPECT_EQ(v->Kakumber_Count, 1);
    EXPECT_EQ(v->Kakumber_Pos[1], right) << "exactly the right place is free again";
    EXPECT_EQ(v->Kakumber_Pos[0], kFar);
    EXPECT_FALSE(v->isToolPicked);
    EXPECT_EQ(count(effects(t0), "tap button.mp3"), 1);
    h->advance(3.5);
    EXPECT_EQ(praises(t0), 0) << "the pending step was cancelled";
    EXPECT_EQ(v->Panel_Kakumber2->getOpacity(), 255);
    EXPECT_TRUE(v->Eye_Close->isVisible()) << "one slice still lies on an eye";
    EXPECT_EQ(v->Eye_Close->getNumberOfRunningActions(), 0);
    h->tap(left);
    h->stepFrames(1);
    EXPECT_EQ(v->Kakumber_Count, 0);
    EXPECT_EQ(v->Eye_Close->getNumberOfRunningActions(), 1) << "the last slice off: the blink resumes";
}

// A slice resting unseen at the plate (after it was put back) is not on an eye: touching it
// there takes nothing off, frees no place and keeps the count.
TEST_F(SpaStepsTest, ASliceNotOnAnEyeCannotBeTakenOff) {
    goToPage(2);
    const Vec2 left = v->Kakumber_Pos[0], right = v->Kakumber_Pos[1];
    placeSlice("Panel_Kakumber1", v->Use_Kakumber1, left);
    // The second slice picked and put back at once: it rests at its plate, invisible.
    press("Panel_Kakumber2");
    lift();
    h->advance(0.5);
    const Box slice = box("Use_Kakumber2");
    const Vec2 beside{slice.x + slice.w - 3, slice.y + slice.h / 2};
    for (const char* icon : {"Panel_Kakumber1", "Panel_Kakumber2", "Panel_PimpleRemover", "Panel_Stick"})
        ASSERT_FALSE(box(icon).contains(beside)) << icon;
    const double t0 = h->now();
    h->tap(beside);
    h->stepFrames(1);
    EXPECT_EQ(v->Kakumber_Count, 1);
    EXPECT_EQ(v->Kakumber_Pos[0], kFar) << "the left eye still holds its slice";
    EXPECT_EQ(v->Kakumber_Pos[1], right);
    EXPECT_EQ(count(effects(t0), "tap button.mp3"), 0);
    // The step still completes.
    placeSlice("Panel_Kakumber2", v->Use_Kakumber2, right);
    EXPECT_EQ(v->Kakumber_Count, 2);
    h->advance(3.1);
    EXPECT_EQ(praises(t0), 1);
}

TEST_F(SpaStepsTest, PimplesArePoppedThenWipedWithPraiseAtTheSixthAndTheTwelfth) {
    goToPage(2);
    // The stick before the remover does nothing.
    press("Panel_Stick");
    ASSERT_EQ(v->Tool_No, 10);
    EXPECT_TRUE(hintGone(v->Hint_Arrow)) << "no hint for the stick before the pops";
    probeOver(pimplePoints(0, 6));
    EXPECT_EQ(v->Pimple_Count, 0);
    for (const engine::Sprite* p : v->Pimple) EXPECT_EQ(p->getOpacity(), 255);
    lift();
    h->advance(0.4);

    const double t0 = h->now();
    press("Panel_PimpleRemover");
    ASSERT_EQ(v->Tool_No, 9);
    EXPECT_TRUE(hintAt(v->Hint_Arrow, at(v->Pimple[0])));
    probeOver(pimplePoints(0, 5));
    EXPECT_EQ(v->Pimple_Count, 5);
    EXPECT_TRUE(hintGone(v->Hint_Arrow));
    EXPECT_EQ(v->Pimple[0]->imageName(), "Character_pimpalBlast.png");
    EXPECT_EQ(v->Pimple[0]->getOpacity(), 250);
    EXPECT_EQ(count(effects(t0), "pimple remove.mp3"), 5);
    EXPECT_EQ(praises(t0), 0);
    probeOver(pimplePoints(5, 6));
    probeOver(pimplePoints(0, 6));  // popped pimples do not pop again
    EXPECT_EQ(v->Pimple_Count, 6);
    h->advance(0.2);
    EXPECT_EQ(praises(t0), 1);
    EXPECT_EQ(bursts(t0), 1);
    EXPECT_TRUE(v->isToolPicked) << "the remover stays in hand";
    lift();
    h->advance(0.4);

    const double t1 = h->now();
    press("Panel_Stick");
    EXPECT_TRUE(hintAt(v->Hint_Arrow, at(v->Pimple[0])));
    probeOver(pimplePoints(0, 5));
    EXPECT_EQ(v->Pimple_Count, 11);
    EXPECT_EQ(praises(t1), 0);
    probeOver(pimplePoints(5, 6));
    EXPECT_EQ(v->Pimple_Count, 12);
    for (const engine::Sprite* p : v->Pimple) EXPECT_EQ(p->getOpacity(), 0);
    h->advance(0.2);
    EXPECT_EQ(praises(t1), 1);
    EXPECT_EQ(bursts(t1), 1);
    lift();
}

// Wiping some before popping them all: only the pop that leaves none unpopped is praised, and the
// twelfth action still is.
TEST_F(SpaStepsTest, AllPimplesPoppedIsPraisedOnceWhateverTheOrder) {
    goToPage(2);
    auto use = [&](const std::string& icon, int from, int to) {
        press(icon);
        probeOver(pimplePoints(from, to));
        lift();
        h->advance(0.4);
    };
    const double t0 = h->now();
    use("Panel_PimpleRemover", 0, 3);
    use("Panel_Stick", 0, 3);
    EXPECT_EQ(v->Pimple_Count, 6);
    EXPECT_EQ(praises(t0), 0);
    use("Panel_PimpleRemover", 3, 5);
    EXPECT_EQ(praises(t0), 0) << "pimples are left unpopped";
    use("Panel_PimpleRemover", 5, 6);
    EXPECT_EQ(praises(t0), 1);
    EXPECT_EQ(bursts(t0), 1);
    use("Panel_Stick", 3, 6);
    EXPECT_EQ(v->Pimple_Count, 12);
    EXPECT_EQ(praises(t0), 2);
    EXPECT_EQ(bursts(t0), 2);
}

TEST_F(SpaStepsTest, TheClipperPlucksSeveralHairsAtOnceThenStaysShutATenthOfASecond) {
    goToPage(3);
    press("Panel_Clipper");
    ASSERT_EQ(v->Tool_No, 13);
    EXPECT_EQ(v->Use_Clipper->imageName(), "Use_EyeClipper2_1.png");
    const Vec2 d = probeFromFinger();
    // Between two neighbouring hairs of the left brow, the probe covers both.
    const Vec2 a = at(v->EyeBroL[0]), b = at(v->EyeBroL[1]);
    const double t0 = h->now();
    moveFinger((a + b) * 0.5f - d);
    const int first = v->EyeBro_Count;
    EXPECT_GE(first, 2) << "every hair under the probe in one move";
    EXPECT_EQ(v->EyeBroL[0]->getOpacity(), 250);
    EXPECT_EQ(v->EyeBroL[1]->getOpacity(), 250);
    EXPECT_EQ(count(effects(t0), "eyebrow hair pick.mp3"), first);
    EXPECT_EQ(v->Use_Clipper->imageName(), "Use_EyeClipper2_2.png") << "shut";
    // The next frame, over an unplucked hair: shut, nothing plucked.
    moveFinger(at(v->EyeBroR[1]) - d);
    EXPECT_EQ(v->EyeBro_Count, first);
    EXPECT_EQ(v->EyeBroR[1]->getOpacity(), 255);
    h->advance(0.12);
    EXPECT_EQ(v->Use_Clipper->imageName(), "Use_EyeClipper2_1.png") << "open again";
    moveFinger(finger + Vec2{0.5f, 0});
    EXPECT_EQ(v->EyeBroR[1]->getOpacity(), 250);

    // The rest, one pause after each; the twelfth is praised once.
    for (int i = 0; i < 6; ++i)
        for (const engine::Sprite* hair : {v->EyeBroL[i], v->EyeBroR[i]}) {
            if (hair->getOpacity() != 255) continue;
            moveFinger(at(hair) - d);
            h->advance(0.12);
        }
    EXPECT_EQ(v->EyeBro_Count, 12);
    EXPECT_TRUE(v->isClipperBusy) << "no more plucking this visit";
    h->advance(0.3);
    EXPECT_EQ(praises(t0), 1);
    EXPECT_EQ(bursts(t0), 1);
    // A plucked hair flies off below the window.
    h->advance(1.5);
    EXPECT_LT(v->EyeBroL[0]->getPosition().y, 0);
    lift();
    h->advance(0.1);
    EXPECT_EQ(v->Use_Clipper->imageName(), "Use_EyeClipper2_1.png");
}

// The pair of masks completes 2.0 s after mask 11 went on second, 3.0 s after mask 12 did.
// Twelve stray hairs plucked one by one: praise and burst on the twelfth, none before it. The
// finger goes where the probe covers the next hair and no other hair still there.
TEST_F(SpaStepsTest, TheEyebrowStepCompletesOnTheTwelfthHairPluckedOneAtATime) {
    goToPage(3);
    press("Panel_Clipper");
    ASSERT_EQ(v->Tool_No, 13);
    const Vec2 d = probeFromFinger();
    const engine::Rect probe = v->Tool_Tip->getBoundingBox();
    const Vec2 from = finger;
    std::vector<engine::Sprite*> left;
    for (int i = 0; i < 6; ++i) left.insert(left.end(), {v->EyeBroL[i], v->EyeBroR[i]});
    // A finger point where the probe covers `hair` alone among those left, if there is one.
    auto alone = [&](const engine::Sprite* hair) -> std::optional<Vec2> {
        for (float dy = -30; dy <= 30; dy += 1)
            for (float dx = -30; dx <= 30; dx += 1) {
                const Vec2 f = at(hair) - d + Vec2{dx, dy};
                engine::Rect box = probe;
                box.origin = box.origin + (f - from);
                int covered = 0;
                for (const engine::Sprite* other : left) covered += box.intersectsRect(other->getBoundingBox());
                if (covered == 1 && box.intersectsRect(hair->getBoundingBox())) return f;
            }
        return std::nullopt;
    };
    const double t0 = h->now();
    int plucked = 0;
    while (!left.empty()) {
        auto next = left.begin();
        std::optional<Vec2> f;
        for (; next != left.end() && !(f = alone(*next)); ++next) {}
        ASSERT_NE(next, left.end()) << "no hair of the " << left.size() << " left can be plucked alone";
        moveFinger(*f);
        ASSERT_EQ(v->EyeBro_Count, ++plucked) << "one hair at a time";
        ASSERT_EQ((*next)->getOpacity(), 250);
        left.erase(next);
        h->advance(0.12);
        if (plucked == 11) {
            EXPECT_EQ(praises(t0), 0) << "the eleventh hair";
            EXPECT_EQ(bursts(t0), 0) << "the eleventh hair";
        }
    }
    h->advance(0.3);
    EXPECT_EQ(praises(t0), 1);
    EXPECT_EQ(bursts(t0), 1);
    lift();
}

TEST_F(SpaStepsTest, EyeMasksFinishTwoOrThreeSecondsAfterTheSecond) {
    goToPage(3);
    auto place = [&](const std::string& icon, engine::Sprite* mask, Vec2 target, Vec2 hint) {
        press(icon);
        EXPECT_TRUE(hintAt(v->Hint_Arrow, hint)) << icon;
        carryTo(mask, target + Vec2{5, 5});
        EXPECT_FALSE(v->isToolPicked) << icon;
        EXPECT_EQ(at(mask), target);
        EXPECT_TRUE(hintGone(v->Hint_Arrow));
        lift();
        h->advance(0.3);
    };
    const Vec2 leftEye{323, 534}, rightEye{506, 534};
    for (bool elevenLast : {false, true}) {
        SCOPED_TRACE(elevenLast ? "mask 11 second" : "mask 12 second");
        v->Dark_CircleL->setOpacity(255);
        v->Dark_CircleR->setOpacity(255);
        if (elevenLast) {
            place("Panel_EyeMask2", v->Use_EyeMask2, rightEye, {530, 521});
        } else {
            place("Panel_EyeMask1", v->Use_EyeMask1, leftEye, {340, 523});
        }
        // One mask alone never finishes the step, however long it lies there.
        const double t1 = h->now();
        h->advance(3.5);
        EXPECT_EQ(praises(t1), 0) << "one mask alone";
        EXPECT_EQ(v->Dark_CircleL->getOpacity(), 255) << "one mask alone";
        const double t0 = h->now();
        if (elevenLast) {
            place("Panel_EyeMask1", v->Use_EyeMask1, leftEye, {340, 523});
        } else {
            place("Panel_EyeMask2", v->Use_EyeMask2, rightEye, {530, 521});
        }
        const double delay = elevenLast ? 2.0 : 3.0;
        h->advanceTo(t0 + delay - 0.1);
        EXPECT_EQ(praises(t0), 0);
        EXPECT_EQ(v->Dark_CircleL->getOpacity(), 255);
        h->advanceTo(t0 + delay + 0.2);
        EXPECT_EQ(praises(t0), 1);
        EXPECT_EQ(bursts(t0), 2) << "the second mask's snap and the step";
        EXPECT_EQ(v->Dark_CircleL->getOpacity(), 0);
        EXPECT_EQ(v->Dark_CircleR->getOpacity(), 0);
        EXPECT_EQ(v->EyeMask_Count, 0);
        h->advance(0.4);
        EXPECT_EQ(v->Panel_EyeMask1->getOpacity(), 255);
        EXPECT_EQ(v->Panel_EyeMask2->getOpacity(), 255);
    }
}

TEST_F(SpaStepsTest, AMaskSnapsOnlyOntoItsOwnEyeAndAnUnplacedOneGoesBack) {
    goToPage(3);
    press("Panel_EyeMask1");
    carryTo(v->Use_EyeMask1, {506, 534});
    EXPECT_TRUE(v->isToolPicked) << "mask 11 never lies on the right eye";
    lift();
    EXPECT_TRUE(hintGone(v->Hint_Arrow)) << "the hint goes with the lift";
    h->advance(0.4);
    EXPECT_EQ(v->Panel_EyeMask1->getOpacity(), 255);
    EXPECT_EQ(v->Use_EyeMask1->getOpacity(), 0);
    EXPECT_EQ(v->EyeMask_Count, 0);
}

TEST_F(SpaStepsTest, TheNoseStripTakesTheNoseDirtTwoSecondsAfterItLies) {
    goToPage(3);
    press("Panel_NoseMask");
    ASSERT_EQ(v->Tool_No, 14);
    EXPECT_EQ(v->Panel_NoseMask->getOpacity(), 250) << "in view, not pickable";
    EXPECT_TRUE(hintAt(v->Hint_Arrow, {418, 519}));
    const double t0 = h->now();
    carryTo(v->Use_NoseMask, {420, 530});
    EXPECT_FALSE(v->isToolPicked);
    EXPECT_EQ(at(v->Use_NoseMask), (Vec2{415, 526}));
    lift();
    h->advanceTo(t0 + 1.9);
    EXPECT_EQ(v->Dirt_Nose->getOpacity(), 255);
    h->advanceTo(t0 + 2.5);
    EXPECT_EQ(v->Dirt_Nose->getOpacity(), 0);
    EXPECT_EQ(praises(t0), 1);
    EXPECT_EQ(v->Panel_NoseMask->getOpacity(), 255);
}

// Held less than 5.0 s the steamer or the spray completes nothing; held 5.0 s it completes, its
// loop stops and the held state waits for the finger.
TEST_F(SpaStepsTest, SteamerAndSprayCompleteAfterFiveSecondsHeld) {
    goToPage(4);
    struct Case {
        const char* icon;
        const char* loop;
        engine::ParticleEmitter* SpaView::*emitter;
    };
    for (const Case& c : {Case{"Panel_Steamer", "steam machine.mp3", &SpaView::Steam_Particle},
                          Case{"Panel_Spray", "Spray.mp3", &SpaView::Spray_Particle}}) {
        SCOPED_TRACE(c.icon);
        const double t0 = h->now();
        press(c.icon);
        ASSERT_TRUE(v->isToolPicked);
        const unsigned loop = lastLoopId(t0, c.loop);
        ASSERT_NE(loop, 0u);
        EXPECT_TRUE((v->*c.emitter)->isActive());
        moveFinger(finger + Vec2{30, 300});
        h->advance(4.5);
        lift();
        EXPECT_EQ(stops(t0, loop), 1);
        EXPECT_FALSE((v->*c.emitter)->isActive());
        h->advance(1.5);
        EXPECT_EQ(praises(t0), 0) << "let go before 5.0 s";

        const double t1 = h->now();
        press(c.icon);
        const unsigned again = lastLoopId(t1, c.loop);
        moveFinger(finger + Vec2{30, 300});
        h->advanceTo(t1 + 4.9);
        EXPECT_EQ(praises(t1), 0);
        h->advanceTo(t1 + 5.3);
        EXPECT_EQ(praises(t1), 1);
        EXPECT_EQ(bursts(t1), 1);
        EXPECT_EQ(stops(t1, again), 1);
        EXPECT_EQ(v->Tool_No, 0);
        EXPECT_TRUE(v->isToolPicked);
        h->advanceTo(t1 + 7.2);  // past the 2.0 s without input
        lift();
        EXPECT_FALSE(v->isToolPicked);
        h->advance(0.3);
    }
}

// The steamer or spray goes back by itself and input is off for 2.0 s: a lift then is lost, and
// the next touch picks the other tool as any touch would.
TEST_F(SpaStepsTest, ALiftLostAfterTheSteamOrSprayLeavesTheNextTouchToPickATool) {
    goToPage(4);
    struct Case {
        const char *held, *next;
        int nextId;
        engine::Sprite* SpaView::*nextInHand;
    };
    for (const Case& c : {Case{"Panel_Steamer", "Panel_Spray", 16, &SpaView::Use_Spray},
                          Case{"Panel_Spray", "Panel_Steamer", 15, &SpaView::Use_Steamer}}) {
        SCOPED_TRACE(c.held);
        const double t0 = h->now();
        press(c.held);
        moveFinger(finger + Vec2{30, 300});
        h->advanceTo(t0 + 5.3);
        ASSERT_EQ(v->Tool_No, 0) << "the step is done";
        lift();  // input is off: lost
        EXPECT_TRUE(v->isToolPicked);
        h->advanceTo(t0 + 7.2);

        press(c.next);
        EXPECT_TRUE(v->isToolPicked);
        EXPECT_EQ(v->Tool_No, c.nextId) << "the first touch after the lost lift picks the tool";
        EXPECT_EQ((v->*c.nextInHand)->getOpacity(), 255);
        lift();
        EXPECT_FALSE(v->isToolPicked);
        h->advance(0.5);
    }
}

// A page turn undoes the unfinished steps (mask, slices, eye masks) and leaves what was removed.
TEST_F(SpaStepsTest, APageTurnUndoesUnfinishedStepsAndKeepsPimplesAndHairs) {
    goToPage(2);
    press("Panel_PimpleRemover");
    probeOver(pimplePoints(0, 2));
    lift();
    h->advance(0.4);
    placeSlice("Panel_Kakumber1", v->Use_Kakumber1, v->Kakumber_Pos[0]);
    goToPage(3);
    EXPECT_EQ(v->Kakumber_Count, 0);
    EXPECT_EQ(v->Use_Kakumber1->getPosition(), kFar);
    EXPECT_EQ(v->Panel_Kakumber1->getOpacity(), 255);
    press("Panel_Clipper");
    probeOver({at(v->EyeBroR[5])});
    lift();
    h->advance(0.4);
    press("Panel_EyeMask1");
    carryTo(v->Use_EyeMask1, {323, 534});
    lift();
    h->advance(0.4);
    ASSERT_EQ(v->EyeMask_Count, 1);
    const int plucked = v->EyeBro_Count;
    ASSERT_GE(plucked, 1);
    goToPage(2);
    EXPECT_EQ(v->EyeMask_Count, 0);
    EXPECT_EQ(v->Use_EyeMask1->getPosition(), kFar);
    EXPECT_EQ(v->Panel_EyeMask1->getOpacity(), 255);
    EXPECT_EQ(v->Pimple_Count, 2);
    EXPECT_EQ(v->Pimple[0]->getOpacity(), 250);
    EXPECT_EQ(v->Pimple[1]->getOpacity(), 250);
    EXPECT_EQ(v->EyeBroR[5]->getOpacity(), 250);
    EXPECT_EQ(v->EyeBro_Count, plucked);
    EXPECT_EQ(v->Dark_CircleL->getOpacity(), 255);
}
