// The headless clock driver: frame timing, touches at design points arriving where the game's
// convertToGL puts them, drags, the back key, the background and the state dump.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/GameHooks.h"
#include "tests/support/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/TouchLogLayer.h"

using namespace engine;

namespace {

using testsupport::TouchLogLayer;

TouchLogLayer* startTouchLog(Harness& h) {
    TouchLogLayer* log = nullptr;
    h.runScene(testsupport::touchLogScene(&log));
    return log;
}

}  // namespace

TEST(Harness, FrameIHappensAtIOver60AndTheClockFollowsTheTrace) {
    Harness h;
    startTouchLog(h);
    EXPECT_EQ(h.now(), 0.0);
    h.advance(1.0);
    EXPECT_EQ(h.frameCount(), 60u);
    EXPECT_DOUBLE_EQ(GameClock::now(), 1.0);
    h.advanceTo(2.5);
    EXPECT_EQ(h.frameCount(), 150u);
    h.advance(0.001);  // less than a frame: the clock moves, no step is due
    EXPECT_EQ(h.frameCount(), 150u);
    EXPECT_DOUBLE_EQ(h.now(), 2.501);
    h.stepFrames(3);
    EXPECT_EQ(h.frameCount(), 153u);
}

TEST(Harness, ATapAtADesignPointArrivesThereAndAtTheMatchingFramePixel) {
    Harness h;  // 1080 × 1920 frame on the 768 × 1024 design
    TouchLogLayer* r = startTouchLog(h);
    h.advance(1.0);
    h.tap({100, 200});
    h.stepFrames(1);
    ASSERT_EQ(r->seen.size(), 2u);
    EXPECT_EQ(r->seen[0].phase, "began");
    EXPECT_EQ(r->seen[1].phase, "ended");
    EXPECT_EQ(r->seen[0].frame, 61u);  // down and up in the next step
    EXPECT_EQ(r->seen[1].frame, 61u);
    EXPECT_NEAR(r->seen[0].design.x, 100, 1e-3);
    EXPECT_NEAR(r->seen[0].design.y, 200, 1e-3);
    // View coordinates: frame pixels from the top-left corner.
    EXPECT_NEAR(r->seen[0].view.x, 100 * 1080.0 / 768, 1e-3);
    EXPECT_NEAR(r->seen[0].view.y, (1024 - 200) * 1920.0 / 1024, 1e-3);
}

TEST(Harness, TouchesReachTheGameAtTheScriptsExactPoints) {
    // Points the frame's pixels cannot hold exactly: a trip through view coordinates and back
    // would move them by a rounding step (200.7 came back as 200.700012).
    Harness h;
    TouchLogLayer* r = startTouchLog(h);
    h.advance(1.0);
    h.tap({100.3f, 200.7f});
    h.drag({0.2096f, 1023.9192f}, {500.1f, 10.3f}, 0.5);
    h.advance(1.0);
    ASSERT_GE(r->seen.size(), 6u);
    EXPECT_EQ(r->seen[0].design, Vec2(100.3f, 200.7f));
    EXPECT_EQ(r->seen[2].design, Vec2(0.2096f, 1023.9192f));
    EXPECT_EQ(r->seen.back().design, Vec2(500.1f, 10.3f));
}

TEST(Harness, InputWaitingForATimeLandsInTheFirstFrameAtOrAfterIt) {
    Harness h;
    TouchLogLayer* r = startTouchLog(h);
    h.advanceBefore(3.0);
    h.tap({10, 10});
    h.advanceBefore(3.01);
    h.back();
    h.advance(0.1);
    ASSERT_EQ(r->seen.size(), 2u);
    EXPECT_EQ(r->seen[0].frame, 180u);
    EXPECT_EQ(r->backFrames, std::vector<std::uint64_t>{181});
}

TEST(Harness, ADragMovesEveryStepAlongTheLineAndEndsAtItsEnd) {
    Harness h;
    TouchLogLayer* r = startTouchLog(h);
    h.advance(1.0);
    h.drag({0, 0}, {600, 300}, 0.5, 4);
    ASSERT_GE(r->seen.size(), 3u);
    EXPECT_EQ(r->seen.front().phase, "began");
    EXPECT_EQ(r->seen.front().id, 4);
    EXPECT_EQ(r->seen.back().phase, "ended");
    EXPECT_NEAR(r->seen.back().design.x, 600, 1e-2);
    EXPECT_NEAR(r->seen.back().design.y, 300, 1e-2);
    EXPECT_NEAR(h.now(), 1.5, 1e-9);
    float lastX = -1;
    int moves = 0;
    std::uint64_t lastFrame = 0;
    for (const testsupport::SeenTouch& s : r->seen) {
        if (s.phase != "moved") continue;
        ++moves;
        EXPECT_GT(s.design.x, lastX);                      // along the line, forwards
        EXPECT_NEAR(s.design.y, s.design.x / 2, 1e-2);
        EXPECT_GT(s.frame, lastFrame);                     // one move a step
        lastX = s.design.x;
        lastFrame = s.frame;
    }
    // Down in frame 61, a move in each of frames 62 to 90, the last one at the end point with the up.
    EXPECT_EQ(moves, 29);
    EXPECT_EQ(lastFrame, 90u);
}

