// The spa's shared operations as the tool handling calls them: the blink cycle (one cycle, however
// often it is started), the eyes kept shut, ResetAll after the state was changed, the pages'
// slides and their guards, the hint arrow and the face shown again after a snapshot.
#include "tests/support/SpaTestSupport.h"
#include "engine/action/Action.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/RenderTarget.h"
#include "game/app/DesignScale.h"

using namespace gametest;

namespace {

const Vec2 kFar{100000000.0f, 100000000.0f};
constexpr double kFrame = 1.0 / 60;

// Lengths in frames of the runs of Eye_Close shown and hidden, over `frames` frames.
struct BlinkRun {
    bool shut;
    int frames;
};
std::vector<BlinkRun> blinkRuns(engine::Harness& h, const SpaView* v, int frames) {
    std::vector<BlinkRun> runs;
    for (int f = 0; f < frames; ++f) {
        h.stepFrames(1);
        const bool shut = v->Eye_Close->isVisible();
        if (runs.empty() || runs.back().shut != shut) runs.push_back({shut, 0});
        ++runs.back().frames;
    }
    return runs;
}

}  // namespace

// From the set-up on: shut 0.5 s, open 2.0 s, again and again.
TEST_F(SpaTest, TheBrideBlinksShutHalfASecondOpenTwo) {
    openSpa();
    SpaView* v = spa();
    ASSERT_NE(v, nullptr);
    const std::vector<BlinkRun> runs = blinkRuns(*h, v, 60 * 8);
    ASSERT_GE(runs.size(), 5u);
    // The first and last runs are cut by the window of frames.
    for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i].frames, runs[i].shut ? 30 : 120) << "run " << i;
    EXPECT_EQ(v->Eye_Close->getNumberOfRunningActions(), 1);
}

// Starting the blink while it runs (as each arrow tap does while the eyes are shut) restarts the
// one cycle instead of adding one: the eyes do not stay shut, nor flicker.
TEST_F(SpaTest, ABlinkStartedAgainKeepsOneCycle) {
    openSpa();
    SpaView* v = spa();
    ASSERT_NE(v, nullptr);
    // Wait for the eyes to shut, then start the blink three times within the shut half-second.
    for (int i = 0; i < 60 * 3 && !v->Eye_Close->isVisible(); ++i) h->stepFrames(1);
    for (int i = 0; i < 60 * 3 && v->Eye_Close->isVisible(); ++i) h->stepFrames(1);
    for (int i = 0; i < 60 * 3 && !v->Eye_Close->isVisible(); ++i) h->stepFrames(1);
    ASSERT_TRUE(v->Eye_Close->isVisible());
    for (int k = 0; k < 3; ++k) {
        v->EyeBlink();
        EXPECT_EQ(v->Eye_Close->getNumberOfRunningActions(), 1) << "call " << k;
        h->stepFrames(10);
    }
    v->EyeBlink();
    const std::vector<BlinkRun> runs = blinkRuns(*h, v, 60 * 6);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_TRUE(runs[0].shut);
    // Shut from the call on, open 0.5 s later: the 29 frames that follow the call.
    EXPECT_EQ(runs[0].frames, 29) << "shut 0.5 s from the last start";
    for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i].frames, runs[i].shut ? 30 : 120) << "run " << i;
    EXPECT_EQ(v->Eye_Close->getNumberOfRunningActions(), 1);
}

TEST_F(SpaTest, EyesClosedStayShutUntilTheBlinkStartsAgain) {
    openSpa();
    SpaView* v = spa();
    ASSERT_NE(v, nullptr);
    v->EyeBlink_Close();
    const std::vector<BlinkRun> shut = blinkRuns(*h, v, 60 * 5);
    ASSERT_EQ(shut.size(), 1u);
    EXPECT_TRUE(shut[0].shut);
    EXPECT_EQ(v->Eye_Close->getNumberOfRunningActions(), 0);
    v->EyeBlink();
    const std::vector<BlinkRun> again = blinkRuns(*h, v, 60 * 3);
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[0].frames, 29) << "open 0.5 s after the blink starts again";
    EXPECT_FALSE(again[1].shut);
}

