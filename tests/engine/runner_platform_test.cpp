// The platform stand-ins as the game meets them through the headless clock: the simulated ad
// network, the host's static methods, the application object, open-URL and the message box.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Host.h"
#include "tests/support/Harness.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Keeps the game time with each placement, so a test can check when an ad was reported and in what
// order, not just that it was.
struct RecordingListener : AdsListener {
    std::vector<std::pair<double, std::string>> loaded;
    void adViewDidReceiveAd(const std::string& name) override { loaded.push_back({GameClock::now(), name}); }
};

void startEmpty(Harness& h) { h.runScene(Scene::create()); }

}  // namespace

// Two requests made at time 0 come due at 2.0, and the listener is changed halfway, at 1.0. The
// report goes to the listener set when the ad loads, not to the one set when it was requested.
TEST(SimulatedAds, ACachedPlacementLoadsTwoSecondsLaterAndTheListenerOfThatMomentIsTold) {
    Harness h;
    startEmpty(h);
    AdsPlugin& ads = AdsPlugin::instance();
    RecordingListener early, late;
    ads.setListener(&early);
    ads.cache("home");
    ads.cache("gameover");
    h.advance(1.0);
    ads.setListener(&late);  // the plug-in keeps one listener: the newest
    // One frame of 1/60 s before the load is due. Together with the check at 2.0 this pins the
    // load to a single frame.
    h.advanceTo(2.0 - 1.0 / 60);
    EXPECT_FALSE(ads.isAvailable("home"));
    h.advanceTo(2.0);
    EXPECT_TRUE(ads.isAvailable("home"));
    EXPECT_TRUE(ads.isAvailable("gameover"));
    EXPECT_TRUE(early.loaded.empty());
    // Both ads load in the same frame and are reported in the order they were cached.
    ASSERT_EQ(late.loaded.size(), 2u);
    EXPECT_EQ(late.loaded[0], (std::pair<double, std::string>{2.0, "home"}));
    EXPECT_EQ(late.loaded[1].second, "gameover");

    // What the ad network does is traced as "ad-event", what the game asks of it as "ad". The two
    // are read separately here.
    const std::vector<Json> ev = h.events("ad-event");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0]["op"], "loaded");
    EXPECT_EQ(ev[0]["placement"], "home");
    EXPECT_EQ(ev[0]["t"], 2.0);
    const std::vector<Json> calls = h.events("ad");
    // Four calls: the first listener, two caches, and the second listener. Setting a listener is
    // traced too.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0]["op"], "listener");
    EXPECT_EQ(calls[1]["op"], "cache");
    EXPECT_EQ(calls[1]["placement"], "home");
    // The plug-in is a single shared object and late lives on this test's stack, so the pointer
    // has to be taken back before the test ends.
    ads.setListener(nullptr);
}

// Loaded at 2.0 and shown at 2.0, the ad is used up at once, and the new request that show makes
// by itself comes due at 4.0 without another cache call.
TEST(SimulatedAds, ShowingAFullScreenAdUsesItUpAndFetchesItAgain) {
    Harness h;
    startEmpty(h);
    AdsPlugin& ads = AdsPlugin::instance();
    ads.cache("rewarded");
    h.advance(2.0);
    ASSERT_TRUE(ads.isAvailable("rewarded"));
    ads.show("rewarded");
    EXPECT_FALSE(ads.isAvailable("rewarded"));
    EXPECT_TRUE(ads.isFullScreenAdVisible(h.now()));
    EXPECT_EQ(ads.fullScreenPlacement(h.now()), "rewarded");
    // At 3.5 s the ad has left the screen by itself; no call closes it. The next one is not ready
    // yet.
    h.advance(1.5);
    EXPECT_FALSE(ads.isFullScreenAdVisible(h.now()));
    h.advanceTo(4.0 - 1.0 / 60);
    EXPECT_FALSE(ads.isAvailable("rewarded"));
    h.advanceTo(4.0);
    EXPECT_TRUE(ads.isAvailable("rewarded"));
    // Showing what is not loaded shows nothing.
    ads.cache("gameover");
    // Requested in this same moment, so it cannot have loaded and the call puts nothing on screen.
    ads.show("gameover");
    EXPECT_FALSE(ads.isFullScreenAdVisible(h.now()));
}