TEST(Harness, ADragIsDownInTheFirstStepAtOrAfterItsTimeAndUpInTheFirstAtOrAfterItsEnd) {
    Harness h;
    TouchLogLayer* r = startTouchLog(h);
    struct Case { double t, duration; std::uint64_t down, up; };
    const std::vector<Case> cases = {
        {1.0, 0, 60, 60},        // no length: down and up in one step
        {2.005, 0.01, 121, 121}, // shorter than a step
        {3.0, 0.02, 180, 182},
        {4.0, 0.5, 240, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        r->seen.clear();
        h.advanceBefore(c.t);  // the runner's rule for script input
        h.beginDrag({10, 10}, {20, 40}, c.duration);
        h.advance(c.duration + 0.1);
        ASSERT_GE(r->seen.size(), 2u);
        EXPECT_EQ(r->seen.front().phase, "began");
        EXPECT_EQ(r->seen.front().frame, c.down);
        EXPECT_EQ(r->seen.back().phase, "ended");
        EXPECT_EQ(r->seen.back().frame, c.up);
        EXPECT_NEAR(r->seen.back().design.y, 40, 1e-2);
    }
}

TEST(Harness, TheBackgroundStopsStepsDropsInputAndCancelsATouchInProgress) {
    Harness h;
    TouchLogLayer* r = startTouchLog(h);
    h.advance(1.0);
    h.down({50, 50}, 1);
    h.stepFrames(1);
    h.background();
    const std::uint64_t frames = h.frameCount();
    h.tap({70, 70});
    h.back();
    h.advance(2.0);
    EXPECT_EQ(h.frameCount(), frames);  // no steps
    EXPECT_NEAR(h.now(), 3.0 + 1.0 / 60, 1e-9);  // but the clock ran
    h.foreground();
    h.advance(0.5);
    ASSERT_EQ(r->seen.size(), 2u);
    EXPECT_EQ(r->seen[0].phase, "began");
    EXPECT_EQ(r->seen[1].phase, "cancelled");
    EXPECT_EQ(r->seen[1].id, 1);
    EXPECT_TRUE(r->backFrames.empty());
    const std::vector<Json> anim = h.events("animation");
    ASSERT_EQ(anim.size(), 2u);
    EXPECT_EQ(anim[0]["running"], false);
    EXPECT_EQ(anim[1]["running"], true);
}

TEST(Harness, DumpHoldsTheTimeTheGlobalsAndTheSceneOnScreen) {
    setGlobalsProvider([] { return Json{{"isWhichLevel", 2}, {"Shose", 0}}; });
    Harness h;
    startTouchLog(h);
    h.advance(0.5);
    const Json d = h.dump();
    EXPECT_EQ(d["t"], 0.5);
    EXPECT_EQ(d["globals"]["isWhichLevel"], 2);
    EXPECT_EQ(d["scene"]["type"], "Scene");
    EXPECT_EQ(d["scene"]["children"][0]["name"], "TouchLog");
    setGlobalsProvider(nullptr);
    EXPECT_EQ(h.dump()["globals"], Json::object());
}

TEST(Harness, EachHarnessStartsFresh) {
    std::string writable;
    {
        HarnessOptions o;
        o.frame = {720, 1280};
        Harness h(o);
        startTouchLog(h);
        h.advance(1);
        h.host().removeStaticMethod("popup1");
        writable = FileUtils::instance().getWritablePath();
        EXPECT_TRUE(std::filesystem::is_directory(writable));
    }
    EXPECT_FALSE(std::filesystem::exists(writable));  // a temporary writable folder goes with its harness
    Harness h;
    EXPECT_TRUE(h.trace().empty());
    EXPECT_EQ(h.now(), 0.0);
    EXPECT_EQ(h.frameCount(), 0u);
    EXPECT_EQ(Director::instance().getRunningScene(), nullptr);
    EXPECT_EQ(Director::instance().getFrameSize(), Size(1080, 1920));
    EXPECT_TRUE(h.host().hasStaticMethod(kDefaultHostClass, "popup1", "()V"));
    EXPECT_NE(FileUtils::instance().getWritablePath(), writable);
}

TEST(Harness, AShotIsTheFrameAtFrameSizeWithTheBannerAtTheBottom) {
    HarnessOptions o;
    o.frame = {360, 640};  // banner: 50 px
    Harness h(o);
    startTouchLog(h);
    AdsPlugin::instance().cache("home");
    AdsPlugin::instance().show("home");
    h.advance(2.0);
    const std::string png = FileUtils::instance().getWritablePath() + "shot.png";
    ASSERT_TRUE(h.shot(png));
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 360);
    EXPECT_EQ(cairo_image_surface_get_height(s), 640);
    auto rgb = [&](int x, int y) {
        const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    };
    // The empty scene is black; the banner's light bar covers the bottom 50 rows and no more.
    EXPECT_EQ(rgb(180, 100), 0u);
    EXPECT_EQ(rgb(300, 640 - 51), 0u);
    EXPECT_GT(rgb(300, 640 - 25) & 0xFF, 200u);
    cairo_surface_destroy(s);
    EXPECT_FALSE(h.shot("/no/such/folder/shot.png"));
}

