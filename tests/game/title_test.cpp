// The title screen: entrance, the four buttons, the title's busy flag, the back key, the banner
// squeeze and the start of a new game.
#include "tests/support/GameTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Ads.h"
#include "game/app/Globals.h"
#include "game/bridge/BridgeClass.h"

using namespace gametest;

namespace {

// The layer that gets squeezed is taken to be the scene's first child; a node added before it
// would make these checks read the wrong one.
float layerScaleY(const Json& scene) { return scene["children"][0]["sy"].get<float>(); }

// Index of the first event matching `pred`, or -1.
template <class Pred>
int indexOf(const std::vector<Json>& trace, Pred pred) {
    // The scan runs from the front, so the earliest match wins; -1 keeps "not found" apart from a
    // match at index 0.
    for (size_t i = 0; i < trace.size(); ++i)
        if (pred(trace[i])) return int(i);
    return -1;
}

}  // namespace

TEST_F(GameTest, TitleElementsSlideInAndLoop) {
    startGame();
    EXPECT_EQ(screen(), "Main_Screen");
    EXPECT_EQ(effects(), std::vector<std::string>{"Corvalis.mp3"}) << "the title voice at set-up";
    EXPECT_EQ(node("Play_Btn")["sx"], 0.0f) << "play starts invisible";

    h->advanceTo(3.0);
    // All positions are read from one snapshot, so they belong to the same frame.
    const Snapshot s = snap();
    struct Rest {
        const char* name;
        float x, y;
    };
    for (const Rest& r : {Rest{"Char_Sprite", 405, 393}, Rest{"Sound_Btn", 561, 83}, Rest{"Rate_Btn", 179, 83},
                          Rest{"MoreApp_Btn", 45, 967}, Rest{"Play_Btn", 371, 113}}) {
        const Json& n = s.node(r.name);
        EXPECT_NEAR(n["x"].get<float>(), r.x, 1e-3) << r.name;
        // The idle jump moves a button up to 5 points vertically, hence 5.01 here, while x must
        // have come to rest.
        EXPECT_NEAR(n["y"].get<float>(), r.y, 5.01) << r.name << " (within its jump)";
    }
    EXPECT_NEAR(s.node("Title_Sprite")["x"].get<float>(), 384, 1e-3);
    EXPECT_FLOAT_EQ(s.node("Play_Btn")["sx"].get<float>(), 1.0f);
    // Exactly one action means the slide-in has ended and only the loop is left; an entrance still
    // running would be counted too.
    for (const char* looping : {"Title_Sprite", "Play_Btn", "Sound_Btn", "Rate_Btn", "MoreApp_Btn"})
        EXPECT_EQ(s.node(looping)["actions"], 1) << looping << " keeps its idle loop";
    EXPECT_EQ(s.node("Starlight_Emitter")["active"], true);
    EXPECT_EQ(s.node("Burst_Emitter")["active"], false);
    EXPECT_EQ(s.node("Burst_Emitter")["z"], 10);
}

TEST_F(GameTest, NothingReactsInTheFirstSecond) {
    startGame();
    h->advanceTo(2.5);
    // The first run serves only to learn where the speaker comes to rest.
    const Vec2 speaker = centre("Sound_Btn");
    // A fresh start, tapping where the speaker will be before input comes on at 1.0 s.
    h.reset();
    startGame();
    h->advanceBefore(0.9);
    h->tap(speaker);
    h->advanceTo(1.2);
    // A tap that got through would have added the tap sound and turned isSound to 0.
    EXPECT_EQ(effects(), std::vector<std::string>{"Corvalis.mp3"});
    EXPECT_EQ(globals()["isSound"], 1);
}

