// The activity overlay: the settings fan and its timeline in both layouts, the sound switch,
// the share capture and hand-over, the menu button and the back key, and the finished level's
// fan with its pulsing menu button. Played in a small activity of the tests' own.
#include <cairo.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/support/GameTestSupport.h"
#include "tests/support/TestActivity.h"
#include "tests/support/PngFiles.h"
#include "tests/support/TempFolder.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/platform/FileUtils.h"

using namespace gametest;
namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60;

struct Layout {
    int how_open;
    Vec2 home, fan1, fan2, fan3;
};
const Layout kRow{0, {61, 968}, {171, 968}, {291, 968}, {401, 968}};
const Layout kColumn{1, {61, 958}, {61, 848}, {61, 738}, {61, 628}};

using testsupport::pixelAt;
using testsupport::Rgba;
using testsupport::writeSolidPng;

Vec2 placeOf(const Json& node) { return {node["x"].get<float>(), node["y"].get<float>()}; }

}  // namespace

class PanelTest : public GameTest {
protected:
    void SetUp() override {
        writeSolidPng(fixtures / "white.png", 768, 1024, 1, 1, 1);
        writeSolidPng(fixtures / "green.png", 130, 130, 0, 1, 0);
        writeSolidPng(fixtures / "blue.png", 100, 100, 0, 0, 1);
    }

    // Plays into the test activity (offline: no banner squeezes it) and waits until it takes
    // input. Returns the time its set-up ran, which is when the panel was built.
    double openActivity(TestActivity::Config c) {
        engine::HarnessOptions o;
        o.network = false;
        startGame(o);
        TestActivity::install(std::move(c));
        enterActivity(1, "TestActivity");
        h->advance(0.05);
        for (const Json& e : events("scene"))
            if (e["name"] == "TestActivity" && e["phase"] == "enter") return e["t"].get<double>();
        ADD_FAILURE() << "the test activity never entered";
        return 0;
    }
    TestActivity::Config plainScene(int how_open, int level = 1) {
        TestActivity::Config c;
        c.how_open = how_open;
        c.level = level;
        c.background = (fixtures / "white.png").string();
        c.marker = (fixtures / "green.png").string();
        c.tool = (fixtures / "blue.png").string();
        return c;
    }
    setting_panel* panel() const {
        TestActivity* a = TestActivity::onScreen();
        EXPECT_NE(a, nullptr);
        return a ? a->Setting_Panel : nullptr;
    }
    // A tap on the node's centre; returns the time of the frame that handled it.
    double tapNow(const std::string& name) {
        tapOn(name);
        h->stepFrames(1);
        return h->now();
    }
    // Settings tapped and the fan given time to open and come alive.
    double openFan() {
        const double t = tapNow("Setting_Btn");
        h->advanceTo(t + 1.9);
        return t;
    }
    std::vector<bool> enabled(const Snapshot& s) const {
        return {s.node("Setting_Group")["enabled"].get<bool>(), s.node("Menu_Group")["enabled"].get<bool>(),
                s.node("Sound_Group")["enabled"].get<bool>(), s.node("Share_Group")["enabled"].get<bool>()};
    }
    std::string writablePath(const std::string& file) const { return engine::FileUtils::instance().getWritablePath() + file; }

    testsupport::TempFolder fixtures{"panel"};
};

// Setting, menu, sound, share.
using Enabled = std::vector<bool>;
const Enabled kAllOn{true, true, true, true}, kAllOff{false, false, false, false};
const Enabled kSettingOnly{true, false, false, false};

TEST_F(PanelTest, BuiltClosedWithTheFanCoveredAndEnabled) {
    for (const Layout& l : {kRow, kColumn}) {
        openActivity(plainScene(l.how_open));
        const Snapshot s = snap();
        EXPECT_EQ(s.node("setting_panel")["z"], 100);
        EXPECT_EQ(enabled(s), kAllOn);
        struct Button {
            const char *group, *item, *image;
            int z;
        };
        for (const Button& b : {Button{"Setting_Group", "Setting_Btn", "Btn_setting.png", 100},
                                Button{"Share_Group", "Share_Btn", "Btn_share.png", 99},
                                Button{"Menu_Group", "Menu_Btn", "Btn_Menu.png", 98},
                                Button{"Sound_Group", "Sound_Btn", "Btn_sound_on.png", 97}}) {
            EXPECT_EQ(placeOf(s.node(b.group)), l.home) << b.group << " how_open " << l.how_open;
            EXPECT_EQ(s.node(b.group)["z"], b.z) << b.group;
            EXPECT_EQ(s.node(b.item)["image"], b.image);
            EXPECT_EQ(s.node(b.item)["sx"], 1.0f);
            EXPECT_EQ(s.node(b.item)["sy"], 1.0f);
        }
        h.reset();
    }
}

