// The monkey: its command line, its repeatability and each invariant it checks, shown breaking on
// a small fixture (input switched off for good, a scene that leaks nodes, a global out of range,
// a scene the game does not have).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/GameManifest.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Touch.h"
#include "engine/runner/GameHooks.h"
#include "tests/support/Harness.h"
#include "engine/runner/Monkey.h"
#include "engine/runner/Runner.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/StandInManifest.h"

using namespace engine;

namespace {

struct ParseCase {
    std::vector<std::string> args;
    std::string error;  // empty: accepted
};

// Test names show the command line, not the bytes of the case.
void PrintTo(const ParseCase& c, std::ostream* os) {
    // gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
    // ParseCase.
    for (const std::string& a : c.args) *os << a << ' ';
}

// One instance runs per ParseCase. An empty error in the case stands for two expectations at once:
// the parse succeeds, and it leaves the error string empty.
class MonkeyCommandLine : public ::testing::TestWithParam<ParseCase> {};

// The message is compared whole, so a reworded text or a changed range in the parser has to be
// changed in the table as well.
TEST_P(MonkeyCommandLine, BadValuesAreNamedAndGoodOnesAccepted) {
    RunOptions o;
    std::string error;
    const bool ok = parseCommandLine(GetParam().args, o, error);
    EXPECT_EQ(ok, GetParam().error.empty()) << error;
    EXPECT_EQ(error, GetParam().error);
}

// The counts cover both ends: 0 and -5 lie below 1, and the long run of nines is past what 64 bits
// hold, so it has to come back as a bad value and not as some wrapped number. The shares are
// checked as a sum too: 70 + 40 = 110 is refused though each is a valid percentage. The first case
// also mixes both spellings, "--pct-touch 60" and "--pct-back=10".
INSTANTIATE_TEST_SUITE_P(
    Cases, MonkeyCommandLine,
    ::testing::Values(
        ParseCase{{"--monkey", "100", "--seed", "3", "--throttle", "50", "--pct-touch", "60", "--pct-back=10"}, ""},
        ParseCase{{"--monkey", "0"}, "--monkey: bad value '0' (expected a count of events, 1 to 1000000000)"},
        ParseCase{{"--monkey", "-5"}, "--monkey: bad value '-5' (expected a count of events, 1 to 1000000000)"},
        ParseCase{{"--monkey"}, "--monkey needs a number"},
        ParseCase{{"--monkey", "99999999999999999999999"},
                  "--monkey: bad value '99999999999999999999999' (expected a count of events, 1 to 1000000000)"},
        ParseCase{{"--monkey", "10", "--throttle", "1.5"},
                  "--throttle: bad value '1.5' (expected milliseconds of game time between events, 0 to 60000)"},
        ParseCase{{"--monkey", "10", "--pct-drag", "101"}, "--pct-drag: bad value '101' (expected a percentage, 0 to 100)"},
        ParseCase{{"--monkey", "10", "--pct-touch", "70", "--pct-drag", "40"},
                  "the --pct-* options add up to 110, more than 100"},
        ParseCase{{"--pct-touch", "70"}, "--throttle and --pct-* need --monkey COUNT"},
        ParseCase{{"--monkey", "10", "--pct-touch", "0", "--pct-drag", "0", "--pct-multitouch", "0", "--pct-back", "0",
                   "--pct-background", "0", "--pct-network", "0"},
                  "the --pct-* options leave no kind of event to play"},
        ParseCase{{"--monkey", "10", "--script", "x.txt"}, "--monkey and --script cannot be combined"}));

// Three stages: no share given, two that use up the whole 100, and one that takes all of it. A
// kind that was not given must come out as exactly 0 once nothing is left to share.
TEST(MonkeyWeights, TheKindsNotGivenShareWhatIsLeftInProportionToTheirDefaults) {
    MonkeyOptions o;
    o.count = 1;
    auto w = monkeyWeights(o);
    double sum = 0;
    for (double x : w) sum += x;
    // The defaults are scaled in floating point, so the sum is compared with a tolerance.
    EXPECT_NEAR(sum, 100, 1e-9);

    // A MonkeyEvent value is the index of its kind both in percent and in the weights that come
    // back. Here 50 + 50 = 100 leaves 0 for Back.
    o.percent[size_t(MonkeyEvent::Touch)] = 50;
    o.percent[size_t(MonkeyEvent::Drag)] = 50;
    w = monkeyWeights(o);
    EXPECT_EQ(w[size_t(MonkeyEvent::Touch)], 50);
    EXPECT_EQ(w[size_t(MonkeyEvent::Back)], 0);

    // Starting afresh drops the two 50s; with them still set, the 100 for Back would bring the
    // total to 200.
    o = {};
    o.percent[size_t(MonkeyEvent::Back)] = 100;
    w = monkeyWeights(o);
    EXPECT_EQ(w[size_t(MonkeyEvent::Back)], 100);
    EXPECT_EQ(w[size_t(MonkeyEvent::Touch)], 0);
}

// A full-screen layer that counts its touches and can be told to misbehave.
class Pad : public Layer {
public:
    // Builds the pad together with its touch listener. The size equals the whole design area, so a
    // touch anywhere on it lands on the pad.
    static RefPtr<Pad> create() {
        RefPtr<Pad> p(new Pad());
        // The monkey's messages call the scene by this name ("in Pad", "of Pad", "scene 'Pad'")
        // although padScene names only the layer, so the expected texts below depend on it.
        p->setName("Pad");
        p->setContentSize({768, 1024});
        auto l = EventListenerTouchOneByOne::create();
        // The listener captures a plain pointer. A RefPtr captured here would keep the pad alive
        // for as long as its own listener exists.
        Pad* self = p.get();
        l->onTouchBegan = [self](Touch*, Event*) {
            // Counted before the hook runs, so a hook that reads touches already sees the current
            // one. monkeyUntilACrash relies on this to stop at the 20th.
            ++self->touches;
            if (self->onTouch) self->onTouch();
            return true;
        };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, p.get());
        return p;
    }
    int touches = 0;
    // Optional: left empty, the pad just counts. It runs inside the touch callback, so it may
    // replace the scene or abort in the middle of an event.
    std::function<void()> onTouch;
};