// ResetAll undoes the mask, drops, towels and showers, eye masks and cucumbers of the steps not
// finished, and leaves the tool in hand, the page, the flags and what was removed for good.
TEST_F(SpaTest, ResetAllUndoesTheUnfinishedStepsAndLeavesTheRest) {
    for (const int slices : {2, 0}) {
        SCOPED_TRACE("cucumber slices on the eyes: " + std::to_string(slices));
        openSpa();
        SpaView* v = spa();
        ASSERT_NE(v, nullptr);
        const float X = DesignScale::xFactor(), Y = DesignScale::yFactor();

        // Steps under way.
        v->Tool_Tip->setScale(0.4f * X, 0.4f * X);
        v->Face_Snapshot->clear(1, 0, 0, 1);
        v->Face_Mask->setVisible(true);
        v->Face_Mask->setOpacity(254);
        v->Rub_Count = 30;
        for (int i = 0; i < 30; ++i) v->Hidden_Dot[i]->setOpacity(150);
        v->Drop_Count = 4;
        for (engine::Sprite* d : v->Water_Drop) d->setVisible(true);
        for (engine::Sprite* icon : {v->Panel_Towel1, v->Panel_Towel2, v->Panel_Shower1, v->Panel_Shower2})
            icon->setOpacity(255);
        v->EyeMask_Count = 1;
        v->Panel_EyeMask1->setOpacity(0);
        v->Use_EyeMask1->setOpacity(255);
        v->Use_EyeMask1->setPosition(DesignScale::point(323, 534));
        v->Use_EyeMask2->runAction(engine::MoveBy::create(5.0f, {10, 10}));
        bool maskDone = false, cucumberDone = false;
        v->scheduleOnce("EyeMask_Done", [&](float) { maskDone = true; }, 1.0f);
        v->scheduleOnce("Kakumber_Done", [&](float) { cucumberDone = true; }, 1.0f);
        v->Kakumber_Count = slices;
        if (slices) {
            v->Kakumber_Pos[0] = v->Kakumber_Pos[1] = kFar;
            v->Panel_Kakumber1->setOpacity(0);
            v->Panel_Kakumber2->setOpacity(0);
            v->Use_Kakumber1->setPosition(DesignScale::point(323, 574));
            v->Use_Kakumber1->setOpacity(255);
            v->Use_Kakumber2->setPosition(DesignScale::point(505, 579));
            v->Use_Kakumber2->setOpacity(255);
        }
        v->EyeBlink_Close();

        // What stays.
        v->Layer_No = 2;
        v->Tool_No = 9;
        v->isToolPicked = true;
        v->Pimple_Count = 3;
        v->Pimple[0]->setOpacity(250);
        v->EyeBro_Count = 2;
        v->EyeBroL[0]->setOpacity(250);
        v->isClipperBusy = true;
        v->isSoundPlaying = true;
        v->Dirt_Face->setVisible(false);
        v->Dirt_Nose->setOpacity(150);
        v->Dark_CircleL->setOpacity(0);
        v->Panel_PimpleRemover->setOpacity(0);
        v->Use_PimpleRemover->setOpacity(255);
        v->Use_PimpleRemover->setPosition(DesignScale::point(300, 600));
        v->Panel_NoseMask->setOpacity(250);
        v->Hint_Arrow->setPosition(DesignScale::point(326, 681));

        v->ResetAll();

        EXPECT_FLOAT_EQ(v->Tool_Tip->getScaleX(), 1.8f * X);
        EXPECT_FLOAT_EQ(v->Tool_Tip->getScaleY(), 1.8f * Y * ScaleXY);
        EXPECT_EQ(v->Face_Snapshot->readPixel(384, 512).a, 0) << "the snapshot cleared";
        EXPECT_FALSE(v->Face_Mask->isVisible());
        EXPECT_EQ(v->Face_Mask->getOpacity(), 0);
        EXPECT_EQ(v->Rub_Count, 0);
        for (engine::Sprite* dot : v->Hidden_Dot) EXPECT_EQ(dot->getOpacity(), 255);
        EXPECT_EQ(v->Drop_Count, 0);
        for (engine::Sprite* d : v->Water_Drop) EXPECT_FALSE(d->isVisible());
        for (engine::Sprite* icon : {v->Panel_Towel1, v->Panel_Towel2, v->Panel_Shower1, v->Panel_Shower2})
            EXPECT_EQ(icon->getOpacity(), 150) << icon->getName();
        EXPECT_EQ(v->EyeMask_Count, 0);
        for (engine::Sprite* mask : {v->Panel_EyeMask1, v->Panel_EyeMask2}) EXPECT_EQ(mask->getOpacity(), 255);
        for (engine::Sprite* mask : {v->Use_EyeMask1, v->Use_EyeMask2}) {
            EXPECT_EQ(mask->getOpacity(), 0);
            EXPECT_EQ(mask->getPosition(), kFar);
            EXPECT_EQ(mask->getNumberOfRunningActions(), 0);
        }
        EXPECT_EQ(v->Kakumber_Count, 0);
        EXPECT_EQ(v->Kakumber_Pos[0], DesignScale::point(323, 574));
        EXPECT_EQ(v->Kakumber_Pos[1], DesignScale::point(505, 579));
        for (engine::Sprite* icon : {v->Panel_Kakumber1, v->Panel_Kakumber2}) EXPECT_EQ(icon->getOpacity(), 255);
        for (engine::Sprite* slice : {v->Use_Kakumber1, v->Use_Kakumber2}) {
            EXPECT_EQ(slice->getOpacity(), 0);
            EXPECT_EQ(slice->getPosition(), kFar);
        }
        // Slices taken off the eyes open them: the blink starts again; without slices the eyes
        // stay as the tool in hand left them.
        EXPECT_EQ(v->Eye_Close->getNumberOfRunningActions(), slices ? 1 : 0);

        EXPECT_EQ(v->Layer_No, 2);
        EXPECT_EQ(v->Tool_No, 9);
        EXPECT_TRUE(v->isToolPicked);
        EXPECT_EQ(v->Pimple_Count, 3);
        EXPECT_EQ(v->Pimple[0]->getOpacity(), 250);
        EXPECT_EQ(v->EyeBro_Count, 2);
        EXPECT_EQ(v->EyeBroL[0]->getOpacity(), 250);
        EXPECT_TRUE(v->isClipperBusy);
        EXPECT_TRUE(v->isSoundPlaying);
        EXPECT_FALSE(v->Dirt_Face->isVisible());
        EXPECT_EQ(v->Dirt_Nose->getOpacity(), 150);
        EXPECT_EQ(v->Dark_CircleL->getOpacity(), 0);
        EXPECT_EQ(v->Panel_PimpleRemover->getOpacity(), 0);
        EXPECT_EQ(v->Use_PimpleRemover->getOpacity(), 255);
        EXPECT_EQ(v->Use_PimpleRemover->getPosition(), DesignScale::point(300, 600));
        EXPECT_EQ(v->Panel_NoseMask->getOpacity(), 250);
        EXPECT_EQ(v->Hint_Arrow->getPosition(), DesignScale::point(326, 681));

        // The pending completions never come.
        h->advance(2.0);
        EXPECT_FALSE(maskDone);
        EXPECT_FALSE(cucumberDone);
        const Snapshot s = snap();
        EXPECT_EQ(placeOf(s.node("Tool_Layer[0]")), (Vec2{0, 0})) << "ResetAll moves no page";
        h.reset();
    }
}

