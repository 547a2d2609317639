// The dress-up share capture: ScreenShot.png shows the bride alone, without the icons, the two
// panels, the list or the overlay's buttons.
#include <filesystem>

#include "tests/support/DressUpTestSupport.h"
#include "tests/support/ShareFrames.h"
#include "engine/platform/FileUtils.h"

using namespace gametest;
namespace fs = std::filesystem;

TEST_F(DressUpTest, AShareCaptureShowsTheBrideWithoutIconsPanelsListOrButtons) {
    engine::HarnessOptions o;
    o.network = false;  // no banner: the frame and the capture have the same layout
    o.frame = {768, 1024};
    openDressUp(o, [] { Lips = 3; EyeLash = 2; Dress = 4; Hair = 2; });
    h->advance(2.1);
    // Where the tools stand on screen while the player sees them.
    const Snapshot live = snap();
    std::vector<std::pair<std::string, Vec2>> toolPoints;
    for (int c = 0; c < 4; ++c) toolPoints.push_back({tool(c), live.centre(tool(c))});
    // The side panel's face, right of the cards' column.
    toolPoints.push_back({"Side_Panel", {live.centre("Side_Panel").x + 50, live.centre("Side_Panel").y}});
    toolPoints.push_back({"Left_Panel", {live.centre("Left_Panel").x, live.box("Left_Panel").y + 12}});
    toolPoints.push_back({thumb(0, 9), live.centre(thumb(0, 9))});
    toolPoints.push_back({"Setting_Btn", live.centre("Setting_Btn")});

    tapOn("Setting_Btn");
    h->advance(1.9);
    tapOn("Share_Btn");
    h->advance(0.3);
    ASSERT_TRUE(fs::exists(engine::FileUtils::instance().getWritablePath() + "ScreenShot.png"));

    // What the player sees now, and the same scene with the tools and the overlay taken away.
    const ShareFrames frames(*h, dressView(), "dressup");
    ASSERT_TRUE(frames.ok()) << frames.why();
    // Every point of a grid: the capture is the bride alone.
    int points = 0;
    EXPECT_EQ(frames.gridPointsUnlikeTheBareScene(points), 0) << "of " << points << " points";
    // And the tools were on screen where the capture shows none.
    for (const auto& [name, p] : toolPoints)
        EXPECT_FALSE(ShareFrames::near(frames.live(int(p.x), int(p.y)), frames.capture(int(p.x), int(p.y)))) << name;
    // The bride's dress is the same in both.
    EXPECT_TRUE(ShareFrames::near(frames.live(383, 433), frames.capture(383, 433)));
}
