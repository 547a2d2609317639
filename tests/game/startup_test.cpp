// Start-up and the app lifecycle: the calls made at launch in their order, the frame height,
// the design space every scene sees, background and foreground.
#include "tests/support/GameTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"

using namespace gametest;
using engine::Size;

namespace {

// One line per start-up call, in the words of the trace.
std::string signature(const Json& e) {
    // Fields read with value() may be absent and then come out as an empty string; fields read
    // with [] on this const Json must exist, so an ad event always needs a placement, null or a
    // name.
    const std::string ev = e.value("ev", "");
    if (ev == "log") return "log " + e.value("tag", "") + " " + e.value("priority", "") + ": " + e.value("text", "");
    // The word null is added only when the event carries a config and that config is null, which
    // gives "rate init null"; an event without a config ends after its op.
    if (ev == "rate") return "rate " + e.value("op", "") + (e.contains("config") && e["config"].is_null() ? " null" : "");
    if (ev == "ad") return "ad " + e.value("op", "") + (e["placement"].is_null() ? "" : " " + e["placement"].get<std::string>());
    if (ev == "view") {
        const std::string op = e.value("op", "");
        if (op == "create") return "view create " + e.value("name", "");
        // The four colour sizes are joined without separators, so 8, 8, 8, 8 with depth 24 and
        // stencil 8 reads "8888 24 8".
        if (op == "attributes")
            return "view attributes " + e["r"].dump() + e["g"].dump() + e["b"].dump() + e["a"].dump() + " " +
                   e["depth"].dump() + " " + e["stencil"].dump();
        if (op == "stats") return "view stats " + e["on"].dump();
        // std::to_string keeps six decimals, so 0.016666668f becomes "0.016667"; the expected list
        // is built with the same call and the two texts match.
        if (op == "interval") return "view interval " + std::to_string(e["seconds"].get<float>());
        if (op == "design") return "view design " + std::to_string(e["w"].get<int>()) + "x" + std::to_string(e["h"].get<int>()) + " " +
                   e.value("policy", "");
    }
    if (ev == "sound") return "sound " + e.value("kind", "") + " " + e.value("file", "") + (e.value("loop", false) ? " loop" : "");
    if (ev == "volume") return "volume music " + std::to_string(e["music"].get<float>());
    if (ev == "scene") return "scene " + e.value("name", "") + " " + e.value("phase", "");
    // A kind of event not handled above still yields its bare name, so an unexpected call at
    // launch shows up in the list and fails the comparison instead of vanishing.
    return ev;
}

}  // namespace

TEST_F(GameTest, StartUpMakesItsCallsInOrderAndRunsTheTitle) {
    startGame();
    std::vector<std::string> seen;
    for (const Json& e : h->trace()) {
        const std::string ev = e.value("ev", "");
        // The title's own set-up (its voice, the banner listener, the input switch) is checked
        // elsewhere; here only the start-up's calls.
        if (ev == "sound" && e.value("kind", "") == "effect") continue;
        if (ev == "ad" && e.value("op", "") == "listener") continue;
        if (ev == "dispatch") continue;
        seen.push_back(signature(e));
    }
    const std::vector<std::string> expected = {
        "log main debug: native start-up: creating the application",
        "view attributes 8888 24 8",
        "rate init null",
        "ad init",
        "ad cache home",
        "ad cache gameover",
        "ad cache rewarded",
        "view create Quillanet",
        "view stats false",
        "view interval " + std::to_string(0.016666668f),
        "view design 768x1024 exact-fit",
        "log AppShell debug: (tempScreenSize Height 1920.000000)",
        "sound music Corvalis_bg.mp3 loop",
        "volume music 0.200000",
        "scene Main_Screen enter",
        "scene Main_Screen running",
    };
    // Comparing whole lists makes an extra, a missing or a swapped call fail alike.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(globals()["heightY"], 1920.0f);
    EXPECT_EQ(h->events("volume").back()["effects"], 1.0f) << "effects volume left at the engine's default";
}