// A page turn slides the page left out and the new one in, both in 0.7 s; exactly one page is
// in view after each.
TEST_F(SpaTest, PagesSlideInSevenTenthsOfASecond) {
    openSpa();
    SpaView* v = spa();
    ASSERT_NE(v, nullptr);
    auto place = [&](int i) { return v->Tool_Layer[i]->getPosition(); };
    struct Turn {
        int to, step;
    };
    for (const Turn& t : {Turn{1, +1}, Turn{2, +1}, Turn{3, +1}, Turn{4, +1}, Turn{3, -1}, Turn{2, -1}, Turn{1, -1},
                          Turn{0, -1}}) {
        SCOPED_TRACE("to page " + std::to_string(t.to));
        const int from = t.to - t.step;
        v->Layer_No = t.to;
        if (t.step > 0) v->Next_Layer();
        else v->Previous_Layer();
        h->advance(0.35);
        EXPECT_NEAR(place(from).x, t.step > 0 ? -384 : 384, 768 * kFrame * 2) << "half-way out";
        EXPECT_NEAR(place(t.to).x, t.step > 0 ? 384 : -384, 768 * kFrame * 2) << "half-way in";
        h->advance(0.35 + kFrame);
        for (int i = 0; i < 5; ++i) {
            const Vec2 expected = i == t.to ? Vec2{0, 0} : Vec2{i < t.to ? -768.0f : 768.0f, 0};
            // The pages not yet shown still wait where the set-up put them, on the right.
            EXPECT_EQ(place(i), expected) << "page " << i;
            EXPECT_EQ(v->Tool_Layer[i]->getNumberOfRunningActions(), 0) << "page " << i;
        }
    }
}

