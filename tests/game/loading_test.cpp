// The ad-loading screen: five seconds of bar, the full-screen ad asked for at 2.0 s, level
// selection at 5.0 s, and nothing the player does changes that.
#include "tests/support/GameTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "game/app/Globals.h"

using namespace gametest;

namespace {

// Scans in recorded order and returns the time of the first match, so a scene entered twice
// reports its earlier visit. The result is -1 when nothing matches: far from the expected times,
// so the near checks fail, and tested directly where a scene must not have been entered yet.
double enterTime(const std::vector<Json>& sceneEvents, const std::string& name, const std::string& phase) {
    for (const Json& e : sceneEvents)
        if (e["name"] == name && e["phase"] == phase) return e["t"].get<double>();
    return -1;
}

}  // namespace

// Both passes expect the same times, so the network setting may not shift the timeline. With the
// tap at 3.0 s, loading enters at 3.4 and runs at 4.4; level selection enters at 8.4 and runs at
// 9.4, well inside the 12.0 s played.
TEST_F(GameTest, PlayAtThreeSecondsRunsTheLoadingTimeline) {
    for (bool network : {true, false}) {
        startGame({.network = network});
        h->advanceBefore(3.0);
        tapOn("Play_Btn");
        h->advanceTo(12.0);
        const auto sceneEvents = events("scene");
        // The title leaves 0.4 s after the tap through a 1.0 s fade.
        const double loading = enterTime(sceneEvents, "loading_add", "enter");
        EXPECT_NEAR(loading, 3.4, 1e-3);
        EXPECT_NEAR(enterTime(sceneEvents, "loading_add", "running"), 4.4, 1e-3);

        std::vector<Json> fullScreen;
        // Other ad events are dropped, so the count of one covers only full-screen shows. It holds
        // without a network too: the request is recorded either way.
        for (const Json& e : events("ad"))
            if (e["op"] == "show" && e["placement"] == "gameover") fullScreen.push_back(e);
        ASSERT_EQ(fullScreen.size(), 1u) << "network " << network;
        EXPECT_NEAR(fullScreen[0]["t"].get<double>() - loading, 2.0, 1e-3);

        const double level = enterTime(sceneEvents, "Level_Screen", "enter");
        EXPECT_NEAR(level - loading, 5.0, 1e-3);
        EXPECT_NEAR(enterTime(sceneEvents, "Level_Screen", "running") - loading, 6.0, 1e-3);
        h.reset();
    }
}

TEST_F(GameTest, LoadingScreenShowsTheBarFillingFromTheLeft) {
    startGame();
    h->advanceBefore(3.0);
    tapOn("Play_Btn");
    h->advanceTo(3.4 + 1e-3);
    ASSERT_EQ(screen(), "loading_add");
    const Json label = node("Loading_Label");
    EXPECT_EQ(label["text"], "Loading Ads...");
    EXPECT_EQ(label["z"], 20);
    EXPECT_NEAR(label["x"].get<float>(), 390, 1e-3);
    EXPECT_NEAR(label["y"].get<float>(), 137, 1e-3);
    EXPECT_EQ(node("Progress_Back")["z"], 2);
    const Json bar = node("Progress_Bar");
    EXPECT_EQ(bar["z"], 3);
    // The fill shows in the percent alone; the bar's horizontal scale stays at 1.
    EXPECT_EQ(bar["sx"], 1.0f);
    EXPECT_NEAR(bar["percent"].get<float>(), 0, 1e-3);
    EXPECT_NEAR(node("Title_Sprite")["y"].get<float>(), 900, 1e-3);
    EXPECT_EQ(node("Title_Sprite")["actions"], 0) << "the title art does not move here";

    h->advanceTo(3.4 + 2.5);
    // The bar gains 20 percent a second, so 2.5 s gives 50, and the 0.5 tolerance is worth 25 ms
    // of filling.
    EXPECT_NEAR(node("Progress_Bar")["percent"].get<float>(), 50, 0.5);
    // Stops just short of 5.0 s, when level selection enters and this screen's bar is no longer
    // the one to look up.
    h->advanceTo(3.4 + 5.0 - 1e-3);
    EXPECT_NEAR(node("Progress_Bar")["percent"].get<float>(), 100, 0.5);
}