// Play is in place from the start, growing in from nothing: a tap on it before input comes on
// at 1.0 s is dropped; the same tap just after starts the game.
TEST_F(GameTest, PlayTakesTapsFromTheEndOfTheFirstSecond) {
    struct Case {
        double at;
        bool starts;
    };
    // The two taps lie on either side of the 1.0 s mark, at 0.9 and 1.02.
    for (const Case c : {Case{0.9, false}, Case{1.02, true}}) {
        startGame();
        h->advanceBefore(c.at);
        const Snapshot s = snap();
        // With an empty box the tap at 0.9 would miss anyway and prove nothing about input being
        // off.
        ASSERT_GT(s.box("Play_Btn").w, 0) << "play is there to be tapped at " << c.at;
        h->tap(s.centre("Play_Btn"));
        // 0.6 s outlasts the 0.4 s pulse that comes before the scene change, so the loading screen
        // has entered by the time the scenes are listed.
        h->advanceTo(c.at + 0.6);
        const auto fx = effects();
        EXPECT_EQ(count(fx, "tool_particle.mp3"), c.starts ? 1 : 0) << "tap at " << c.at;
        EXPECT_EQ(count(fx, "tap button.mp3"), c.starts ? 1 : 0) << c.at;
        EXPECT_EQ(scenes("enter"), c.starts ? (std::vector<std::string>{"Main_Screen", "loading_add"})
                                            : std::vector<std::string>{"Main_Screen"})
            << c.at;
        h.reset();
    }
}

TEST_F(GameTest, BannerSqueezesTheSceneOnceLoaded) {
    struct Case {
        bool network;
        float scale;
        bool adShown;
    };
    // 0.921875 of 1024 points is 944, so the squeezed layer gives up 80 points of height.
    for (const Case& c : {Case{true, 0.921875f, true}, Case{false, 1.0f, false}}) {
        startGame({.network = c.network});
        h->advanceTo(1.9);
        EXPECT_EQ(layerScaleY(scene()), 1.0f) << "not loaded yet";
        // The load completes between 1.9 and 2.2 s; the scale is read on both sides of it.
        h->advanceTo(2.2);
        EXPECT_EQ(layerScaleY(scene()), c.scale) << "network " << c.network;
        EXPECT_EQ(globals()["adShown"], c.adShown);
        EXPECT_EQ(globals()["BridgeClass::isAdShowing"], c.network);
        // With the anchor at the top centre the layer shrinks towards the top edge, which leaves
        // the freed strip at the bottom.
        EXPECT_EQ(scene()["children"][0]["anchor"], Json::array({0.5, 1.0}));

        // Only the banner's own load shows it; the other placements' loads do not.
        std::vector<std::string> shown;
        // Three placements are cached at launch, home, gameover and rewarded, so a listener that
        // showed whatever had loaded would list more than home.
        for (const Json& e : events("ad"))
            if (e.value("op", "") == "show") shown.push_back(e["placement"].get<std::string>());
        EXPECT_EQ(shown, c.network ? std::vector<std::string>{"home"} : std::vector<std::string>{});
        h.reset();
    }
}

TEST_F(GameTest, BannerLosingTheNetworkRestoresFullHeight) {
    startGame();
    h->advanceTo(2.5);
    // Without the squeeze in place first, the return to 1.0 below would show nothing.
    ASSERT_EQ(layerScaleY(scene()), 0.921875f);
    // A tap on a child hits it with the scene squeezed as well.
    tapOn("Sound_Btn");
    h->advance(0.1);
    EXPECT_EQ(globals()["isSound"], 0);
    h->network(false);
    h->advance(0.1);
    EXPECT_EQ(layerScaleY(scene()), 1.0f);
    EXPECT_EQ(globals()["BridgeClass::isAdShowing"], false);
    // The two flags part here: losing the network clears BridgeClass::isAdShowing but leaves
    // adShown set.
    EXPECT_EQ(globals()["adShown"], true) << "nothing hides the banner";
}