TEST_F(PanelTest, TheFanOpensAndClosesOnItsTimelineInBothLayouts) {
    for (const Layout& l : {kRow, kColumn}) {
        SCOPED_TRACE("how_open " + std::to_string(l.how_open));
        openActivity(plainScene(l.how_open));
        // Just built, the settings group lies over the other three and takes the tap.
        const TraceMark m = mark();
        const double opened = tapNow("Setting_Btn");
        EXPECT_EQ(effects(opened), std::vector<std::string>{"tap button.mp3"});
        EXPECT_TRUE(traceSince(m, "file").empty()) << "the share button beneath was not reached";

        h->advanceTo(opened + 0.1);
        EXPECT_EQ(enabled(snap()), kAllOff);
        EXPECT_EQ(placeOf(node("Sound_Group")), l.home) << "the sound button waits until 0.7 s";
        // A tap while the fan opens does nothing.
        const double busy = tapNow("Setting_Btn");
        EXPECT_TRUE(effects(busy).empty());

        h->advanceTo(opened + 0.45);
        EXPECT_NE(placeOf(node("Menu_Group")), l.home) << "the menu button jumps from 0.2 s";
        EXPECT_NE(placeOf(node("Menu_Group")), l.fan1);
        EXPECT_EQ(placeOf(node("Sound_Group")), l.home) << "one after the other: the sound button from 0.7 s";
        EXPECT_EQ(placeOf(node("Share_Group")), l.home);
        h->advanceTo(opened + 0.95);
        EXPECT_EQ(placeOf(node("Menu_Group")), l.fan1) << "landed at 0.7 s";
        EXPECT_NE(placeOf(node("Sound_Group")), l.home) << "on its way";
        EXPECT_NE(placeOf(node("Sound_Group")), l.fan2);
        EXPECT_EQ(placeOf(node("Share_Group")), l.home) << "the share button from 1.2 s";

        h->advanceTo(opened + 1.7 + kFrame / 2);
        Snapshot s = snap();
        EXPECT_EQ(placeOf(s.node("Menu_Group")), l.fan1);
        EXPECT_EQ(placeOf(s.node("Sound_Group")), l.fan2);
        EXPECT_EQ(placeOf(s.node("Share_Group")), l.fan3);
        EXPECT_EQ(placeOf(s.node("Setting_Group")), l.home);
        EXPECT_EQ(enabled(s), kAllOff) << "in place, not yet live";

        h->advanceTo(opened + 1.9);
        EXPECT_EQ(enabled(snap()), kAllOn);

        const double closed = tapNow("Setting_Btn");
        EXPECT_EQ(effects(closed), std::vector<std::string>{"tap button.mp3"});
        h->advanceTo(closed + 0.1);
        EXPECT_EQ(enabled(snap()), kAllOff);
        EXPECT_TRUE(effects(tapNow("Setting_Btn")).empty());
        h->advanceTo(closed + 1.7 + kFrame / 2);
        s = snap();
        for (const char* g : {"Menu_Group", "Sound_Group", "Share_Group"}) EXPECT_EQ(placeOf(s.node(g)), l.home) << g;
        EXPECT_EQ(enabled(s), kAllOff);
        h->advanceTo(closed + 1.9);
        EXPECT_EQ(enabled(snap()), kSettingOnly) << "a closed fan keeps its buttons off";

        // And it opens again as before.
        const double again = tapNow("Setting_Btn");
        h->advanceTo(again + 1.9);
        s = snap();
        EXPECT_EQ(enabled(s), kAllOn);
        EXPECT_EQ(placeOf(s.node("Share_Group")), l.fan3);
        h.reset();
    }
}