// Past either end nothing moves: no page after 4, none before 0, and none to slide out when the
// page left would lie outside the strip.
TEST_F(SpaTest, PageSlidesStayInsideTheFivePages) {
    openSpa();
    SpaView* v = spa();
    ASSERT_NE(v, nullptr);
    struct Guard {
        int layerNo;
        bool next;
    };
    for (const Guard& g : {Guard{5, true}, Guard{-1, false}, Guard{0, true}, Guard{4, false}, Guard{9, true}}) {
        SCOPED_TRACE("Layer_No " + std::to_string(g.layerNo) + (g.next ? " next" : " previous"));
        std::vector<Vec2> before;
        for (engine::Layer* page : v->Tool_Layer) before.push_back(page->getPosition());
        v->Layer_No = g.layerNo;
        if (g.next) v->Next_Layer();
        else v->Previous_Layer();
        h->advance(0.8);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(v->Tool_Layer[i]->getPosition(), before[i]) << "page " << i;
            EXPECT_EQ(v->Tool_Layer[i]->getNumberOfRunningActions(), 0);
        }
    }
}

// The hint arrow jumps in place where it is put, goes away with Hide_Hint; Layer_Scale shows
// the face layer again at full height.
TEST_F(SpaTest, HintArrowJumpsWhereItIsPutAndTheFaceComesBack) {
    openSpa();
    SpaView* v = spa();
    ASSERT_NE(v, nullptr);
    const Vec2 spot = DesignScale::point(340, 523);
    v->Hint_Arrow->setPosition(spot);
    float highest = -1e9f, lowest = 1e9f;
    for (int f = 0; f < 60; ++f) {
        h->stepFrames(1);
        const Vec2 p = v->Hint_Arrow->getPosition();
        EXPECT_NEAR(p.x, spot.x, 1e-3);
        // Put down in the middle of a jump, it goes on jumping from there.
        EXPECT_GE(p.y, spot.y - 5 - 1e-3);
        EXPECT_LE(p.y, spot.y + 5 + 1e-3);
        highest = std::max(highest, p.y);
        lowest = std::min(lowest, p.y);
    }
    EXPECT_GT(highest - lowest, 4.9f) << "it jumps 5 points high";

    v->Hide_Hint();
    EXPECT_EQ(v->Hint_Arrow->getPosition(), kFar);
    h->stepFrames(30);
    EXPECT_GT(v->Hint_Arrow->getPositionY(), kFar.y - 6) << "it jumps on out of sight";

    v->Char_Layer->setVisible(false);
    v->Char_Layer->setScaleY(0.5f);
    v->Layer_Scale();
    EXPECT_TRUE(v->Char_Layer->isVisible());
    EXPECT_EQ(v->Char_Layer->getScaleY(), 1.0f);
}