TEST(SimulatedAds, WithoutNetworkNothingLoadsAndTurningItOffUnloadsEverything) {
    HarnessOptions o;
    // The network is off from the start, so the request made below has never had a chance to load.
    o.network = false;
    Harness h(o);
    startEmpty(h);
    AdsPlugin& ads = AdsPlugin::instance();
    RecordingListener l;
    ads.setListener(&l);
    ads.cache("home");
    // The wish to show is remembered. The banner appears by itself once the ad has loaded, as the
    // check after the network returns shows, with no second call.
    ads.show("home");
    // Far longer than the 2 s a load takes, so an unanswered request is seen to wait and not
    // merely to be slow.
    h.advance(10);
    EXPECT_FALSE(ads.isAvailable("home"));
    EXPECT_FALSE(ads.isBannerVisible());
    EXPECT_TRUE(l.loaded.empty());

    // The network comes back: the outstanding request loads 2.0 s later.
    h.network(true);
    h.advance(2.0);
    EXPECT_TRUE(ads.isAvailable("home"));
    EXPECT_TRUE(ads.isBannerVisible());
    ASSERT_EQ(l.loaded.size(), 1u);
    // The 2 s count from the return of the network: 10 + 2 = 12, not 2 s from the cache call at 0.
    EXPECT_DOUBLE_EQ(l.loaded[0].first, 12.0);

    // Losing the network takes effect at once: the loaded ad and the visible banner are gone
    // before the clock moves again.
    h.network(false);
    EXPECT_FALSE(ads.isAvailable("home"));
    EXPECT_FALSE(ads.isBannerVisible());
    ads.setListener(nullptr);
}

// The listener dies before the ad is requested, and the load then goes through with nobody to
// tell. Clearing the pointer first is the owner's duty.
TEST(SimulatedAds, TheListenerIsNotOwnedByThePlugin) {
    Harness h;
    startEmpty(h);
    {
        auto l = std::make_unique<RecordingListener>();
        AdsPlugin::instance().setListener(l.get());
        AdsPlugin::instance().setListener(nullptr);
    }  // deleted by its owner; the plug-in must not touch it again
    AdsPlugin::instance().cache("home");
    // Past the 2.0 s at which the load is due, the moment when a listener still held would have
    // been called.
    h.advance(3);
    EXPECT_TRUE(AdsPlugin::instance().isAvailable("home"));
}

TEST(SimulatedAds, TheBannerIsFiftyDpAtFrameWidthOver360) {
    // The height is 50 × width / 360, rounded to the nearest pixel: 1080 gives 150, 720 gives 100,
    // 1440 gives 200, and 768 gives 106.67, hence 107.
    struct Case {
        Size frame;
        int height;
    } cases[] = {{{1080, 1920}, 150}, {{720, 1280}, 100}, {{1440, 2560}, 200}, {{768, 1024}, 107}};
    for (const Case& c : cases) {
        // The frame is a setting of the harness, so each size needs a harness of its own.
        HarnessOptions o;
        o.frame = c.frame;
        Harness h(o);
        startEmpty(h);
        EXPECT_EQ(AdsPlugin::instance().getBannerHeight(), c.height) << c.frame.width;
    }
}

// In the table above the width is the shorter side in each row, so it cannot tell the two rules
// apart. Here both 1920 × 1080 and 1080 × 1920 give 50 × 1080 / 360 = 150, and a side of 100 gives
// 13.9, rounded to 14, whichever way the frame is turned.
TEST(SimulatedAds, TheBannerDensityComesFromTheShorterSideEitherWayUp) {
    struct Case {
        Size frame;
        int height;
    } cases[] = {{{1920, 1080}, 150}, {{1080, 1920}, 150}, {{1280, 720}, 100}, {{1080, 100}, 14}, {{100, 1080}, 14}};
    for (const Case& c : cases) {
        HarnessOptions o;
        o.frame = c.frame;
        Harness h(o);
        startEmpty(h);
        EXPECT_EQ(AdsPlugin::instance().getBannerHeight(), c.height) << c.frame.width << "x" << c.frame.height;
    }
}