TEST_F(GameTest, EveryFrameShapeGivesTheSameDesignWindow) {
    // The design window stays 768x1024 even for the landscape frame, while heightY follows the
    // real frame height, 1080 in that case.
    for (Size frame : {Size{1080, 1920}, Size{720, 1280}, Size{1536, 2048}, Size{1920, 1080}}) {
        startGame({.frame = frame});
        EXPECT_EQ(globals()["heightY"], frame.height);
        const Size visible = engine::Director::instance().getVisibleSize();
        EXPECT_EQ(visible, Size(768, 1024)) << frame.width << "x" << frame.height;
        EXPECT_EQ(DesignScale::xFactor(), 1.0f);
        EXPECT_EQ(DesignScale::yFactor(), 1.0f);
        EXPECT_EQ(DesignScale::centrePoint(), engine::Vec2(384, 512));
        h.reset();
    }
}

TEST(DesignScaleRule, OrientationAndTies) {
    struct Case {
        Size visible;
        float x, y;
        engine::Vec2 centre;
    };
    // The larger side is divided by 1024 and the smaller by 768: 384/768 and 512/1024 both give
    // 0.5, and 2048/1024 gives 2 in landscape. The centre depends on the orientation alone, so the
    // half-size window still has 384, 512.
    const Case cases[] = {
        {{768, 1024}, 1.0f, 1.0f, {384, 512}},                  // portrait design
        {{384, 512}, 0.5f, 0.5f, {384, 512}},                   // portrait, half size
        {{1024, 768}, 1.0f, 1.0f, {512, 384}},                  // landscape divides the other way
        {{2048, 768}, 2.0f, 1.0f, {512, 384}},
        {{900, 900}, 900.0f / 1024, 900.0f / 1024, {512, 512}},  // square: 1024 on both axes
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(DesignScale::xFactor(c.visible), c.x) << c.visible.width << "x" << c.visible.height;
        EXPECT_FLOAT_EQ(DesignScale::yFactor(c.visible), c.y) << c.visible.width << "x" << c.visible.height;
        EXPECT_EQ(DesignScale::centrePoint(c.visible), c.centre);
    }
}

TEST_F(GameTest, BackgroundStopsFramesAndMusicForegroundRestartsThem) {
    startGame();
    h->advanceTo(1.0);
    const auto frames = h->frameCount();
    h->background();
    h->advance(2.0);
    EXPECT_EQ(h->frameCount(), frames) << "no frame steps in the background";
    h->foreground();
    h->advance(0.5);
    EXPECT_GT(h->frameCount(), frames);

    // The trace is read from launch, so this also shows that start-up itself records no animation
    // or music event.
    std::vector<std::string> order;
    for (const Json& e : h->trace()) {
        const std::string ev = e.value("ev", "");
        if (ev == "animation") order.push_back(std::string("animation ") + (e["running"].get<bool>() ? "on" : "off"));
        if (ev == "music") order.push_back("music " + e.value("op", ""));
    }
    // Frames stop before the music pauses, and they are running again before it resumes.
    EXPECT_EQ(order, (std::vector<std::string>{"animation off", "music pause", "animation on", "music resume"}));
    EXPECT_FLOAT_EQ(engine::AudioEngine::instance().getBackgroundMusicVolume(), 0.2f);
}

TEST_F(GameTest, AnotherStartReplacesTheApplicationObject) {
    startGame();
    AppShell* first = appShell();
    ASSERT_NE(first, nullptr);
    Corvalis_NativeStart(&h->host());
    EXPECT_NE(appShell(), nullptr);
    // The addresses are sure to differ only because both objects exist for a moment; were the old
    // one freed first, the new one could land on the same address. From here on the old pointer is
    // compared and never followed.
    EXPECT_NE(appShell(), first) << "the new object is made before the old one goes";
    // The old object's end must not clear the instance that the new one has registered.
    EXPECT_EQ(engine::Application::getInstance(), appShell());
}