// The pointer put in out owns nothing and is good only as long as the scene keeps the pad as its
// child.
RefPtr<Scene> padScene(Pad** out = nullptr) {
    RefPtr<Scene> s = Scene::create();
    RefPtr<Pad> pad = Pad::create();
    if (out) *out = pad.get();
    s->addChild(pad);
    return s;
}

MonkeyOptions count(std::uint64_t n) {
    MonkeyOptions o;
    o.count = n;
    return o;
}

// Each play gets a Harness of its own, so the second run with seed 7 starts from the same state as
// the first. The touches, the size of the trace and the summary are joined into one string, read
// while the harness and the pad still exist.
TEST(Monkey, ThePlayIsTheSameFromTheSameSeedAndDiffersFromAnother) {
    auto play = [](std::uint32_t seed) {
        Harness h;
        Pad* pad = nullptr;
        h.runScene(padScene(&pad));
        const MonkeyReport r = runMonkey(h, count(300), seed, true);
        EXPECT_TRUE(r.ok) << r.failure;
        EXPECT_EQ(r.events, 300u);
        return std::to_string(pad->touches) + " " + std::to_string(h.trace().size()) + " " + r.summary;
    };
    const std::string a = play(7);
    EXPECT_EQ(a, play(7));
    EXPECT_NE(a, play(8));
}

TEST(Monkey, TheSummaryLineCountsEventsGameTimeAndTheScenesVisited) {
    Harness h;
    h.runScene(padScene());
    MonkeyOptions o = count(200);
    // Seconds here, where the --throttle option takes milliseconds. 200 × 0.05 = 10 s, and the
    // last second makes the 11.0 below.
    o.throttle = 0.05;
    const MonkeyReport r = runMonkey(h, o, 5, true);
    ASSERT_TRUE(r.ok) << r.failure;
    // 200 events 0.05 s apart, time away included, and a last second for what is still going.
    EXPECT_GE(h.now(), 11.0);
    // A find that returns 0 pins the text to the start of the summary; the check for a newline
    // further down keeps it to one line.
    EXPECT_EQ(r.summary.find("monkey: 200 events, "), 0u) << r.summary;
    EXPECT_NE(r.summary.find("seed 5; scenes Pad "), std::string::npos) << r.summary;
    EXPECT_NE(r.summary.find("invariants held"), std::string::npos) << r.summary;
    EXPECT_EQ(r.summary.find('\n'), std::string::npos);
}

TEST(Monkey, MostTouchesLandOnWhatCanBeTouched) {
    // A small button in a corner: aimed touches find it, though it is a hundredth of the screen.
    Harness h;
    RefPtr<Scene> s = Scene::create();
    RefPtr<Pad> pad = Pad::create();
    // 70 × 100 = 7000 of 768 × 1024 = 786432 square points, about 0.9 %. Touches spread evenly
    // would hit it about 4 times in 400, while the test asks for more than 280.
    pad->setContentSize({70, 100});
    pad->setPosition({20, 20});
    Pad* p = pad.get();
    s->addChild(pad);
    h.runScene(s);
    MonkeyOptions o = count(400);
    // Touch gets the whole 100, so all 400 events are touches and the count on the pad can be
    // compared with 400 directly.
    o.percent = {100, 0, 0, 0, 0, 0};
    ASSERT_TRUE(runMonkey(h, o, 11, true).ok);
    EXPECT_GT(p->touches, 400 * 7 / 10);
}