TEST_F(PanelTest, SoundSwitchesWithTheTapBeforeAndAlwaysRestoresTheSameVolumes) {
    openActivity(plainScene(1));
    openFan();
    engine::AudioEngine::instance().setEffectsVolume(0.5f);  // whatever it was before
    engine::AudioEngine::instance().setBackgroundMusicVolume(0.7f);
    const Json sizeBefore = node("Sound_Btn")["size"];

    struct Step {
        int isSoundAfter;
        const char* image;
        double music, effects;
    };
    for (const Step& step : {Step{0, "Btn_sound_off.png", 0.0, 0.0}, Step{1, "Btn_sound_on.png", 0.2, 1.0},
                             Step{0, "Btn_sound_off.png", 0.0, 0.0}, Step{1, "Btn_sound_on.png", 0.2, 1.0}}) {
        const TraceMark m = mark();
        const double t = tapNow("Sound_Btn");
        std::vector<std::string> order;
        Json volumes;
        for (const Json& e : traceSince(m))
            if (e["ev"] == "sound") order.push_back(e["file"]);
            else if (e["ev"] == "volume") order.push_back("volume"), volumes = e;
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), "tap button.mp3") << "the tap sound comes before the switch";
        EXPECT_EQ(std::count(order.begin(), order.end(), "tap button.mp3"), 1);
        ASSERT_TRUE(volumes.is_object());
        EXPECT_NEAR(volumes["music"].get<double>(), step.music, 1e-6);
        EXPECT_NEAR(volumes["effects"].get<double>(), step.effects, 1e-6);
        const Snapshot s = snap();
        EXPECT_EQ(s.globals()["isSound"], step.isSoundAfter);
        EXPECT_EQ(s.node("Sound_Btn")["image"], step.image);
        EXPECT_EQ(s.node("Sound_Btn")["size"], sizeBefore) << "the new face is cut to the button's size";
        EXPECT_EQ(s.node("Sound_Btn")["actions"], 1) << "the press bounce";
        EXPECT_TRUE(events("music", t).empty()) << "the music is never paused or stopped";
        h->advance(0.3);
        EXPECT_EQ(node("Sound_Btn")["sx"], 1.0f);
    }
}

