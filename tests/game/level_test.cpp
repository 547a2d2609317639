// Level selection: the cards laid out from isWhichLevel, the arrows, paging, the card tap, home
// and the back key.
#include "tests/support/GameTestSupport.h"

#include "engine/scene/Scene.h"
#include "game/app/Globals.h"
#include "game/screens/Level_Screen.h"
#include "tests/support/GameDriving.h"

using namespace gametest;

namespace {

// The activity each card opens.
const char* const kActivityScene[4] = {nullptr, "SpaView", "MackUpView", "DressUpView"};

// Stands in for the activities: a scene whose layer is named after the level it opens for.
engine::RefPtr<engine::Scene> standInActivity(int level) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Layer> layer = engine::Layer::create();
    layer->setName("Activity_" + std::to_string(level));
    scene->addChild(layer);
    return scene;
}

}  // namespace

class LevelTest : public GameTest {
protected:
    // Plays from the title to level selection, with `level` as the current level when the
    // screen is built; returns the time its scene entered (input comes on 1.0 s later).
    double enterLevelSelection(int level, engine::HarnessOptions o = {}) {
        startGame(o);
        h->advanceBefore(1.5);
        tapOn("Play_Btn");
        h->advanceTo(3.0);  // on the loading screen, before level selection is built
        isWhichLevel = level;
        for (int i = 0; i < 60 * 10 && scenes("enter", 3.0).empty(); ++i) h->stepFrames(1);
        EXPECT_EQ(scenes("enter", 3.0), std::vector<std::string>{"Level_Screen"});
        return h->now();
    }
    float x(const std::string& name) const { return node(name)["x"].get<float>(); }
    std::string card(int i) const { return "Level_Card[" + std::to_string(i) + "]"; }
};

TEST_F(LevelTest, EnteredOnTheCurrentLevel) {
    struct Case {
        int level;
        float cardX[4];
        int pre, next;
    };
    const Case cases[] = {
        {1, {0, 384, 1152, 1152}, 180, 255},
        {2, {0, -1152, 384, 1152}, 255, 255},
        {3, {0, -1152, -1152, 384}, 255, 180},
    };
    for (const Case& c : cases) {
        const double entered = enterLevelSelection(c.level);
        const Snapshot built = snap();
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(built.node(card(i))["x"].get<float>(), c.cardX[i]) << "level " << c.level << " card " << i;
            EXPECT_EQ(built.node(card(i))["y"], 512.0f);
        }
        EXPECT_EQ(built.node("Pre_Btn")["opacity"], c.pre) << "level " << c.level;
        EXPECT_EQ(built.node("Next_Btn")["opacity"], c.next) << "level " << c.level;
        EXPECT_EQ(built.node("Next_Btn")["x"].get<float>(), 1000.0f) << "the arrows start outside";
        EXPECT_EQ(built.node("Pre_Btn")["x"].get<float>(), -100.0f);

        h->advanceTo(entered + 1.0 + 1e-3);
        const Snapshot later = snap();
        EXPECT_NEAR(later.node("Next_Btn")["x"].get<float>(), 717, 1e-3);
        EXPECT_NEAR(later.node("Pre_Btn")["x"].get<float>(), 52, 1e-3);
        EXPECT_EQ(later.node("Next_Btn")["actions"], 0);
        // The rays turn 72° a second, forever.
        EXPECT_NEAR(std::fmod(later.node("Rays_Sprite")["rotation"].get<float>(), 360.0f), 72.0f, 0.1f);
        EXPECT_EQ(later.node("Burst_Emitter")["active"], false);
        EXPECT_EQ(later.globals()["isWhichLevel"], c.level);
        h.reset();
    }
}