TEST_F(GameTest, TapsAndBackChangeNothingOnTheLoadingScreen) {
    startGame();
    h->advanceBefore(3.0);
    tapOn("Play_Btn");
    const double loading = 3.4;
    h->advanceTo(loading + 1.5);  // the fade has ended: input is on
    // Taken after the fade, so the tap on play and the input switches around it stay out of the
    // checks below.
    const double from = h->now();
    // The taps fall at 1.5, 1.7, 1.9 and 2.1 s into the screen, on both sides of the ad request at
    // 2.0 s. The back presses follow at 2.3 and 2.8 s.
    for (const Vec2 p : {Vec2(384, 900), Vec2(384, 234), Vec2(390, 137), Vec2(384, 512)}) {
        h->tap(p);
        h->advance(0.2);
    }
    h->back();
    h->advance(0.2);
    h->advanceBefore(loading + 2.8);
    h->back();
    h->advanceTo(loading + 4.9);
    EXPECT_TRUE(effects(from).empty());
    EXPECT_EQ(hostCalls("popup1"), 0);
    EXPECT_EQ(screen(), "loading_add");
    EXPECT_TRUE(events("dispatch", from).empty()) << "no input switch of its own";
    h->advanceTo(loading + 5.1);
    EXPECT_EQ(scenes("enter", from), std::vector<std::string>{"Level_Screen"});
}

TEST_F(GameTest, LoadingScreenInputComesOnWithTheEndOfTheFade) {
    startGame();
    h->advanceBefore(3.0);
    tapOn("Play_Btn");
    // Ends 0.01 s before level selection enters, so only the switches of play and of the incoming
    // fade are counted.
    h->advanceTo(3.4 + 5.0 - 0.01);
    std::vector<std::pair<double, bool>> dispatch;
    for (const Json& e : events("dispatch", 3.0)) dispatch.emplace_back(e["t"].get<double>(), e["enabled"].get<bool>());
    ASSERT_EQ(dispatch.size(), 2u);
    EXPECT_FALSE(dispatch[0].second) << "play switched input off";
    EXPECT_TRUE(dispatch[1].second);
    EXPECT_NEAR(dispatch[1].first, 4.4, 1e-3) << "on at the end of the incoming fade";
}

// In the browser the levels' files arrive while the title and this screen play: while they are
// on their way the screen stays (its bar full), says once a frame step that the player waits,
// and leads on to level selection as soon as they are in.
TEST_F(GameTest, LoadingScreenWaitsForFilesStillArriving) {
    auto& files = engine::FileUtils::instance();
    int asked = 0;
    files.setAssetsArriving(true);
    files.setAssetsWaitingHandler([&asked] { ++asked; });
    startGame();
    h->advanceBefore(3.0);
    tapOn("Play_Btn");
    const double loading = 3.4;
    // Four seconds past the usual change at 5.0 s, so only the arriving files can be holding the
    // screen.
    h->advanceTo(loading + 9.0);
    EXPECT_EQ(screen(), "loading_add");
    EXPECT_EQ(enterTime(events("scene"), "Level_Screen", "enter"), -1);
    EXPECT_GT(asked, 0);
    EXPECT_NEAR(node("Progress_Bar")["percent"].get<float>(), 100, 0.5);
    files.setAssetsArriving(false);
    h->advanceTo(loading + 9.0 + 0.15);
    const double level = enterTime(events("scene"), "Level_Screen", "enter");
    EXPECT_GT(level, loading + 9.0);
    // Level selection must enter within 0.1 s of the files being in; playing on to 0.15 s lets a
    // slightly late entry be recorded and fail here.
    EXPECT_LE(level, loading + 9.0 + 0.1 + 1e-3);
    // The handler holds a reference to the local counter and the file utilities outlive this test,
    // so it must be removed before returning.
    files.setAssetsWaitingHandler(nullptr);
}
