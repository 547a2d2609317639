// Scene replacement, the fade timeline, background/foreground and coordinates.
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"
#include "engine/platform/RenderingView.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

// Only the layer gets a name, yet the traced events below read "Next:enter", so a scene is traced
// under the name of the layer it holds. The scene owns the layer once this returns.
RefPtr<Scene> namedScene(const std::string& layerName) {
    auto s = Scene::create();
    auto l = Layer::create();
    l->setName(layerName);
    s->addChild(l);
    return s;
}

// Trace events "scene" and "dispatch" as "frame:what".
std::vector<std::string> sceneTimeline() {
    // Entries keep trace order, as "name:phase" for a scene and "dispatch:on" or "dispatch:off"
    // for the switch. Other events are skipped, so a test can compare the whole list.
    std::vector<std::string> out;
    for (auto& e : Trace::instance().events()) {
        if (e["ev"] == "scene") out.push_back(e["name"].get<std::string>() + ":" + e["phase"].get<std::string>());
        if (e["ev"] == "dispatch") out.push_back(std::string("dispatch:") + (e["enabled"].get<bool>() ? "on" : "off"));
    }
    return out;
}

}  // namespace

class DirectorTest : public EngineFixture {};

TEST_F(DirectorTest, FadeEntersAtItsStartAndRunsAtItsEnd) {
    auto& d = Director::instance();
    // Cleared before the fade is asked for, so that the first entry compared below belongs to it.
    Trace::instance().clear();
    auto next = namedScene("Next");
    int outgoingUpdates = 0;
    scene->schedule("u", [&](float) { ++outgoingUpdates; });
    d.replaceSceneWithFade(next, 1.0f);
    // The call only queues the change: until a frame step applies it, the old scene is still the
    // running one.
    EXPECT_EQ(d.getRunningScene(), scene.get());
    steps(1);  // applied in step 4 of this frame
    EXPECT_TRUE(d.isInTransition());
    EXPECT_TRUE(next->isRunning());
    EXPECT_EQ(d.getSceneOnScreen(), next.get());
    EXPECT_FALSE(EventDispatcher::instance().isEnabled());
    EXPECT_EQ(sceneTimeline(), (std::vector<std::string>{"dispatch:off", "Next:enter"}));
    // With the step above this makes 60, but the fade started in the first of them, so only 59/60
    // s of it has passed. The 61st step ends it.
    steps(59);
    EXPECT_TRUE(d.isInTransition());
    EXPECT_EQ(outgoingUpdates, 60);  // the outgoing scene keeps updating during the fade
    steps(1);  // 1.0 s after the start
    EXPECT_FALSE(d.isInTransition());
    EXPECT_EQ(d.getRunningScene(), next.get());
    EXPECT_FALSE(scene->isRunning());
    EXPECT_TRUE(EventDispatcher::instance().isEnabled());
    EXPECT_EQ(sceneTimeline(), (std::vector<std::string>{"dispatch:off", "Next:enter", "Next:running", "dispatch:on"}));
}

TEST_F(DirectorTest, ReplacementDuringAFadeWaitsForItsEndAndImmediateReplacementIsAtOnce) {
    auto& d = Director::instance();
    auto first = namedScene("First");
    auto second = namedScene("Second");
    d.replaceSceneWithFade(first);
    steps(10);
    d.replaceScene(second);
    steps(50);  // the fade began in the first step and ends 60 steps later
    EXPECT_EQ(d.getSceneOnScreen(), first.get());
    // The fade ends in the next step. Clearing here leaves just that step's events to compare.
    Trace::instance().clear();
    steps(1);
    EXPECT_EQ(d.getRunningScene(), second.get());
    // The waiting replacement is applied after the first scene has fully taken over. Without a
    // fade, the second scene enters and runs in the same step and the dispatch switch is not
    // touched.
    EXPECT_EQ(sceneTimeline(), (std::vector<std::string>{"First:running", "dispatch:on", "Second:enter", "Second:running"}));
    EXPECT_FALSE(first->isRunning());
}

TEST_F(DirectorTest, BackgroundStopsAndForegroundRestartsTheFrameLoop) {
    auto& d = Director::instance();
    d.stopAnimation();
    // A second stop changes nothing and leaves no event, which is why one false is expected below.
    d.stopAnimation();
    EXPECT_FALSE(d.isAnimating());
    d.startAnimation();
    std::vector<bool> traced;
    for (auto& e : Trace::instance().events())
        if (e["ev"] == "animation") traced.push_back(e["running"].get<bool>());
    EXPECT_EQ(traced, (std::vector<bool>{false, true}));
}

TEST_F(DirectorTest, ViewToDesignByExactFitOfTheFrame) {
    RenderingView::setPlatformFrameSize({1080, 1920});
    auto view = RenderingView::create("test");
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
    Director::instance().setView(view);
    struct Case { Vec2 view, design; };
    // The frame is 1080/768 = 1.40625 times the design width and 1920/1024 = 1.875 times its
    // height, and y is flipped. For the last case 270 / 1.40625 = 192 and 1024 - 1440 / 1.875 =
    // 256.
    for (const Case& c : std::vector<Case>{{{0, 0}, {0, 1024}}, {{1080, 1920}, {768, 0}}, {{540, 960}, {384, 512}},
                                           {{270, 1440}, {192, 256}}}) {
        const Vec2 g = Director::instance().convertToGL(c.view);
        EXPECT_NEAR(g.x, c.design.x, 1e-3);
        EXPECT_NEAR(g.y, c.design.y, 1e-3);
        const Vec2 back = Director::instance().convertToUI(g);
        EXPECT_NEAR(back.x, c.view.x, 1e-2);
        EXPECT_NEAR(back.y, c.view.y, 1e-2);
    }
    // Exact fit stretches each axis on its own, so nothing is cut off and the whole design size is
    // visible.
    EXPECT_EQ(Director::instance().getVisibleSize(), Size(768, 1024));
}
