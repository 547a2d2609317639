// Makeup touches and completion: the arrows to page 4 and back with their refusals, tools of the
// page on screen only, a switched tool put back where it belongs, all ten categories and the
// completion exactly once, and the share capture without any of the tools.
#include <algorithm>
#include <filesystem>

#include "tests/support/MakeupTestSupport.h"
#include "tests/support/ShareFrames.h"
#include "engine/platform/FileUtils.h"

using namespace gametest;
namespace fs = std::filesystem;

namespace {

int pageInView(const Snapshot& s) {
    int shown = -1;
    for (int p = 0; p < 5; ++p)
        if (s.node(page(p))["x"] == 0) {
            EXPECT_EQ(shown, -1) << "two pages in view";
            shown = p;
        }
    return shown;
}

}  // namespace

TEST_F(MakeupTest, TheArrowsTurnToPageFourAndBackAndRefuseBeyond) {
    openMakeup();
    // On page 0 the previous arrow refuses.
    TraceMark t = pressArrow(-1);
    EXPECT_TRUE(effectsSince(t).empty());
    EXPECT_EQ(pageInView(snap()), 0);

    for (int p = 1; p <= 4; ++p) {
        t = pressArrow(+1);
        const Snapshot s = snap();
        SCOPED_TRACE("page " + std::to_string(p));
        EXPECT_EQ(effectsSince(t), std::vector<std::string>{"tap button.mp3"});
        EXPECT_EQ(pageInView(s), p);
        EXPECT_EQ(s.node(page(p - 1))["x"], -768);
        EXPECT_EQ(s.node("Pre_Arrow")["opacity"], 255);
        EXPECT_EQ(s.node("Next_Arrow")["opacity"], p == 4 ? 150 : 255);
        for (int c = 0; c < 10; ++c) EXPECT_EQ(s.node(tool(c))["opacity"], kPageOf[c] == p ? 255 : 250) << c;
        // Input off at once for 0.8 s.
        const auto dispatch = traceSince(t, "dispatch");
        ASSERT_GE(dispatch.size(), 2u);
        EXPECT_EQ(dispatch[0]["enabled"], false);
        EXPECT_NEAR(dispatch[1]["t"].get<double>() - dispatch[0]["t"].get<double>(), 0.8, 1e-3);
    }
    // A fifth press: no sound, no page.
    t = pressArrow(+1);
    EXPECT_TRUE(effectsSince(t).empty());
    EXPECT_EQ(pageInView(snap()), 4);

    for (int p = 3; p >= 0; --p) {
        t = pressArrow(-1);
        const Snapshot s = snap();
        EXPECT_EQ(pageInView(s), p);
        EXPECT_EQ(s.node(page(p + 1))["x"], 768);
        EXPECT_EQ(s.node("Next_Arrow")["opacity"], 255);
        EXPECT_EQ(s.node("Pre_Arrow")["opacity"], p == 0 ? 150 : 255);
    }
    EXPECT_TRUE(effectsSince(pressArrow(-1)).empty());
}

TEST_F(MakeupTest, ASecondPressWithinTheLockIsNotDelivered) {
    openMakeup();
    const TraceMark m = mark();
    tapOn("Next_Arrow");
    h->stepFrames(1);
    const double t = h->now();
    for (double after : {0.3, 0.75}) {
        h->advanceTo(t + after);
        tapOn("Next_Arrow");
        h->stepFrames(1);
    }
    h->advanceTo(t + 1.0);
    EXPECT_EQ(count(effectsSince(m), "tap button.mp3"), 1);
    EXPECT_EQ(pageInView(snap()), 1);
    // The press animation: 0.7 s, back at its resting scale and turn.
    const Json arrow = node("Next_Arrow");
    EXPECT_EQ(arrow["actions"], 0);
    EXPECT_NEAR(arrow["sx"].get<float>(), 1.0f, 1e-4);
    EXPECT_NEAR(arrow["rotation"].get<float>(), 0.0f, 1e-3);
}

TEST_F(MakeupTest, OnlyAToolOfThePageOnScreenSelects) {
    openMakeup();
    // (150, 200) lies on tool 1 (page 1, off screen) and on no tool of page 0.
    TraceMark m = tapAt(seen({150, 200}));
    EXPECT_TRUE(effectsSince(m).empty());
    EXPECT_EQ(node(list(0))["visible"], true);
    EXPECT_EQ(node(list(1))["visible"], false);
    // The tool already selected does nothing either.
    EXPECT_TRUE(effectsSince(tapNode(tool(0))).empty());

    m = tapNode(tool(7));
    const double t = h->now();
    Snapshot s = snap();
    EXPECT_EQ(effectsSince(m), std::vector<std::string>{"tap button.mp3"});
    EXPECT_EQ(s.node(list(7))["visible"], true);
    EXPECT_EQ(s.node(list(0))["visible"], false);
    EXPECT_EQ(s.node(tool(7))["actions"], 1);
    EXPECT_EQ(s.node(tool(0))["actions"], 0);
    // Scrolled to its bottom in 3 s, evenly.
    h->advanceTo(t + 1.5);
    const float range = 597 - 10 * s.node(thumb(7, 0))["size"][1].get<float>();  // the list's scroll
    EXPECT_NEAR(node(list(7))["offset"][1].get<float>(), range / 2, 8.0f);
    h->advanceTo(t + 3.05);
    EXPECT_EQ(node(list(7))["offset"][1], 0);

    // On page 1 its own tools select, page 0's do not.
    pressArrow(+1);
    EXPECT_TRUE(effectsSince(tapAt(seen({690, 290}))).empty()) << "in tool 7's image, clear of tool 2's";
    tapNode(tool(1));
    EXPECT_EQ(node(list(1))["visible"], true);
}