TEST(Harness, TheTraceSinceAMarkHoldsEveryEventAfterItInTheOrderTheyHappened) {
    Harness h;
    RefPtr<Scene> scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer);
    // One tap does several things in one frame, all at the same time stamp.
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&h](Touch*, Event*) {
        EventDispatcher::instance().setEnabled(false);
        h.host().callStaticVoidMethod(kDefaultHostClass, "popup1", "()V");
        Application::openURL("https://example.org/more");
        platformLog(LogPriority::Info, "order", "last");
        return true;
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, layer.get());
    h.runScene(scene);
    h.advance(0.5);
    const std::size_t mark = h.traceMark();
    EXPECT_EQ(h.traceSince(mark).size(), 0u);
    h.tap({100, 100});
    h.stepFrames(1);
    EventDispatcher::instance().setEnabled(true);

    std::vector<std::string> order;
    for (const Json& e : h.traceSince(mark)) order.push_back(e["ev"].get<std::string>());
    EXPECT_EQ(order, (std::vector<std::string>{"dispatch", "host", "url", "log", "dispatch"}));
    for (const Json& e : h.traceSince(mark)) EXPECT_EQ(e["t"], 0.517);
    const std::vector<Json> dispatch = h.traceSince(mark, "dispatch");
    ASSERT_EQ(dispatch.size(), 2u);
    EXPECT_EQ(dispatch[0]["enabled"], false);
    EXPECT_EQ(dispatch[1]["enabled"], true);
    // Everything before the mark stays out; the whole trace still has it.
    EXPECT_EQ(h.traceSince(0).size(), h.trace().size());
    EXPECT_FALSE(h.events("scene").empty());
    EXPECT_TRUE(h.traceSince(mark, "scene").empty());
}

// The window steps the game by the real time each frame took, whatever the display's rate or a
// stall: a fade ends on the step that brings it to its duration, not one later, and not before.
TEST(Harness, AFadeSteppedInRealTimeEndsOnTheStepThatReachesItsDuration) {
    struct Case {
        const char* what;
        std::vector<double> steps;  // after the step that starts the fade; they add up to 1 s
    };
    const Case cases[] = {
        {"60 Hz", std::vector<double>(60, 1.0 / 60)},
        {"50 Hz", std::vector<double>(50, 0.02)},
        {"100 Hz", std::vector<double>(100, 0.01)},
        {"quarters", {0.25, 0.25, 0.25, 0.25}},
        {"a stall, then a frame", {0.9, 0.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.runScene(Scene::create());
        h.stepRealTime(1.0 / 60);
        Director& d = Director::instance();
        d.replaceSceneWithFade(Scene::create(), 1.0f);
        h.stepRealTime(1.0 / 60);  // the fade starts in this step
        ASSERT_TRUE(d.isInTransition());
        for (size_t i = 0; i + 1 < c.steps.size(); ++i) h.stepRealTime(c.steps[i]);
        EXPECT_TRUE(d.isInTransition()) << "ended before its duration";
        h.stepRealTime(c.steps.back());
        EXPECT_FALSE(d.isInTransition()) << "still fading on the step that reaches 1 s";
    }
}
