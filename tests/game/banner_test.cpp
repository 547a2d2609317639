// The banner squeeze on frames of every shape: the scene keeps a vertical scale between 0 and 1
// however the frame is turned and however tall the banner is against it.
#include "GameTestSupport.h"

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