TEST_F(LevelTest, NextThenPreviousPagesOutAndBack) {
    const double entered = enterLevelSelection(1);
    h->advanceTo(entered + 1.5);
    double t = h->now();
    tapOn("Next_Btn");
    h->advance(0.45);
    EXPECT_LT(x(card(1)), 384) << "card 1 leaves to the left";
    EXPECT_GT(x(card(2)), 384) << "card 2 comes from the right";
    h->advance(0.1);
    EXPECT_EQ(globals()["isWhichLevel"], 2);
    EXPECT_NEAR(x(card(1)), -1152, 1e-2);
    EXPECT_NEAR(x(card(2)), 384, 1e-2);
    EXPECT_EQ(x(card(3)), 1152);
    EXPECT_EQ(node("Pre_Btn")["opacity"], 255);
    EXPECT_EQ(node("Next_Btn")["opacity"], 255);
    EXPECT_EQ(effects(t), std::vector<std::string>{"tap button.mp3"});

    t = h->now();
    tapOn("Pre_Btn");
    h->advance(0.45);
    EXPECT_LT(x(card(1)), 384) << "card 1 comes back from the left";
    EXPECT_GT(x(card(2)), 384) << "card 2 leaves to the right";
    h->advance(0.1);
    EXPECT_EQ(globals()["isWhichLevel"], 1);
    EXPECT_NEAR(x(card(1)), 384, 1e-2);
    EXPECT_NEAR(x(card(2)), 1152, 1e-2);
    EXPECT_EQ(node("Pre_Btn")["opacity"], 180);
    EXPECT_TRUE(events("dispatch", entered + 1.5).empty()) << "paging keeps input on";
    EXPECT_EQ(screen(), "Level_Screen");
}

TEST_F(LevelTest, ArrowRefusesASecondTapUntilItsPulseEnds) {
    const double entered = enterLevelSelection(1);
    h->advanceBefore(entered + 1.5);
    const double first = h->now();
    tapOn("Next_Btn");
    h->advanceBefore(first + 0.1);
    // Still pulsing: refused. A refused tap goes on to the cards, and card 1 swings out under
    // the arrow; so tap the arrow's outer edge, which no card covers yet.
    const Box next = box("Next_Btn");
    const Vec2 edge(next.x + next.w - 2, next.y + next.h / 2);
    for (int i = 1; i <= 3; ++i) ASSERT_FALSE(box(card(i)).contains(edge)) << card(i);
    h->tap(edge);
    h->advance(0.05);
    EXPECT_EQ(globals()["isWhichLevel"], 2);
    EXPECT_EQ(count(effects(first), "tap button.mp3"), 1);

    h->advanceBefore(first + 0.45);  // pulse over, cards still moving
    EXPECT_GT(node(card(2))["actions"].get<int>(), 0) << "the cards are still moving";
    EXPECT_EQ(node("Next_Btn")["actions"], 0);
    tapOn("Next_Btn");
    h->advance(0.05);
    EXPECT_EQ(globals()["isWhichLevel"], 3);
    EXPECT_EQ(count(effects(first), "tap button.mp3"), 2);
    EXPECT_EQ(node("Next_Btn")["opacity"], 180);
    h->advance(1.0);
    EXPECT_NEAR(x(card(3)), 384, 1e-2);
    EXPECT_LT(x(card(2)), -384) << "card 2 went out to the left";
    EXPECT_NEAR(x(card(1)), -1152, 1e-2);

    // The dimmed arrow refuses every tap.
    tapOn("Next_Btn");
    h->advance(0.1);
    EXPECT_EQ(globals()["isWhichLevel"], 3);
}

TEST_F(LevelTest, QuickTurnBackLandsTheCardsWhereTheyBelong) {
    const double entered = enterLevelSelection(1);
    h->advanceBefore(entered + 1.5);
    tapOn("Next_Btn");
    h->advance(0.1);
    tapOn("Pre_Btn");  // the other arrow, while the cards are still on their way
    h->advance(1.0);
    EXPECT_EQ(globals()["isWhichLevel"], 1);
    EXPECT_NEAR(x(card(1)), 384, 1e-2);
    EXPECT_NEAR(x(card(2)), 1152, 1e-2);
    EXPECT_NEAR(x(card(3)), 1152, 1e-2);
}

TEST_F(LevelTest, CardTakesATapOnlyAtRestInView) {
    const double entered = enterLevelSelection(1);
    h->advanceBefore(entered + 1.5);
    const double first = h->now();
    tapOn("Next_Btn");
    struct Tap {
        double after;  // seconds after the page turn began
        bool chosen;
    };
    // Card 1 has barely started to leave at +0.1; card 2 is nearly in at +0.45 but still moving;
    // from +0.55 it is at rest in view.
    for (const Tap t : {Tap{0.1, false}, Tap{0.45, false}, Tap{0.55, true}}) {
        h->advanceBefore(first + t.after);
        h->tap({384, 600});
        h->stepFrames(1);
        EXPECT_EQ(count(effects(first), "tool_particle.mp3"), t.chosen ? 1 : 0) << "tap at +" << t.after;
        EXPECT_EQ(node("Burst_Emitter")["active"], t.chosen) << t.after;
    }
    EXPECT_EQ(globals()["isWhichLevel"], 2);
    if (kActivityScene[2]) return;  // the tap opened makeup
    h->advance(1.0);
    EXPECT_NEAR(x(card(2)), 384, 1e-2) << "the chosen card stays in view";
    EXPECT_NEAR(x(card(1)), -1152, 1e-2);
    EXPECT_EQ(node("Pre_Btn")["opacity"], 255) << "the arrows follow the level";
    EXPECT_EQ(node("Next_Btn")["opacity"], 255);
}