TEST_F(GameTest, SpeakerSwitchesAllSoundAndBack) {
    startGame();
    h->advanceTo(3.0);
    struct Step {
        int isSound;
        float music, effects;
        const char* image;
    };
    // The second step starts from the state the first one leaves, so the order off, then on,
    // matters.
    for (const Step& s : {Step{0, 0.0f, 0.0f, "Speaker_OFF.png"}, Step{1, 0.2f, 1.0f, "Speaker_On.png"}}) {
        // A fresh mark for each step keeps the first tap's sound and volume events out of the
        // second search.
        const TraceMark before = mark();
        tapOn("Sound_Btn");
        h->advance(0.1);
        const auto since = traceSince(before);
        const int tap = indexOf(since, [](const Json& e) { return e["ev"] == "sound" && e["file"] == "tap button.mp3"; });
        const int volume = indexOf(since, [](const Json& e) { return e["ev"] == "volume"; });
        ASSERT_GE(tap, 0);
        ASSERT_GE(volume, 0);
        // Positions in the trace are compared rather than times, since both events may belong to
        // the same frame.
        EXPECT_LT(tap, volume) << "the tap sound starts before the volumes change";
        EXPECT_FLOAT_EQ(engine::AudioEngine::instance().getBackgroundMusicVolume(), s.music);
        EXPECT_FLOAT_EQ(engine::AudioEngine::instance().getEffectsVolume(), s.effects);
        EXPECT_EQ(globals()["isSound"], s.isSound);
        EXPECT_EQ(node("Sound_Btn")["image"], s.image);
        EXPECT_TRUE(events("dispatch", 3.0).empty()) << "no animation, input stays on";
    }
}

// Only the start of a touch acts: a finger put down on the speaker and dragged onto play
// switches the sound once and starts no game.
TEST_F(GameTest, DragActsWhereItBegins) {
    startGame();
    h->advanceTo(3.0);
    // The finger ends on play, so a button that reacted to a move or a lift would add
    // "tool_particle.mp3" and the loading scene.
    dragNode("Sound_Btn", centre("Play_Btn"), 0.3);
    h->advance(0.5);
    EXPECT_EQ(globals()["isSound"], 0);
    EXPECT_EQ(effects(3.0), std::vector<std::string>{"tap button.mp3"});
    EXPECT_TRUE(scenes("enter", 3.0).empty());
    EXPECT_EQ(screen(), "Main_Screen");
}

TEST_F(GameTest, PlayWinsWhereItOverlapsTheSpeaker) {
    startGame();
    // The speaker overshoots to the left at the end of its slide; look for a frame in which the
    // two boxes overlap and tap in the middle of the overlap.
    h->advanceTo(1.0);
    std::optional<Vec2> overlap;
    // Stepping single frames is needed because the overlap may last only briefly; the search
    // starts at 1.0 s, when input comes on, and gives up at 2.6 s.
    while (h->now() < 2.6 && !overlap) {
        h->stepFrames(1);
        const Box p = box("Play_Btn"), s = box("Sound_Btn");
        const float x0 = std::max(p.x, s.x), x1 = std::min(p.x + p.w, s.x + s.w);
        const float y0 = std::max(p.y, s.y), y1 = std::min(p.y + p.h, s.y + s.h);
        // More than 2 points of overlap on each axis leaves the tap over 1 point inside both
        // boxes: a strip from 500 to 503 is tapped at 501.5.
        if (x1 - x0 > 2 && y1 - y0 > 2) overlap = Vec2((x0 + x1) / 2, (y0 + y1) / 2);
    }
    // Whether the boxes meet depends on the image sizes, so no overlap is reported as a skip and
    // not as a pass.
    if (!overlap) GTEST_SKIP() << "with these images play and the speaker never overlap";
    const double t = h->now();
    h->tap(*overlap);
    h->advance(0.1);
    EXPECT_EQ(globals()["isSound"], 1) << "the speaker was not switched";
    const auto fx = effects(t);
    EXPECT_EQ(fx, (std::vector<std::string>{"tap button.mp3", "tool_particle.mp3"}));
    // Together with the 0.1 s above this makes 0.5 s, past the 0.4 s pulse.
    h->advance(0.4);
    EXPECT_EQ(scenes("enter", t), std::vector<std::string>{"loading_add"});
}