TEST_F(PanelTest, BuiltWithSoundOffShowsItAndSilences) {
    TestActivity::Config c = plainScene(0);
    engine::HarnessOptions o;
    o.network = false;
    startGame(o);
    TestActivity::install(c);
    h->advanceTo(1.5);
    isSound = 0;  // as the title's speaker leaves it
    enterActivity(1, "TestActivity");
    EXPECT_EQ(node("Sound_Btn")["image"], "Btn_sound_off.png");
    EXPECT_EQ(engine::AudioEngine::instance().getEffectsVolume(), 0.0f);
    EXPECT_EQ(engine::AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
}

TEST_F(PanelTest, MenuLeavesAtOnceAfterItsBounce) {
    openActivity(plainScene(1));
    openFan();
    const double tapped = tapNow("Menu_Btn");
    EXPECT_EQ(effects(tapped), std::vector<std::string>{"tap button.mp3"});
    EXPECT_EQ(enabled(snap()), kSettingOnly) << "the fan buttons go off at once";
    h->advanceTo(tapped + 0.2 - kFrame / 2);
    EXPECT_TRUE(scenes("enter", tapped).empty());
    h->advanceTo(tapped + 0.2 + kFrame * 1.5);
    const auto entered = events("scene", tapped);
    ASSERT_EQ(entered.size(), 2u);
    for (const Json& e : entered) {
        EXPECT_EQ(e["name"], "loading_add");
        EXPECT_NEAR(e["t"].get<double>(), tapped + 0.2, kFrame + 1e-3) << "no fade: entered and running together";
    }
    EXPECT_TRUE(events("dispatch", tapped).empty()) << "the input switch is left as it was";
}

// The back key in any frame of the menu's bounce, the frame of its call-back included: the panel
// is already leaving, so the key does nothing, and touches work again as soon as the loading
// screen shows. (A back in the call-back's frame used to switch input off and ask for a fade that
// the menu's at-once replacement then cancelled: input stayed off for the whole loading screen.)
TEST_F(PanelTest, TheBackKeyDuringTheMenuBounceLeavesInputOn) {
    for (int frame = 1; frame <= 14; ++frame) {
        SCOPED_TRACE("back " + std::to_string(frame) + " frames after the menu tap");
        openActivity(plainScene(1));
        openFan();
        const double tapped = tapNow("Menu_Btn");
        h->advanceTo(tapped + kFrame * (frame - 0.5));
        h->back();
        h->advanceTo(tapped + 0.5);
        EXPECT_EQ(scenes("enter", tapped), std::vector<std::string>{"loading_add"});
        EXPECT_TRUE(engine::EventDispatcher::instance().isEnabled());
        EXPECT_TRUE(events("dispatch", tapped).empty());
        TearDown();
        SetUp();
    }
}

TEST_F(PanelTest, TheBackKeyFadesToTheLoadingScreenFromTwoSeconds) {
    const double built = openActivity(plainScene(1));
    h->advanceTo(built + 1.9);
    h->back();
    h->stepFrames(1);
    h->advance(1.0);
    EXPECT_TRUE(scenes("enter", built + 0.5).empty()) << "ignored before 2.0 s";
    EXPECT_EQ(screen(), "TestActivity");

    h->advanceTo(built + 3.5);
    const double pressed = h->now() - 1e-3;  // trace times have three decimals
    h->back();
    h->stepFrames(1);
    EXPECT_EQ(scenes("enter", pressed), std::vector<std::string>{"loading_add"});
    const auto off = events("dispatch", pressed);
    ASSERT_FALSE(off.empty());
    EXPECT_EQ(off.front()["enabled"], false);
    h->advanceTo(pressed + 1.0 - kFrame / 2);
    EXPECT_TRUE(scenes("running", pressed).empty()) << "a 1.0 s fade";
    h->advanceTo(pressed + 1.0 + kFrame / 2);
    EXPECT_EQ(scenes("running", pressed), std::vector<std::string>{"loading_add"});
    // Pressed again during the fade, nothing more happens.
    h->back();
    h->advance(0.5);
    EXPECT_EQ(scenes("enter", pressed), std::vector<std::string>{"loading_add"});
}

TEST_F(PanelTest, AFinishedLevelOpensAClosedFanWithoutTouchingTheSettingsButton) {
    for (const Layout& l : {kRow, kColumn}) {
        SCOPED_TRACE("how_open " + std::to_string(l.how_open));
        openActivity(plainScene(l.how_open));
        const int levelBefore = globals()["isWhichLevel"], soundBefore = globals()["isSound"];
        const double t = h->now();
        panel()->OpenSetting_Pannal();
        EXPECT_TRUE(effects(t).empty()) << "no tap sound";
        h->advanceTo(t + 0.1);
        EXPECT_EQ(enabled(snap()), kSettingOnly) << "the settings group stays enabled";
        // The settings button is busy with its pulse: a tap on it does nothing.
        EXPECT_TRUE(effects(tapNow("Setting_Btn")).empty());
        h->advanceTo(t + 1.7);
        EXPECT_EQ(enabled(snap()), kSettingOnly);
        h->advanceTo(t + 1.9);
        Snapshot s = snap();
        EXPECT_EQ(enabled(s), kAllOn);
        EXPECT_EQ(placeOf(s.node("Menu_Group")), l.fan1);
        EXPECT_EQ(placeOf(s.node("Sound_Group")), l.fan2);
        EXPECT_EQ(placeOf(s.node("Share_Group")), l.fan3);
        EXPECT_EQ(s.globals()["isWhichLevel"], levelBefore);
        EXPECT_EQ(s.globals()["isSound"], soundBefore);
        // The menu pulse runs for good, also once the fan is closed again.
        h->advanceTo(t + 3.0);
        EXPECT_NEAR(node("Menu_Btn")["sx"].get<float>(), 0.9f, 0.01f);
        tapNow("Setting_Btn");
        h->advanceTo(t + 30.0);
        s = snap();
        EXPECT_EQ(s.node("Menu_Btn")["actions"], 1);
        EXPECT_EQ(placeOf(s.node("Menu_Group")), l.home);
        h.reset();
    }
}

TEST_F(PanelTest, AFinishedLevelOnAnOpenFanOnlyPulsesTheMenu) {
    openActivity(plainScene(0));
    openFan();
    const Snapshot before = snap();
    const double t = h->now();
    panel()->OpenSetting_Pannal();
    h->stepFrames(1);
    const Snapshot s = snap();
    for (const char* g : {"Setting_Group", "Menu_Group", "Sound_Group", "Share_Group"}) {
        EXPECT_EQ(placeOf(s.node(g)), placeOf(before.node(g))) << g;
        EXPECT_EQ(s.node(g)["actions"], 0) << g << " does not move";
    }
    EXPECT_EQ(s.node("Setting_Btn")["actions"], 0) << "no settings pulse";
    EXPECT_EQ(s.node("Menu_Btn")["actions"], 1);
    EXPECT_EQ(enabled(s), kAllOn);
    EXPECT_TRUE(effects(t).empty());
    h->advanceTo(t + 2.0);
    EXPECT_NEAR(node("Menu_Btn")["sx"].get<float>(), 1.0f, 0.02f);
    h->advanceTo(t + 21.0);
    EXPECT_NEAR(node("Menu_Btn")["sx"].get<float>(), 0.9f, 0.02f);
}

// A finished level and settings taps that come while the fan still moves: whatever the order,
// the three buttons come to rest at the places of the fan's final state, live exactly when the
// fan is open, and nothing moves or changes afterwards.
TEST_F(PanelTest, InterruptedFanMovesComeToRestWhereTheFinalStateSays) {
    enum What { Tap, Finish };
    struct Step {
        double at;  // seconds after the case's start
        What what;
    };
    struct Case {
        const char* name;
        bool startOpen, endOpen;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases{
        {"finished, closed at once", false, false, {{0, Finish}, {0.25, Tap}}},
        {"finished, closed as the menu lands", false, false, {{0, Finish}, {0.75, Tap}}},
        {"finished, closed as the share jumps", false, false, {{0, Finish}, {1.4, Tap}}},
        {"finished while closing", true, true, {{0, Tap}, {0.5, Finish}}},
        {"finished late in the closing", true, true, {{0, Tap}, {1.5, Finish}}},
        {"finished, closed, finished again", false, true, {{0, Finish}, {0.25, Tap}, {0.6, Finish}}},
    };
    for (const Layout& l : {kRow, kColumn}) {
        openActivity(plainScene(l.how_open));
        bool open = false;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", how_open " + std::to_string(l.how_open));
            if (open != c.startOpen) {
                h->advanceTo(tapNow("Setting_Btn") + 1.9);
                open = c.startOpen;
            }
            const double start = h->now();
            for (const Step& step : c.steps) {
                h->advanceTo(start + step.at);
                if (step.what == Tap) tapOn("Setting_Btn");
                else panel()->OpenSetting_Pannal();
                h->stepFrames(1);
            }
            // Past every jump and every pending enabling of the last step, and well beyond.
            for (double wait : {1.9, 6.0}) {
                h->advanceTo(start + c.steps.back().at + wait);
                const Snapshot s = snap();
                const Vec2 places[3] = {c.endOpen ? l.fan1 : l.home, c.endOpen ? l.fan2 : l.home, c.endOpen ? l.fan3 : l.home};
                const char* groups[3] = {"Menu_Group", "Sound_Group", "Share_Group"};
                for (int g = 0; g < 3; ++g) {
                    const Vec2 at = placeOf(s.node(groups[g]));
                    EXPECT_NEAR(at.x, places[g].x, 0.01f) << groups[g] << " after " << wait << " s";
                    EXPECT_NEAR(at.y, places[g].y, 0.01f) << groups[g] << " after " << wait << " s";
                    EXPECT_EQ(s.node(groups[g])["actions"], 0) << groups[g];
                }
                EXPECT_EQ(placeOf(s.node("Setting_Group")), l.home);
                EXPECT_EQ(enabled(s), c.endOpen ? kAllOn : kSettingOnly) << "after " << wait << " s";
            }
            open = c.endOpen;
        }
        h.reset();
    }
}