TEST_F(LevelTest, CardTapSetsTheLevelWithSoundBurstAndPulse) {
    for (int level = 1; level <= 3; ++level) {
        const double entered = enterLevelSelection(level == 1 ? 1 : level - 1);
        if (level > 1) {  // page to it first, as a player would
            h->advanceBefore(entered + 1.5);
            tapOn("Next_Btn");
        }
        h->advanceBefore(entered + 2.2);
        const double t = h->now();
        const Vec2 cardCentre = centre(card(level));
        EXPECT_NEAR(cardCentre.x, 384, 1e-2);
        h->tap(cardCentre);
        h->stepFrames(3);
        EXPECT_EQ(effects(t), (std::vector<std::string>{"tap button.mp3", "tool_particle.mp3"}));
        EXPECT_EQ(globals()["isWhichLevel"], level);
        const Json burst = node("Burst_Emitter");
        EXPECT_EQ(burst["active"], true);
        EXPECT_NEAR(burst["x"].get<float>(), 384, 1e-2);
        EXPECT_NEAR(burst["y"].get<float>(), 512, 1e-2);
        EXPECT_LT(node(card(level))["sx"].get<float>(), 1.0f) << "the card pulses";

        h->advanceTo(t + 0.5);
        const auto dispatch = events("dispatch", t);
        ASSERT_GE(dispatch.size(), 1u);
        EXPECT_EQ(dispatch[0]["enabled"], false);
        if (kActivityScene[level]) {
            EXPECT_EQ(scenes("enter", t), std::vector<std::string>{kActivityScene[level]});
        } else {
            // The activity is not part of the game yet: input comes back after the pulse and
            // the player stays on level selection.
            ASSERT_EQ(dispatch.size(), 2u);
            EXPECT_EQ(dispatch[1]["enabled"], true);
            EXPECT_NEAR(dispatch[1]["t"].get<double>() - dispatch[0]["t"].get<double>(), 0.4, 1e-3);
            EXPECT_TRUE(scenes("enter", t).empty());
            EXPECT_EQ(screen(), "Level_Screen");
            EXPECT_FLOAT_EQ(node(card(level))["sx"].get<float>(), 1.0f);
        }
        h.reset();
    }
}

TEST_F(LevelTest, HomeReturnsToTheTitle) {
    const double entered = enterLevelSelection(2);
    h->advanceBefore(entered + 1.5);
    const double t = h->now();
    tapOn("Home_Btn");
    h->advanceTo(t + 0.39);
    EXPECT_TRUE(scenes("enter", t).empty()) << "after the pulse";
    h->advanceTo(t + 0.45);
    EXPECT_EQ(scenes("enter", t), std::vector<std::string>{"Main_Screen"});
    EXPECT_EQ(effects(t).front(), "tap button.mp3");
    const auto dispatch = events("dispatch", t);
    ASSERT_GE(dispatch.size(), 2u);
    EXPECT_EQ(dispatch[0]["enabled"], false);
    EXPECT_EQ(dispatch[1]["enabled"], true) << "home gives input back before its fade";
    EXPECT_EQ(globals()["isWhichLevel"], 1) << "the new title starts a new game";
}

TEST_F(LevelTest, BackKeyReturnsToTheTitleAfterTwoSeconds) {
    const double entered = enterLevelSelection(3);
    h->advanceBefore(entered + 1.5);
    h->back();
    h->advanceTo(entered + 1.9);
    EXPECT_TRUE(scenes("enter", entered + 0.1).empty()) << "not heard before 2.0 s";
    h->advanceBefore(entered + 2.5);
    const double t = h->now();
    h->back();
    h->advance(0.05);
    EXPECT_EQ(scenes("enter", t), std::vector<std::string>{"Main_Screen"});
    const auto dispatch = events("dispatch", t);
    ASSERT_GE(dispatch.size(), 1u);
    EXPECT_EQ(dispatch[0]["enabled"], false) << "no pulse, input stays off into the fade";
    EXPECT_TRUE(effects(t).size() == 1 && effects(t)[0] == "Corvalis.mp3") << "no tap sound, only the new title's voice";
    EXPECT_EQ(hostCalls("popup1"), 0);
    // The key went with the press: a second back during the fade does nothing.
    h->back();
    h->advance(0.5);
    EXPECT_EQ(scenes("enter", t).size(), 1u);
}