TEST_F(GameTest, PlayBurstsPulsesAndFadesToTheLoadingScreen) {
    startGame();
    // Stopping just before 3.0 lets the frame at 3.0 handle the tap, so its events carry that time
    // and the scene change can be expected at 3.4 exactly.
    h->advanceBefore(3.0);
    tapOn("Play_Btn");
    h->stepFrames(1);
    EXPECT_EQ(effects(3.0), (std::vector<std::string>{"tap button.mp3", "tool_particle.mp3"}));
    const Json burst = node("Burst_Emitter");
    EXPECT_EQ(burst["active"], true);
    EXPECT_NEAR(burst["x"].get<float>(), node("Play_Btn")["x"].get<float>(), 1e-3);
    const auto off = events("dispatch", 3.0);
    // One event, and it switches input off: at this point nothing has switched it back on.
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0]["enabled"], false);

    // A second tap while input is off cannot start a second transition.
    h->advanceBefore(3.2);
    tapOn("Play_Btn");
    h->advanceTo(5.0);
    EXPECT_EQ(scenes("enter", 3.0), std::vector<std::string>{"loading_add"});
    EXPECT_NEAR(events("scene", 3.0).front()["t"].get<double>(), 3.4, 1e-3) << "after the 0.4 s pulse";
    EXPECT_EQ(count(effects(3.0), "tap button.mp3"), 1);
}

TEST_F(GameTest, TitleVoiceOnceForTwoQuickTaps) {
    startGame();
    h->advanceTo(3.0);
    tapOn("Title_Sprite");
    h->advance(0.1);
    // Opacity 250 marks the title as busy and 255 as idle; the difference is barely visible.
    EXPECT_EQ(node("Title_Sprite")["opacity"], 250);
    h->advance(0.4);
    // This tap comes at 3.5, after the 0.4 s pulse has ended, so it is the further 3 s of being
    // busy that turn it away.
    tapOn("Title_Sprite");
    h->advance(0.1);
    EXPECT_EQ(count(effects(3.0), "Corvalis.mp3"), 1);
    EXPECT_EQ(count(effects(3.0), "tap button.mp3"), 0) << "the title has no tap sound";

    // Busy for the pulse (0.4 s) and 3 s more, then idle again.
    h->advanceTo(3.0 + 3.4 - 0.05);
    EXPECT_EQ(node("Title_Sprite")["opacity"], 250);
    // Idle again at about 6.4, counted from the first tap. Had the tap at 3.5 started the wait
    // anew, the title would stay busy until about 6.9.
    h->advanceTo(3.0 + 3.4 + 0.05);
    EXPECT_EQ(node("Title_Sprite")["opacity"], 255);
    tapOn("Title_Sprite");
    h->advance(0.1);
    EXPECT_EQ(count(effects(3.0), "Corvalis.mp3"), 2);
}

TEST_F(GameTest, StarOpensTheRatePromptAndMoreAppsTheStorePage) {
    startGame();
    h->advanceBefore(3.0);
    tapOn("Rate_Btn");
    h->advanceTo(3.5);
    const auto rate = events("rate", 3.0);
    ASSERT_EQ(rate.size(), 1u);
    EXPECT_EQ(rate[0]["op"], "show");
    EXPECT_EQ(rate[0]["forced"], true);
    EXPECT_EQ(effects(3.0), std::vector<std::string>{"tap button.mp3"});
    auto dispatch = events("dispatch", 3.0);
    // Off and on again, one each; the gap measured below is the length of the pulse.
    ASSERT_EQ(dispatch.size(), 2u);
    EXPECT_EQ(dispatch[0]["enabled"], false);
    EXPECT_EQ(dispatch[1]["enabled"], true);
    EXPECT_NEAR(dispatch[1]["t"].get<double>() - dispatch[0]["t"].get<double>(), 0.4, 1e-3);

    h->advanceBefore(4.0);
    tapOn("MoreApp_Btn");
    h->advanceTo(4.2);
    EXPECT_TRUE(events("url", 4.0).empty()) << "the store opens after the pulse";
    h->advanceTo(4.5);
    const auto url = events("url", 4.0);
    ASSERT_EQ(url.size(), 1u);
    EXPECT_EQ(url[0]["url"], kMoreAppsUrl);
    dispatch = events("dispatch", 4.0);
    ASSERT_EQ(dispatch.size(), 2u);
    EXPECT_EQ(dispatch[1]["enabled"], true);
    // The two may share a frame and so a time, which is why equality is allowed; which comes first
    // within the frame is checked by the trace order in the next test.
    EXPECT_LE(dispatch[1]["t"].get<double>(), url[0]["t"].get<double>());
    EXPECT_EQ(screen(), "Main_Screen");
}