// The banner (150 px of a 1080 × 1920 frame: the bottom 80 design points) is an ad view over the
// game: touches that begin on it are the ad's, from their begin to their end.
TEST(SimulatedAds, ATouchThatBeginsOnTheShownBannerGoesToTheAdNotTheGame) {
    Harness h;
    auto scene = Scene::create();
    h.runScene(scene);
    std::vector<std::string> game;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        // Rounded to a whole number, so that the text can be compared exactly after the position
        // has been converted between frame and design points.
        game.push_back("began " + std::to_string(int(std::lround(t->getLocation().y))));
        return true;
    };
    l->onTouchMoved = [&](Touch*, Event*) { game.push_back("moved"); };
    l->onTouchEnded = [&](Touch*, Event*) { game.push_back("ended"); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, scene.get());
    AdsPlugin& ads = AdsPlugin::instance();
    // Reads the whole trace on each call, so its size only grows. The cases below compare the size
    // before and after a touch instead of resetting anything.
    auto clicks = [&] {
        std::vector<std::string> out;
        for (const Json& e : h.events("ad"))
            if (e["op"] == "click") out.push_back(e["placement"].get<std::string>());
        return out;
    };
    ads.cache("home");
    ads.show("home");
    h.tap({384, 40});  // not loaded yet: nothing on screen, the game has the whole frame
    h.advance(0.1);
    EXPECT_EQ(game, (std::vector<std::string>{"began 40", "ended"}));
    EXPECT_TRUE(clicks().empty());

    // The ad was cached at about 0 and loads at 2.0. The earlier show call was waiting for it, so
    // the banner is up without being asked for again.
    h.advanceTo(2.5);
    ASSERT_TRUE(ads.isBannerVisible());
    game.clear();
    struct Case {
        const char* what;
        std::function<void()> touch;
        std::vector<std::string> game;
        size_t clicks;
    };
    // The taps at 79 and 81 lie on either side of the edge at 80. The two drags show that the
    // starting point decides: one that begins on the banner gives the game nothing, not even its
    // later moves, and one that begins in the game stays with the game to its end and is no click.
    // At 0.05 s, three frames, it gives two moves and the end.
    const std::vector<Case> cases = {
        {"a tap on the banner", [&] { h.tap({384, 40}); }, {}, 1},
        {"a tap on its top row", [&] { h.tap({10, 79}); }, {}, 1},
        {"a tap just above it", [&] { h.tap({384, 81}); }, {"began 81", "ended"}, 0},
        {"a drag from the banner into the game", [&] { h.drag({384, 40}, {384, 600}, 0.2); }, {}, 1},
        {"a drag from the game onto the banner", [&] { h.drag({384, 600}, {384, 40}, 0.05); },
         {"began 600", "moved", "moved", "ended"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.clear();
        // Clicks of earlier cases are still in the trace, so each case is judged by the
        // difference.
        const size_t before = clicks().size();
        c.touch();
        h.advance(0.1);
        EXPECT_EQ(game, c.game);
        EXPECT_EQ(clicks().size() - before, c.clicks);
    }
    EXPECT_EQ(clicks().front(), "home");
    const std::vector<Json> ad = h.events("ad");
    EXPECT_EQ(ad.back()["placement"], "home");

    // Hidden, the banner takes nothing.
    ads.hide("home");
    game.clear();
    h.tap({384, 40});
    h.advance(0.1);
    EXPECT_EQ(game, (std::vector<std::string>{"began 40", "ended"}));
}

// --ads none: a desktop without an ad network. Nothing loads, nothing covers the game, the
// rewarded ad rewards at once, and the trace still has every call with its outcome.
TEST(NoAds, NothingLoadsOrShowsTheRewardComesAtOnceAndEveryCallIsTracedWithItsOutcome) {
    HarnessOptions o;
    // The mode is separate from the network setting: the loop below switches the network on and
    // off and expects the same answers both times.
    o.ads = AdsMode::None;
    Harness h(o);
    startEmpty(h);
    AdsPlugin& ads = AdsPlugin::instance();
    // Adds the reward to what the base already records, so one listener shows both that rewards
    // come and that no load is ever reported.
    struct Rewards : RecordingListener {
        std::vector<std::string> granted;
        void reward(const std::string& name, const std::string& currency, double amount) override {
            granted.push_back(name + " " + currency + " " + std::to_string(int(amount)));
        }
    } listener;
    ads.setListener(&listener);
    ads.init();
    for (const char* name : {"home", "gameover", "rewarded", "elsewhere"}) ads.cache(name);
    ads.show("home");
    h.advance(3.0);
    for (bool network : {true, false}) {
        SCOPED_TRACE(network ? "network on" : "network off");
        h.network(network);
        h.advance(2.5);
        EXPECT_EQ(ads.getBannerHeight(), 0);
        EXPECT_FALSE(ads.isBannerVisible());
        EXPECT_FALSE(ads.isOnBanner({540, 1900}));
        // The game offers an ad for a locked item when the banner answers, then the rewarded one.
        EXPECT_TRUE(ads.isAvailable("home"));
        // Ready without having been reported as loaded: the list of loads is still empty at the
        // end.
        EXPECT_TRUE(ads.isAvailable("rewarded"));
        EXPECT_FALSE(ads.isAvailable("gameover"));
        ads.show("gameover");
        EXPECT_FALSE(ads.isFullScreenAdVisible(h.now()));
        // The reward is given inside this call, with no ad on screen and no time to wait, and the
        // placement stays ready. Two rounds of the loop make the two rewards expected below.
        ads.show("rewarded");
        EXPECT_FALSE(ads.isFullScreenAdVisible(h.now()));
        EXPECT_TRUE(ads.isAvailable("rewarded")) << "ready again at once";
    }
    EXPECT_TRUE(listener.loaded.empty());
    EXPECT_EQ(listener.granted, (std::vector<std::string>{"rewarded reward 1", "rewarded reward 1"}));
    // Each call becomes one line of text. Setting a listener and init have no placement, written
    // as "-", and no outcome, so both fields are checked before they are read.
    std::vector<std::string> calls;
    for (const Json& e : h.events("ad"))
        calls.push_back(e["op"].get<std::string>() + " " + (e["placement"].is_null() ? "-" : e["placement"].get<std::string>()) +
                        (e.contains("outcome") ? ": " + e["outcome"].get<std::string>() : ""));
    // Eleven calls: listener, init, four caches and the banner's show, then two shows in each of
    // the two rounds. The listener is taken away after this list is read, so that call is not in
    // it.
    const std::vector<std::string> want = {
        "listener -", "init -", "cache home: no ad network", "cache gameover: no ad network", "cache rewarded: ready",
        "cache elsewhere: unknown placement", "show home: no banner",
        "show gameover: no fill", "show rewarded: rewarded", "show gameover: no fill", "show rewarded: rewarded"};
    EXPECT_EQ(calls, want);
    const std::vector<Json> granted = h.events("ad-event");
    ASSERT_EQ(granted.size(), 2u);
    EXPECT_EQ(granted[0]["op"], "reward");
    EXPECT_EQ(granted[0]["placement"], "rewarded");
    ads.setListener(nullptr);
}

// The same call has different outcomes depending on the state. Before the load, showing home
// waits, while gameover, never requested, is simply not loaded. After 2 s, caching home again
// finds it loaded and starts no new request, and showing it succeeds. Gameover is requested and
// shown in the same moment, so it is still not loaded.
TEST(SimulatedAds, ShowAndCacheAreTracedWithTheirOutcome) {
    Harness h;
    startEmpty(h);
    AdsPlugin& ads = AdsPlugin::instance();
    ads.cache("home");
    ads.show("home");
    ads.show("gameover");
    h.advance(2.0);
    ads.cache("home");
    ads.show("home");
    ads.cache("gameover");
    ads.show("gameover");
    std::vector<std::string> calls;
    // Both fields are read without a check, which holds because this test makes only cache and
    // show calls. A call to setListener or init would add an entry with no placement.
    for (const Json& e : h.events("ad"))
        calls.push_back(e["op"].get<std::string>() + " " + e["placement"].get<std::string>() + ": " +
                        e["outcome"].get<std::string>());
    EXPECT_EQ(calls, (std::vector<std::string>{"cache home: requested", "show home: waiting", "show gameover: not loaded",
                                               "cache home: loaded", "show home: shown", "cache gameover: requested",
                                               "show gameover: not loaded"}));
}

TEST(HostCalls, ALookupIsTracedWithItsArgumentAndAMissingMethodIsNotFound) {
    HarnessOptions o;
    // Makes one host method disappear, as on a host that does not have it, while the others stay.
    o.withoutHostMethods = {"popup1"};
    Harness h(o);
    std::vector<std::string> shared;
    h.setShareHandler([&](const std::string& path) { shared.push_back(path); });
    HostEnvironment& env = h.host();
    const std::string cls = kDefaultHostClass;
    // A method that is missing is reported by the result, and nothing is thrown; the game can
    // carry on.
    EXPECT_FALSE(env.callStaticVoidMethod(cls, "popup1", "()V"));
    EXPECT_TRUE(env.callStaticVoidMethod(cls, "ShareImageAndroidJNI", "(Ljava/lang/String;)V", std::string("ScreenShot.png")));
    // Wrong signature or class: the lookup fails.
    EXPECT_FALSE(env.callStaticVoidMethod(cls, "ShareImageAndroidJNI", "()V"));
    EXPECT_FALSE(env.callStaticVoidMethod("org/other/Activity", "ShareImageAndroidJNI", "(Ljava/lang/String;)V",
                                          std::string("x")));
    // Four lookups but one share: the handler is reached only when the class, the method and the
    // signature all match.
    ASSERT_EQ(shared.size(), 1u);
    // The game passes a bare file name; the handler gets it with the writable folder in front.
    EXPECT_EQ(shared[0], FileUtils::instance().getWritablePath() + "ScreenShot.png");

    // Failed lookups are traced as well, so all four calls appear, told apart by "found".
    const std::vector<Json> ev = h.events("host");
    ASSERT_EQ(ev.size(), 4u);
    // The whole line is compared, so this also fixes the order of the fields, the three decimals
    // of the time, and null as the argument of a call that has none.
    EXPECT_EQ(Trace::formatLine(ev[0]), R"({"t":0.000,"ev":"host","class":"org/corvalis/game/AppActivity",)"
                                        R"("method":"popup1","signature":"()V","arg":null,"found":false})");
    EXPECT_EQ(ev[1]["arg"], "ScreenShot.png");
    EXPECT_EQ(ev[1]["found"], true);
    EXPECT_EQ(ev[2]["found"], false);
}

TEST(HostCalls, TheHostClassIsASetting) {
    HarnessOptions o;
    // The setting replaces the default class and does not add to it: the same method is no longer
    // found under the default name.
    o.hostClass = "com/example/Main";
    Harness h(o);
    EXPECT_TRUE(h.host().hasStaticMethod("com/example/Main", "popup1", "()V"));
    EXPECT_FALSE(h.host().hasStaticMethod(kDefaultHostClass, "popup1", "()V"));
}

namespace {
// The smallest concrete application: launching succeeds and does nothing.
struct TestApp : Application {
    bool applicationDidFinishLaunching() override { return true; }
};
}  // namespace

// An application clears the shared instance when it dies only if it is that instance. The death of
// the first therefore changes nothing, and the death of the second leaves null.
TEST(ApplicationObject, TheNewestIsTheInstanceAndAnOlderOneDyingLeavesItAlone) {
    auto first = std::make_unique<TestApp>();
    EXPECT_EQ(Application::getInstance(), first.get());
    auto second = std::make_unique<TestApp>();
    EXPECT_EQ(Application::getInstance(), second.get());
    first.reset();
    EXPECT_EQ(Application::getInstance(), second.get());
    second.reset();
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(ApplicationObject, OpenUrlAndMessageBoxAreTraced) {
    Harness h;
    std::vector<std::string> shown;
    // The handler is process-wide and refers to a local vector, so it is removed at the end of
    // this test before the vector goes.
    setMessageBoxHandler([&](const std::string& title, const std::string& text) { shown.push_back(title + "|" + text); });
    EXPECT_TRUE(Application::openURL("https://example.org/apps"));
    // The text comes first and the title second here, the other way round from the handler, which
    // gets the title first; hence "Share|Saved." below.
    messageBox("Saved.", "Share");
    const std::vector<Json> url = h.events("url");
    ASSERT_EQ(url.size(), 1u);
    EXPECT_EQ(url[0]["url"], "https://example.org/apps");
    const std::vector<Json> box = h.events("messagebox");
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0]["title"], "Share");
    EXPECT_EQ(box[0]["text"], "Saved.");
    EXPECT_EQ(shown, std::vector<std::string>{"Share|Saved."});
    setMessageBoxHandler(nullptr);
}

TEST(RatePrompt, InitAndShowAreTraced) {
    Harness h;
    // A null argument is accepted here, and the call is still traced.
    RatePlugin::instance().init(nullptr);
    RatePlugin::instance().show(true);
    const std::vector<Json> ev = h.events("rate");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0]["op"], "init");
    EXPECT_EQ(ev[1]["op"], "show");
    // The argument given to show is what the trace records as "forced".
    EXPECT_EQ(ev[1]["forced"], true);
}