// A second tap on "next" while its pulse still runs is refused by the arrow and passed on to the
// cards. The cards of the page turn swing under the arrow on their way (the leaving one with the
// back-in overshoot, the incoming one as it passes): neither may take the tap, only a card at
// rest in view does. Once the pulse has ended the arrow itself takes it.
TEST_F(LevelTest, SecondTapOnNextNeverPicksAMovingCard) {
    struct Case {
        double after;  // seconds after the first tap
        int level;     // the level once everything has settled
    };
    for (const Case c : {Case{0.12, 2}, Case{0.2, 2}, Case{0.3, 2}, Case{0.4, 2}, Case{0.45, 3}}) {
        const double entered = enterLevelSelection(1);
        h->advanceBefore(entered + 1.5);
        const double first = h->now();
        const Vec2 next = centre("Next_Btn");
        h->tap(next);
        h->advanceBefore(first + c.after);
        h->tap(next);
        h->advance(1.5);
        EXPECT_EQ(globals()["isWhichLevel"], c.level) << "second tap at +" << c.after;
        EXPECT_EQ(count(effects(first), "tool_particle.mp3"), 0) << "no burst at +" << c.after;
        EXPECT_EQ(node("Burst_Emitter")["active"], false) << c.after;
        EXPECT_TRUE(events("dispatch", first).empty()) << "input stays on at +" << c.after;
        EXPECT_EQ(count(effects(first), "tap button.mp3"), c.level - 1) << c.after;
        EXPECT_NEAR(x(card(c.level)), 384, 1e-2) << c.after;
        EXPECT_NEAR(x(card(1)), -1152, 1e-2) << c.after;
        h.reset();
    }
}

// The way into every level: page to its card, tap it at rest; after the card's 0.4 s pulse the
// activity fades in over 1.0 s, with input off until the fade has ended.
TEST_F(LevelTest, CardOpensItsActivityThroughAFade) {
    for (int level = 1; level <= 3; ++level) {
        const std::string activity = "Activity_" + std::to_string(level);
        startGame();
        testsupport::standInActivities(&standInActivity);
        goToLevelSelection();
        const TraceMark before = mark();
        const double running = enterActivity(level, activity);
        double tap = -1;
        for (const Json& e : traceSince(before, "sound"))
            if (e["file"] == "tool_particle.mp3") tap = e["t"].get<double>();
        ASSERT_GE(tap, 0) << "the card burst, level " << level;
        const auto entered = traceSince(before, "scene");
        ASSERT_EQ(entered.size(), 2u) << "level " << level;
        EXPECT_EQ(entered[0]["name"], activity);
        EXPECT_EQ(entered[0]["phase"], "enter");
        EXPECT_NEAR(entered[0]["t"].get<double>() - tap, 0.4, 1e-3) << "after the pulse";
        EXPECT_NEAR(running - tap, 1.4, 1e-3) << "through the 1.0 s fade";
        const auto dispatch = traceSince(before, "dispatch");
        ASSERT_EQ(dispatch.size(), 2u) << "level " << level;
        EXPECT_EQ(dispatch[0]["enabled"], false);
        EXPECT_NEAR(dispatch[0]["t"].get<double>(), tap, 1e-3);
        EXPECT_EQ(dispatch[1]["enabled"], true) << "the fade gives input back as it ends";
        EXPECT_NEAR(dispatch[1]["t"].get<double>(), running, 1e-3);
        const Snapshot s = snap();
        EXPECT_EQ(s.screen(), activity);
        EXPECT_EQ(s.globals()["isWhichLevel"], level);
        h.reset();
    }
}

// A stand-in set in one session and never taken back is gone in the next: the session's reset
// takes it away, not the test that set it.
TEST_F(LevelTest, AStandInActivityDoesNotOutliveItsSession) {
    startGame();
    testsupport::standInActivities(&standInActivity);
    h.reset();
    startGame();
    enterActivity(1, "SpaView");
    EXPECT_EQ(snap().screen(), "SpaView");
}