// The order in which a tap on the star and on more-apps reach the platform, all within their
// frames: the rate prompt before the tap sound; input back (after the pulse) before the store
// page opens.
TEST_F(GameTest, StarAndMoreAppsCallTheirPluginsInOrder) {
    struct Case {
        const char* button;
        std::vector<std::string> order;
    };
    // The two buttons differ at the start: the star calls its plugin at once, ahead of its tap
    // sound, while more-apps waits until the pulse is over.
    const Case cases[] = {
        {"Rate_Btn", {"rate show", "sound tap button.mp3", "dispatch false", "dispatch true"}},
        {"MoreApp_Btn", {"sound tap button.mp3", "dispatch false", "dispatch true", "url"}},
    };
    for (const Case& c : cases) {
        startGame();
        h->advanceBefore(3.0);
        // The mark is set after start-up, so the launch's own rate, sound and dispatch events stay
        // out of the list.
        const TraceMark m = mark();
        tapOn(c.button);
        h->advanceTo(3.5);
        std::vector<std::string> seen;
        // Events of other kinds are passed over, but a repeated call of these four would lengthen
        // the list and fail.
        for (const Json& e : traceSince(m)) {
            const std::string ev = e["ev"];
            if (ev == "rate") seen.push_back("rate " + e["op"].get<std::string>());
            else if (ev == "sound") seen.push_back("sound " + e["file"].get<std::string>());
            else if (ev == "dispatch") seen.push_back(e["enabled"].get<bool>() ? "dispatch true" : "dispatch false");
            else if (ev == "url") seen.push_back("url");
        }
        EXPECT_EQ(seen, c.order) << c.button;
        h.reset();
    }
}

TEST_F(GameTest, BackKeyOpensTheExitPromptAfterTwoSeconds) {
    struct Case {
        bool hostHasPopup;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        engine::HarnessOptions o;
        // With popup1 taken away from the host the call is still made and recorded, only with
        // found set to false; the game must carry on either way.
        if (!c.hostHasPopup) o.withoutHostMethods = {"popup1"};
        startGame(o);
        h->advanceBefore(1.5);
        h->back();
        h->advanceTo(1.9);
        EXPECT_EQ(hostCalls("popup1"), 0) << "the back key is not heard before 2.0 s";
        h->advanceBefore(2.5);
        h->back();
        h->advanceTo(2.6);
        const auto host = events("host");
        // One call in the whole run: the press at 1.5 was dropped, not kept and delivered once the
        // key is heard.
        ASSERT_EQ(host.size(), 1u);
        EXPECT_EQ(host[0]["class"], AppActivityClassName);
        EXPECT_EQ(host[0]["method"], "popup1");
        // The JNI signature of a method that takes no arguments and returns nothing.
        EXPECT_EQ(host[0]["signature"], "()V");
        EXPECT_TRUE(host[0]["arg"].is_null());
        EXPECT_EQ(host[0]["found"], c.hostHasPopup);
        EXPECT_EQ(screen(), "Main_Screen") << "the host ends the app, not the game";
        h.reset();
    }
}

