// The banner squeeze on frames of every shape: the scene keeps a vertical scale between 0 and 1
// however the frame is turned and however tall the banner is against it.
#include "tests/support/GameTestSupport.h"

#include "engine/platform/Ads.h"
#include "game/app/Globals.h"
#include "game/bridge/BridgeClass.h"

using namespace gametest;

namespace {
// The vertical scale of the scene's layer.
float squeeze(const Json& scene) { return scene["children"][0]["sy"].get<float>(); }
}  // namespace

TEST_F(GameTest, AFrameMuchWiderThanTallKeepsTheSqueezeBetweenZeroAndOne) {
    startGame({.frame = {1080, 100}});
    h->advanceTo(2.5);
    ASSERT_EQ(globals()["BridgeClass::isAdShowing"], true);
    // 50 dp at a density of 100 / 360: a 14-pixel banner, so the scene keeps 86 of the 100 rows.
    EXPECT_EQ(engine::AdsPlugin::instance().getBannerHeight(), 14);
    const float sy = squeeze(scene());
    EXPECT_GE(sy, 0.0f);
    EXPECT_LE(sy, 1.0f);
    EXPECT_NEAR(sy, 0.86f, 1e-6);
}

TEST_F(GameTest, ABannerTallerThanTheRecordedFrameLeavesTheSceneNothingRatherThanLessThanNothing) {
    startGame();
    h->advanceTo(2.5);
    ASSERT_EQ(squeeze(scene()), 0.921875f);
    // The banner arithmetic divides by the frame height recorded at start-up; below the 150-pixel
    // banner the squeeze would go negative and turn the scene upside down.
    for (float recorded : {150.0f, 100.0f, 1.0f}) {
        heightY = recorded;
        h->stepFrames(1);
        const float sy = squeeze(scene());
        EXPECT_EQ(sy, 0.0f) << recorded;
        EXPECT_EQ(BridgeClass::scaleMyView(), 0.0f) << recorded;
    }
}

// A desktop without an ad network (--ads none): the whole road to level selection and back to
// the title never squeezes a scene, never covers it with an ad, and every ad call is traced with
// what came of it.
TEST_F(GameTest, WithoutAnAdNetworkNoSceneIsSqueezedAndNoAdCoversTheGame) {
    startGame({.ads = engine::AdsMode::None});
    engine::AdsPlugin& ads = engine::AdsPlugin::instance();
    int frames = 0;
    auto checkFrames = [&](double until) {
        while (h->now() < until - 1e-9) {
            h->stepFrames(1);
            ++frames;
            ASSERT_EQ(squeeze(scene()), 1.0f) << "t " << h->now();
            ASSERT_FALSE(ads.isBannerVisible());
            ASSERT_FALSE(ads.isFullScreenAdVisible(h->now()));
        }
    };
    checkFrames(1.5);
    tapOn("Play_Btn");
    checkFrames(h->now() + 7.0);  // the loading screen's five seconds and both fades
    ASSERT_EQ(screenRunning(), "Level_Screen");
    checkFrames(h->now() + 2.1);  // the back key counts from 2 s after the screen was built
    h->back();
    checkFrames(h->now() + 2.0);
    EXPECT_EQ(screenRunning(), "Main_Screen");
    EXPECT_GT(frames, 500);

    EXPECT_EQ(globals()["adShown"], false) << "no banner ever loaded";
    EXPECT_EQ(ads.getBannerHeight(), 0);
    EXPECT_TRUE(events("ad-event").empty());
    std::vector<std::string> calls;
    for (const Json& e : events("ad"))
        if (e["op"] == "cache" || e["op"] == "show")
            calls.push_back(e["op"].get<std::string>() + " " + e["placement"].get<std::string>() + ": " +
                            e["outcome"].get<std::string>());
    EXPECT_EQ(calls, (std::vector<std::string>{"cache home: no ad network", "cache gameover: no ad network",
                                               "cache rewarded: ready", "show gameover: no fill"}));
}