TEST(Monkey, InputSwitchedOffForMoreThanThreeSecondsBreaksTheRunNamingEventAndSeed) {
    Harness h;
    h.runScene(padScene());
    // Switched off before the first event at time 0, which is why the message says "since t 0.000
    // s".
    EventDispatcher::instance().setEnabled(false);
    MonkeyOptions o = count(1000);
    o.percent = {100, 0, 0, 0, 0, 0};
    const MonkeyReport r = runMonkey(h, o, 42, true);
    ASSERT_FALSE(r.ok);
    // 3 s at 0.1 s an event: the 31st event's wait sees it.
    EXPECT_EQ(r.failure.rfind("monkey: invariant broken at event 31 (seed 42, t 3.0", 0), 0u) << r.failure;
    // The message has to give the limit, the moment the input went off and the scene, so that a
    // broken run can be understood from this one line.
    EXPECT_NE(r.failure.find("input switched off for more than 3 s (since t 0.000 s) in Pad"), std::string::npos)
        << r.failure;
    // The event during which the invariant broke is counted as played.
    EXPECT_EQ(r.events, 31u);
    EXPECT_NE(r.summary.find("invariant broken at event 31"), std::string::npos);
}

// The dispatcher is off for the whole run, as in the test above, but here the play is made of
// trips to the background, and the 3 s rule must not fire.
TEST(Monkey, TimeInTheBackgroundDoesNotCountAsInputSwitchedOff) {
    Harness h;
    h.runScene(padScene());
    EventDispatcher::instance().setEnabled(false);
    MonkeyOptions o = count(20);
    o.percent = {0, 0, 0, 0, 100, 0};  // always away, up to 2 s at a time
    o.throttle = 0.5;
    EXPECT_TRUE(runMonkey(h, o, 3, true).ok);
}

// Touches only (seed 9), each replacing the pad's scene with a fresh one: a visit a touch.
// `kept(visit)` is how many nodes are kept alive outside any scene as visit 1, 2, … is built.
MonkeyReport monkeyOverVisits(const std::function<std::size_t(int visit)>& kept) {
    // Static, so the nodes outlive each scene and each harness as a real leak would. It is emptied
    // on entry and on exit, or the nodes of one test would be counted in the next.
    static std::vector<RefPtr<Node>> held;
    held.clear();
    int visits = 0;
    std::function<RefPtr<Scene>()> make;
    // make refers to itself through the pad's hook, by reference. Both make and visits therefore
    // have to outlive the harness, which is why the harness lives in the inner block.
    make = [&] {
        // resize releases nodes when the number falls and adds empty slots when it rises; the loop
        // fills just the empty ones. With 40 * (visit - 1), visit 1 keeps 0, visit 2 keeps 40 and
        // visit 3 keeps 80.
        held.resize(kept(++visits));
        for (RefPtr<Node>& n : held)
            if (!n) n = Node::create();
        Pad* pad = nullptr;
        RefPtr<Scene> s = padScene(&pad);
        pad->onTouch = [&make] {
            // A touch during a transition is ignored. As make() is called only when the scene is
            // really replaced, the visit number goes up by one per replacement and not per touch.
            if (!Director::instance().isInTransition()) Director::instance().replaceScene(make());
        };
        return s;
    };
    MonkeyReport r;
    {
        Harness h;
        h.runScene(make());
        MonkeyOptions o = count(500);
        o.percent = {100, 0, 0, 0, 0, 0};
        r = runMonkey(h, o, 9, true);
    }
    held.clear();
    return r;
}

TEST(Monkey, ASceneThatLeaksNodesOnEveryVisitBreaksTheRun) {
    const MonkeyReport r = monkeyOverVisits([](int visit) { return std::size_t(40 * (visit - 1)); });
    ASSERT_FALSE(r.ok);
    // The number of the visit is left open here; the test of the exact margin below pins it.
    EXPECT_NE(r.failure.find("nodes alive on visit "), std::string::npos) << r.failure;
    EXPECT_NE(r.failure.find("of Pad, up from at most"), std::string::npos) << r.failure;
}