TEST_F(GameTest, SoundOffSurvivesBackgroundAndForeground) {
    startGame();
    h->advanceTo(3.0);
    tapOn("Sound_Btn");
    h->advance(0.1);
    // Counted after the speaker was switched off, so the volume events of that tap are already
    // included.
    const size_t volumes = events("volume").size();
    h->background();
    h->advance(1.0);
    h->foreground();
    h->advance(0.5);
    EXPECT_EQ(events("volume").size(), volumes) << "background and foreground leave the volume alone";
    EXPECT_FLOAT_EQ(engine::AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_FALSE(events("music", 3.0).empty());
    // The music does resume, but at volume 0, so the player hears nothing.
    EXPECT_EQ(events("music").back()["op"], "resume");
}

TEST_F(GameTest, ReturningToTheTitleStartsANewGame) {
    startGame();
    h->advanceTo(3.0);
    tapOn("Sound_Btn");  // off
    h->advance(0.1);
    goToLevelSelection();
    // The choices are written straight into the globals, with values other than those a new game
    // gives them, so a reset that misses one shows up below.
    int* choices[] = {&EyeBall, &EyeLash, &EyeShadow, &Blush, &Lips,   &Earing, &Neclash,
                      &Tika,    &Nath,    &Hair,      &Breslat, &Dress, &Shose};
    for (int* c : choices) *c = 4;
    isWhichLevel = 3;
    h->advance(2.5);
    h->back();
    h->advance(0.1);
    // The limit of 200 frames makes a title that never arrives end in the assertion below instead
    // of an endless loop.
    for (int i = 0; i < 200 && screenRunning() != "Main_Screen"; ++i) h->stepFrames(1);
    ASSERT_EQ(screen(), "Main_Screen");
    const Json g = globals();
    for (const char* name : {"EyeBall", "EyeLash", "EyeShadow", "Blush", "Lips", "Earing", "Neclash", "Tika", "Nath",
                             "Hair", "Breslat", "Dress", "Shose"})
        EXPECT_EQ(g[name], 0) << name;
    EXPECT_EQ(g["isWhichLevel"], 1);
    // The sound switch is not part of the game's choices: it stays off while they go back to 0 and
    // isWhichLevel to 1.
    EXPECT_EQ(g["isSound"], 0);
    EXPECT_EQ(node("Sound_Btn")["image"], "Speaker_OFF.png") << "the new title reads the switch";
}

TEST_F(GameTest, EachTitleInstallsOneListenerAndReleasesTheOneBefore) {
    startGame();
    BridgeClass* first = BridgeClass::installedListener();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::AdsPlugin::instance().getListener(), first);
    first->retain();  // keep it observable after the bridge lets go of it
    // One reference keeps the installed listener alive and the other is the test's own.
    EXPECT_EQ(first->referenceCount(), 2);

    goToLevelSelection();
    h->advance(2.5);
    h->back();
    const double back = h->now();
    // The new title enters with the fade: squeezed from its first frame, banner still shown.
    for (int i = 0; i < 200 && scenes("enter", back).empty(); ++i) h->stepFrames(1);
    ASSERT_EQ(screen(), "Main_Screen");
    EXPECT_EQ(layerScaleY(scene()), 0.921875f);
    EXPECT_EQ(globals()["adShown"], true);

    BridgeClass* second = BridgeClass::installedListener();
    // Since the test still holds the first listener, its address cannot be given to the second,
    // and different pointers do mean different objects.
    EXPECT_NE(second, first);
    EXPECT_EQ(engine::AdsPlugin::instance().getListener(), second);
    // The one left is the test's own, so without the retain above this read would touch a freed
    // object.
    EXPECT_EQ(first->referenceCount(), 1) << "the replaced listener is no longer kept alive";
    // The bridge and the plugin both point at the second listener, yet it has one reference: they
    // do not each hold their own.
    EXPECT_EQ(second->referenceCount(), 1);
    // Gives back the test's reference, the last one, so first must not be used after this.
    first->release();
}