TEST_F(PanelTest, ShareCapturesTheSceneWithoutTheOverlayAndHandsItOverTenthOfASecondLater) {
    openActivity(plainScene(0, 2));
    openFan();
    TestActivity::calls().clear();
    const std::string path = writablePath("ScreenShot.png");
    const TraceMark m = mark();
    const double tapped = tapNow("Share_Btn");
    h->advanceTo(tapped + 0.2);

    std::vector<std::string> order;
    std::vector<double> when;
    for (const Json& e : traceSince(m)) {
        std::string what;
        if (e["ev"] == "sound") what = "effect " + e["file"].get<std::string>();
        else if (e["ev"] == "log") what = e["text"];
        else if (e["ev"] == "file") what = "file " + e["path"].get<std::string>();
        else if (e["ev"] == "host") what = "host " + e["method"].get<std::string>() + " " + e["arg"].get<std::string>();
        else continue;
        order.push_back(what);
        when.push_back(e["t"].get<double>());
    }
    const std::vector<std::string> expected{"effect tap button.mp3",
                                            "Hide_Tool",
                                            "Scale_Full",
                                            "Scale_View",
                                            "File path ::  " + path,
                                            "Show_Tool",
                                            "file " + path,
                                            "Share Image Android JNI",
                                            "Share Image Android",
                                            "host ShareImageAndroidJNI ScreenShot.png"};
    ASSERT_EQ(order, expected);
    // The squeeze is off only while the capture is drawn, within the tap's frame.
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(when[i], tapped, 1e-3) << order[i] << ": the file with the next frame";
    for (size_t i = 7; i < when.size(); ++i) EXPECT_NEAR(when[i], tapped + 0.1, kFrame / 2) << order[i];
    EXPECT_EQ((TestActivity::calls()), (std::vector<std::string>{"Hide_Tool", "Scale_Full", "Scale_View", "Show_Tool"}));

    const Snapshot s = snap();
    EXPECT_TRUE(s.node("Share_Group")["enabled"].get<bool>()) << "the share group stays enabled";
    EXPECT_TRUE(s.node("Tool_Sprite")["visible"].get<bool>());
    EXPECT_TRUE(s.node("setting_panel")["visible"].get<bool>());

    // The capture: the window's size, the scene as drawn, no overlay button and no tool.
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 768);
    EXPECT_EQ(cairo_image_surface_get_height(png), 1024);
    auto is = [](Rgba p, int r, int g, int b) {
        return std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2 && p.a == 255;
    };
    EXPECT_TRUE(is(pixelAt(png, 61, 968), 0, 255, 0)) << "the marker beneath the settings button";
    // Around each place, as a button's face is not one colour.
    for (Vec2 c : {kRow.fan1, kRow.fan2, kRow.fan3, Vec2{384, 300}})
        for (int dx : {-25, 0, 25})
            for (int dy : {-25, 0, 25})
                EXPECT_TRUE(is(pixelAt(png, int(c.x) + dx, int(c.y) + dy), 255, 255, 255)) << c.x + dx << "," << c.y + dy;
    cairo_surface_destroy(png);

    if (const char* dir = std::getenv("CORVALIS_SHOT_DIR")) {
        fs::create_directories(dir);
        fs::copy_file(path, fs::path(dir) / "panel-share-ScreenShot.png", fs::copy_options::overwrite_existing);
        h->shot((fs::path(dir) / "panel-share-frame.png").string());
    }
}