// The first visits set a scene's bound; from then on it may have 32 nodes more when it settles
// (a quarter more for a large scene), and the first visit past that breaks the run, by name.
TEST(Monkey, TheFirstVisitPastTheLeakMarginBreaksTheRunAndIsNamed) {
    // Visits 1 to 3 keep nothing; visit 4 keeps exactly the margin; each later one a node more.
    const MonkeyReport r = monkeyOverVisits([](int visit) { return visit <= 3 ? 0 : std::size_t(32 + visit - 4); });
    // Visit 4 keeps 32 + 4 - 4 = 32 nodes, the margin itself, and passes. Visit 5 keeps 33 and is
    // the first past it.
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.failure.find("nodes alive on visit 5 of Pad, up from at most "), std::string::npos) << r.failure;
}

TEST(Monkey, AGlobalOutOfItsDeclaredRangeBreaksTheRun) {
    int level = 1;
    // The provider is process-wide and refers to a local variable, so it has to be taken away
    // before this test returns.
    setGlobalsProvider([&level] { return Json{{"isWhichLevel", level}}; });
    {
        GameManifest m = testsupport::standInManifest();
        // Both ends belong to the range: 1, 2 and 3 pass, and the third touch takes the level from
        // 1 to 4. The expected "is 4" also shows that the run stops at the first value outside,
        // before another touch raises it further.
        m.globalRanges = {{"isWhichLevel", 1, 3}};
        setGameManifest(m);
    }
    MonkeyReport r;
    {
        Harness h;
        Pad* pad = nullptr;
        h.runScene(padScene(&pad));
        pad->onTouch = [&level] { ++level; };
        MonkeyOptions o = count(200);
        o.percent = {100, 0, 0, 0, 0, 0};
        r = runMonkey(h, o, 1, true);
    }
    // Restored before the first ASSERT, because a failing ASSERT returns at once and would leave
    // this provider and manifest to the tests that follow.
    setGlobalsProvider(nullptr);
    setGameManifest(testsupport::standInManifest());
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.failure.find("global isWhichLevel is 4, outside 1..3"), std::string::npos) << r.failure;
}

TEST(Monkey, ASceneThatIsNotTheGamesBreaksTheRun) {
    {
        GameManifest m = testsupport::standInManifest();
        m.sceneNames = {"Title", "Play"};
        setGameManifest(m);
    }
    MonkeyReport r;
    {
        Harness h;
        h.runScene(padScene());
        r = runMonkey(h, count(5), 1, true);
    }
    setGameManifest(testsupport::standInManifest());
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.failure.find("scene 'Pad' is not one of the game's"), std::string::npos) << r.failure;
}

// A pad that keeps the path of each touch: where it began, the moves, where it ended, and when.
struct Stroke {
    std::vector<Vec2> points;
    // ended stays at -1 until the touch is lifted, so a stroke that never finished gives a
    // negative duration and fails the check of its length.
    double began = 0, ended = -1;
};
// Moves and ends go to the newest stroke, whichever touch they come from, so the recording is
// right only while touches do not overlap.
class TracingPad : public Layer {
public:
    static RefPtr<TracingPad> create(Harness& h) {
        RefPtr<TracingPad> p(new TracingPad());
        p->setName("Pad");
        p->setContentSize({768, 1024});
        auto l = EventListenerTouchOneByOne::create();
        TracingPad* self = p.get();
        // The listener reads the time through this pointer, so the harness has to outlive the
        // pad's use. The tests declare the harness first for that reason.
        Harness* clock = &h;
        l->onTouchBegan = [self, clock](Touch* t, Event*) {
            self->strokes.push_back({{t->getLocation()}, clock->now()});
            return true;
        };
        l->onTouchMoved = [self](Touch* t, Event*) { self->strokes.back().points.push_back(t->getLocation()); };
        l->onTouchEnded = [self, clock](Touch* t, Event*) {
            self->strokes.back().points.push_back(t->getLocation());
            self->strokes.back().ended = clock->now();
        };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, p.get());
        return p;
    }
    std::vector<Stroke> strokes;
};

// The seventh share belongs to guided events. With the other six at 0, each of the n events asks
// the guide.
MonkeyOptions guidedOnly(std::uint64_t n) {
    MonkeyOptions o = count(n);
    o.percent = {0, 0, 0, 0, 0, 0, 100};
    return o;
}