TEST_F(MakeupTest, SwitchingToolsOftenLeavesEveryToolAtItsPlace) {
    openMakeup();
    // Switches at every point of the jump, many times over.
    for (int n = 0; n < 40; ++n) {
        h->advance(0.13 + 0.01 * (n % 7));
        tapAt(seen(kToolAt[n % 2 == 0 ? 7 : 0]));
    }
    const Snapshot s = snap();
    const int selected = 0;  // the 40th switch chose tool 0
    const Json& resting = s.node(tool(7));
    EXPECT_EQ(resting["actions"], 0);
    EXPECT_EQ(resting["x"], 596);
    EXPECT_EQ(resting["y"], 180);
    // The jumping one stays within its 10 points above its place.
    for (int f = 0; f < 60; ++f) {
        h->stepFrames(1);
        const float y = node(tool(selected))["y"].get<float>();
        EXPECT_GE(y, 140 - 1e-3);
        EXPECT_LE(y, 150 + 1e-3);
    }
}

TEST_F(MakeupTest, UsingAllTenCategoriesCompletesTheLevelOnce) {
    openMakeup();
    const auto completed = [this] {
        const Snapshot s = snap();
        int stars = 0;
        for (const Json& e : s.node("MV_Indication[0]")["children"])
            if (e["name"] == "Star_Particle") ++stars;
        return std::pair{s.node("Menu_Btn")["actions"].get<int>(), stars};
    };
    // Nine categories, in the player's order of pages: each with one free thumbnail.
    const int order[10] = {0, 7, 1, 2, 3, 4, 5, 6, 8, 9};
    for (int k = 0; k < 9; ++k) {
        chooseCategory(order[k]);
        tapThumb(order[k], 4);
        EXPECT_EQ(completed(), (std::pair{0, 0})) << "after " << k + 1 << " categories";
    }
    chooseCategory(9);
    const TraceMark m = tapThumb(9, 4);
    EXPECT_EQ(globals()["Nath"], 5);
    EXPECT_EQ(view()->Tool_Used[0], 3);
    h->advance(0.15);
    auto [menuPulse, stars] = completed();
    EXPECT_EQ(menuPulse, 1) << "the completion panel's menu pulse";
    EXPECT_EQ(stars, 1);
    const Json star = node("Star_Particle");
    EXPECT_EQ(star["x"], 384);
    EXPECT_EQ(star["y"], 1024);
    EXPECT_EQ(star["active"], true);
    EXPECT_TRUE(traceSince(m, "messagebox").empty());

    // Further taps apply items (one taken off too) and open nothing more.
    tapThumb(9, 4);
    tapThumb(9, 5);
    h->advance(0.2);
    EXPECT_EQ(globals()["Nath"], 6);
    std::tie(menuPulse, stars) = completed();
    EXPECT_EQ(stars, 1);
    EXPECT_EQ(view()->Tool_Used[0], 3);
    // The fan opens once: it stands open, with the menu still pulsing.
    h->advance(2.0);
    EXPECT_EQ(node("Menu_Btn")["actions"], 1);
    EXPECT_EQ(node("Menu_Group")["enabled"], true);
    // As the trace tells it: the stars start once, 0.1 s after the tap, and the fan comes alive.
    std::vector<Json> starStarts;
    for (const Json& e : traceSince(m, "particles"))
        if (e["file"] == "fallingstar.plist") starStarts.push_back(e);
    ASSERT_EQ(starStarts.size(), 1u);
    EXPECT_EQ(starStarts[0]["name"], "Star_Particle");
    EXPECT_EQ(starStarts[0]["x"], 384);
    EXPECT_EQ(starStarts[0]["y"], 1024);
    std::vector<std::string> alive;
    for (const Json& e : traceSince(m, "menu"))
        if (e["enabled"] == true) alive.push_back(e["name"]);
    std::sort(alive.begin(), alive.end());
    EXPECT_EQ(alive, (std::vector<std::string>{"Menu_Group", "Share_Group", "Sound_Group"}));
}

TEST_F(MakeupTest, AShareCaptureShowsTheBrideWithoutAnyTool) {
    engine::HarnessOptions o;
    o.network = false;  // no banner: the frame and the capture have the same layout
    o.frame = {768, 1024};
    openMakeup(o, [] { Lips = 3; Hair = 2; });
    h->advance(2.1);
    tapOn("Setting_Btn");
    h->advance(1.9);
    tapOn("Share_Btn");
    h->advance(0.3);
    ASSERT_TRUE(fs::exists(engine::FileUtils::instance().getWritablePath() + "ScreenShot.png"));

    // What the player sees now, and the same scene with the tools and the overlay taken away.
    const ShareFrames frames(*h, view(), "makeup");
    ASSERT_TRUE(frames.ok()) << frames.why();
    // Every point of a grid: the capture is the bride alone.
    int points = 0;
    EXPECT_EQ(frames.gridPointsUnlikeTheBareScene(points), 0) << "of " << points << " points";
    // And the tools were on screen where the capture shows none: panel, arrows, the pages' tools,
    // side panel, the list's thumbnails, the settings button.
    const Vec2 toolPoints[] = {{384, 30}, {735, 100}, {35, 100}, {216, 140}, {596, 180}, {710, 880}, {718, 350}, {61, 958}};
    for (Vec2 p : toolPoints)
        EXPECT_FALSE(ShareFrames::near(frames.live(int(p.x), int(p.y)), frames.capture(int(p.x), int(p.y))))
            << p.x << "," << p.y;
    // The bride's face is the same in both.
    EXPECT_TRUE(ShareFrames::near(frames.live(404, 430), frames.capture(404, 430)));
}