std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Files the share left in the writable folder besides the capture (a temporary file).
std::vector<std::string> strayFiles(const fs::path& dir) {
    std::vector<std::string> stray;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename() != "ScreenShot.png") stray.push_back(e.path().filename().string());
    return stray;
}

// A symbolic link planted at the capture's name, to a file outside the writable folder or to
// nothing: the share replaces the link with the picture and never touches what it points to.
struct PlantedLink {
    const char* name;
    bool targetExists;
};
void PrintTo(const PlantedLink& l, std::ostream* os) { *os << l.name; }
class ShareThroughLink : public PanelTest, public ::testing::WithParamInterface<PlantedLink> {};

TEST_P(ShareThroughLink, ReplacesTheLinkAndLeavesTheOutsideUntouched) {
    openActivity(plainScene(0, 2));
    std::vector<std::string> handed;
    h->setShareHandler([&handed](const std::string& p) { handed.push_back(p); });
    openFan();
    const fs::path dir = engine::FileUtils::instance().getWritablePath();
    const std::string path = writablePath("ScreenShot.png");
    const fs::path outside = fixtures / "precious.png";
    if (GetParam().targetExists) writeSolidPng(outside, 8, 8, 1, 0, 0);
    const std::string before = GetParam().targetExists ? fileBytes(outside) : std::string();
    fs::create_symlink(outside, path);

    const TraceMark m = mark();
    h->advanceTo(tapNow("Share_Btn") + 0.3);

    if (GetParam().targetExists) EXPECT_EQ(fileBytes(outside), before) << "the file outside is untouched";
    else EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << "nothing is created where the link pointed";
    EXPECT_FALSE(fs::is_symlink(path)) << "the link is replaced";
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 768);
    cairo_surface_destroy(png);
    const auto files = traceSince(m, "file");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["path"], path);
    EXPECT_TRUE(traceSince(m, "error").empty());
    EXPECT_EQ(handed, std::vector<std::string>{path});
    EXPECT_TRUE(traceSince(m, "messagebox").empty());
    EXPECT_TRUE(strayFiles(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(Links, ShareThroughLink,
                         ::testing::Values(PlantedLink{"ToAFileOutside", true}, PlantedLink{"Dangling", false}),
                         [](const ::testing::TestParamInfo<PlantedLink>& i) { return std::string(i.param.name); });

// The writable folder unable to take the picture just before a share: one error line with the
// reason, nothing handed to the host, the player told why (a message box, which the window shows
// as a dialog, and a log line), what stood at the name (an earlier capture, a folder) left as it
// was, no temporary file left behind, and the panel plays on (a second share, once the folder
// works again, goes through).
struct WritableFault {
    const char* name;
    void (*breakIt)(const fs::path& dir);
    void (*mendIt)(const fs::path& dir);
    const char* reason;  // the system's words for it
};

void PrintTo(const WritableFault& f, std::ostream* os) { *os << f.name; }

class ShareFault : public PanelTest, public ::testing::WithParamInterface<WritableFault> {};

// A folder name longer than any path may be.
std::string tooLongFolder(const fs::path& dir) { return (dir / std::string(300, 'x') / std::string(4000, 'y')).string(); }

TEST_P(ShareFault, OneLineNothingHandedOverAndTheGamePlaysOn) {
    openActivity(plainScene(0, 2));
    std::vector<std::string> handed;
    h->setShareHandler([&handed](const std::string& p) { handed.push_back(p); });
    openFan();
    const fs::path dir = engine::FileUtils::instance().getWritablePath();
    // An earlier capture lies there.
    writeSolidPng(dir / "ScreenShot.png", 8, 8, 1, 0, 0);
    const std::string earlier = fileBytes(dir / "ScreenShot.png");
    GetParam().breakIt(dir);
    const std::string path = writablePath("ScreenShot.png");
    std::error_code ec;
    const bool folderPlanted = fs::is_directory(path, ec);
    const TraceMark m = mark();
    h->advanceTo(tapNow("Share_Btn") + 0.3);
    GetParam().mendIt(dir);
    std::vector<std::string> errors;
    for (const Json& e : traceSince(m, "error")) errors.push_back(e["text"]);
    EXPECT_EQ(errors, std::vector<std::string>{"cannot write image: " + path + " (" + GetParam().reason + ")"});
    if (folderPlanted) {
        EXPECT_TRUE(fs::is_regular_file(dir / "ScreenShot.png" / "inside.txt")) << "the folder is left as it was";
        fs::remove_all(dir / "ScreenShot.png");
    } else {
        EXPECT_EQ(fileBytes(dir / "ScreenShot.png"), earlier) << "the earlier capture is neither cut off nor removed";
    }
    EXPECT_TRUE(strayFiles(dir).empty()) << "no temporary file outlives the failed share";
    EXPECT_TRUE(handed.empty());
    // The player is told, and the host is not asked to share what was not saved.
    EXPECT_TRUE(traceSince(m, "host").empty()) << "nothing handed to the host";
    const auto boxes = traceSince(m, "messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["title"], "Picture not saved");
    EXPECT_EQ(boxes[0]["text"], std::string("The picture could not be saved: ") + GetParam().reason + ".");
    std::vector<std::string> said;
    for (const Json& e : traceSince(m, "log"))
        if (e["text"].get<std::string>().rfind("Share", 0) == 0) said.push_back(e["text"]);
    EXPECT_EQ(said, std::vector<std::string>{std::string("Share failed: the picture could not be saved (") +
                                             GetParam().reason + ")"});

    const TraceMark again = mark();
    h->advanceTo(tapNow("Share_Btn") + 0.3);
    EXPECT_EQ(traceSince(again, "host").size(), 1u) << "once the folder works again the share goes through";
    EXPECT_TRUE(traceSince(again, "messagebox").empty());
    EXPECT_EQ(handed, std::vector<std::string>{writablePath("ScreenShot.png")});
    EXPECT_TRUE(fs::is_regular_file(dir / "ScreenShot.png"));
}

rlimit g_fileSizeLimit;

INSTANTIATE_TEST_SUITE_P(
    Faults, ShareFault,
    ::testing::Values(
        // Full: the disk takes no more than a few bytes of any file (the process's file size
        // limit; the signal it raises is what a full disk does not raise, so it is ignored).
        WritableFault{"Full",
                      [](const fs::path&) {
                          std::signal(SIGXFSZ, SIG_IGN);
                          ::getrlimit(RLIMIT_FSIZE, &g_fileSizeLimit);
                          rlimit small = g_fileSizeLimit;
                          small.rlim_cur = 64;
                          ::setrlimit(RLIMIT_FSIZE, &small);
                      },
                      [](const fs::path&) {
                          ::setrlimit(RLIMIT_FSIZE, &g_fileSizeLimit);
                          std::signal(SIGXFSZ, SIG_DFL);
                      },
                      "File too large"},
        // A folder at the capture's name, with something in it.
        WritableFault{"Folder",
                      [](const fs::path& d) {
                          fs::remove(d / "ScreenShot.png");
                          fs::create_directory(d / "ScreenShot.png");
                          std::ofstream(d / "ScreenShot.png" / "inside.txt") << "kept";
                      },
                      [](const fs::path&) {}, "Is a directory"},
        // The writable folder's path over the system's limit.
        WritableFault{"PathTooLong",
                      [](const fs::path& d) { engine::FileUtils::instance().setWritablePath(tooLongFolder(d)); },
                      [](const fs::path& d) { engine::FileUtils::instance().setWritablePath(d.string()); },
                      "File name too long"},
        // Read-only: no write permission on the folder (a superuser, whom permissions do not
        // stop, meets a folder at the capture's name instead).
        WritableFault{"ReadOnly",
                      [](const fs::path& d) {
                          if (::geteuid() == 0) {
                              fs::remove(d / "ScreenShot.png");
                              fs::create_directory(d / "ScreenShot.png");
                              std::ofstream(d / "ScreenShot.png" / "inside.txt") << "kept";
                          }
                          fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
                      },
                      [](const fs::path& d) { fs::permissions(d, fs::perms::owner_all); },
                      ::geteuid() == 0 ? "Is a directory" : "Permission denied"}),
    [](const ::testing::TestParamInfo<WritableFault>& i) { return std::string(i.param.name); });

TEST_F(PanelTest, ALevelOutsideTheActivitiesStillCapturesAndShares) {
    for (int level : {0, 4}) {
        openActivity(plainScene(1, level));
        openFan();
        TestActivity::calls().clear();
        const double tapped = tapNow("Share_Btn");
        h->advanceTo(tapped + 0.2);
        EXPECT_TRUE(TestActivity::calls().empty()) << "level " << level << " calls nothing on the scene";
        const auto files = events("file", tapped);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0]["path"], writablePath("ScreenShot.png"));
        EXPECT_TRUE(fs::exists(writablePath("ScreenShot.png")));
        EXPECT_EQ(hostCalls("ShareImageAndroidJNI", tapped), 1);
        h.reset();
    }
}

// Shots of the open fan for a person to look at: into $CORVALIS_SHOT_DIR when it is set,
// else next to the build's assets (the build folder).
TEST_F(PanelTest, ShotsOfTheOpenFan) {
    const char* env = std::getenv("CORVALIS_SHOT_DIR");
    const fs::path dir = env ? fs::path(env) : fs::path(CORVALIS_ASSET_DIR).parent_path() / "shots";
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (const Layout& l : {kRow, kColumn}) {
        TestActivity::Config c;  // the asset pack's art
        c.how_open = l.how_open;
        openActivity(c);
        openFan();
        const Snapshot s = snap();
        const Box settings = s.box("Setting_Btn");
        std::vector<Box> fan{s.box("Menu_Btn"), s.box("Sound_Btn"), s.box("Share_Btn")};
        for (const Box& b : fan) {
            // One row: same height, to the right; one column: same x, going down.
            if (l.how_open == 0) {
                EXPECT_NEAR(b.centre().y, settings.centre().y, 0.5f);
                EXPECT_GT(b.x, settings.x + settings.w - 1);
            } else {
                EXPECT_NEAR(b.centre().x, settings.centre().x, 0.5f);
                EXPECT_LT(b.y + b.h, settings.y + 1);
            }
        }
        if (!ec) h->shot((dir / ("panel-open-how_open-" + std::to_string(l.how_open) + ".png")).string());
        h.reset();
    }
}