TEST(MonkeyGuided, AGuidedEventPlaysTheGuidesGestureDownAlongItsPathAndUp) {
    std::vector<std::uint32_t> picks;
    GameManifest m = testsupport::standInManifest();
    // The guide gets a random draw and answers with points and their times in seconds from the
    // touch down: 200 points across in the first half second, then 300 up in the second half.
    m.guide = [&picks](std::uint32_t pick) {
        picks.push_back(pick);
        return GuideGesture{{{100, 100}, 0}, {{300, 100}, 0.5}, {{300, 400}, 1.0}};
    };
    setGameManifest(m);
    std::vector<Stroke> strokes;
    MonkeyReport r;
    {
        Harness h;
        RefPtr<Scene> s = Scene::create();
        RefPtr<TracingPad> pad = TracingPad::create(h);
        s->addChild(pad);
        h.runScene(s);
        r = runMonkey(h, guidedOnly(2), 4, true);
        // Copied out, because the pad and the harness are gone when the block ends and the checks
        // come after the manifest is restored.
        strokes = pad->strokes;
    }
    setGameManifest(testsupport::standInManifest());
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_NE(r.summary.find("; guided 2;"), std::string::npos) << r.summary;
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_NE(picks[0], picks[1]) << "a fresh draw for each choice";
    ASSERT_EQ(strokes.size(), 2u);
    for (const Stroke& st : strokes) {
        // At 60 frames a second a one-second gesture gives about 60 points; 50 leaves room for
        // frames lost at either end.
        ASSERT_GE(st.points.size(), 50u) << "a move every frame for a second";
        EXPECT_EQ(st.points.front(), Vec2(100, 100));
        EXPECT_EQ(st.points.back(), Vec2(300, 400));
        // The allowance is two and a half frames, about 0.042 s, since a touch begins and ends on
        // frame boundaries.
        EXPECT_NEAR(st.ended - st.began, 1.0, 2.5 / 60);
        // Along the first leg, then the second: through the corner, never off the path.
        bool corner = false;
        for (Vec2 p : st.points) {
            EXPECT_TRUE((p.y == 100 && p.x >= 100 && p.x <= 300) || (p.x == 300 && p.y >= 100 && p.y <= 400))
                << p.x << ", " << p.y;
            // The first leg moves at 400 points a second, about 6.7 a frame, so its last point
            // before the corner has to lie within 10 of it. A path cutting the corner would miss
            // it.
            corner = corner || p.distance({300, 100}) < 10;
        }
        EXPECT_TRUE(corner);
    }
}

// A guide that returns an empty gesture and a manifest without a guide are different cases: the
// first plays no touch at all, the second falls back to taps.
TEST(MonkeyGuided, NothingToPlayIsAWaitAndNoGuideGivesPlainTaps) {
    GameManifest m = testsupport::standInManifest();
    m.guide = [](std::uint32_t) { return GuideGesture{}; };
    setGameManifest(m);
    auto touchesWith = [](bool guide) {
        // This replaces the manifest for good, so the run with the guide has to come before the
        // run without it.
        if (!guide) setGameManifest(testsupport::standInManifest());
        Harness h;
        RefPtr<Scene> s = Scene::create();
        RefPtr<TracingPad> pad = TracingPad::create(h);
        s->addChild(pad);
        h.runScene(s);
        EXPECT_TRUE(runMonkey(h, guidedOnly(50), 4, true).ok);
        return pad->strokes.size();
    };
    EXPECT_EQ(touchesWith(true), 0u);
    EXPECT_GT(touchesWith(false), 30u) << "taps, most of them on the pad";
    setGameManifest(testsupport::standInManifest());
}

// Aborts on the 20th touch of the pad: a crash in the middle of a monkey run. The writable
// folder is the caller's: a process that aborts removes nothing.
void monkeyUntilACrash(const std::string& writable) {
    HarnessOptions ho;
    ho.writable = writable;
    Harness h(ho);
    Pad* pad = nullptr;
    h.runScene(padScene(&pad));
    pad->onTouch = [pad] {
        // Equality is enough, as the hook runs after each single increment and the process ends at
        // 20.
        if (pad->touches == 20) std::abort();
    };
    MonkeyOptions o = count(1000);
    o.percent = {100, 0, 0, 0, 0, 0};
    // The report is dropped: the abort comes from inside this call.
    runMonkey(h, o, 4, true);
}

TEST(MonkeyDeathTest, ACrashLeavesTheEventNumberAndTheSeed) {
    // In this style gtest runs the test binary anew for the child instead of only forking, which
    // matters when the process may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string writable = "/tmp/corvalis-monkey-crash-" + std::to_string(::getpid());
    // The seed is fixed in the pattern and the event number is left open, because a touch on the
    // pad and an event are counted separately.
    EXPECT_DEATH(monkeyUntilACrash(writable), "monkey: crashed at event [0-9]+ \\(seed 4\\)");
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(writable, ec);
}

}  // namespace
