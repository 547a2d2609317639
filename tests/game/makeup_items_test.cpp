// Makeup item selection through the real lists: on and off with the bursts, the ad lock with and
// without an ad, a held thumbnail whose category another finger switched, praise one tap in four.
#include "tests/support/MakeupTestSupport.h"
#include "engine/base/Random.h"
#include "game/app/Sounds.h"

#include "engine/platform/Ads.h"

using namespace gametest;

namespace {

// Item bursts started since `m`: (effect layer, x, y) of every Tool_Particle made.
std::vector<std::string> burstsOn(const Snapshot& s) {
    std::vector<std::string> out;
    for (int k = 0; k < 2; ++k)
        for (const Json& e : s.node("MV_Indication[" + std::to_string(k) + "]")["children"])
            if (e["name"] == "Tool_Particle")
                out.push_back(std::to_string(k) + "@" + std::to_string(e["x"].get<int>()) + "," + std::to_string(e["y"].get<int>()));
    return out;
}

}  // namespace

TEST_F(MakeupTest, ThumbnailTwoTwicePutsTheEyeballsOnThenTakesThemOff) {
    openMakeup();
    h->advance(2.1);  // the list at its bottom: thumbnail 2 must be scrolled back into view
    const TraceMark first = tapThumb(0, 1);
    Snapshot s = snap();
    EXPECT_EQ(s.globals()["EyeBall"], 2);
    EXPECT_EQ(s.node("Eyeball_Use")["image"], "MV_Eyeball_Use_2.png");
    EXPECT_EQ(burstsOn(s), (std::vector<std::string>{"0@319,580", "1@495,580"}));
    EXPECT_EQ(view()->Tool_Used[0], 1);
    h->advance(0.2);
    const auto afterFirst = effectsSince(first);
    EXPECT_EQ(afterFirst.front(), "tap button.mp3");
    EXPECT_EQ(count(afterFirst, "tool_particle.mp3"), 2) << "each burst with its sound, 0.1 s on";

    const TraceMark second = tapThumb(0, 1);
    h->advance(0.2);
    s = snap();
    EXPECT_EQ(s.globals()["EyeBall"], 0);
    EXPECT_EQ(s.node("Eyeball_Use")["image"], "MV_Eyeball_Use_0.png");
    EXPECT_EQ(count(effectsSince(second), "tool_particle.mp3"), 0) << "no bursts for an item taken off";
    EXPECT_EQ(count(effectsSince(second), "tap button.mp3"), 1);
    EXPECT_EQ(view()->Tool_Used[0], 1);
}

TEST_F(MakeupTest, AnItemWornFromAnEarlierVisitComesOffAndCountsAsAUse) {
    openMakeup({}, [] { Hair = 6; });
    EXPECT_EQ(node("Hair_Use")["image"], "MV_Hair_Use_6.png");
    tapNode(tool(7));
    h->advance(3.1);
    tapThumb(7, 5);
    EXPECT_EQ(globals()["Hair"], 0);
    EXPECT_EQ(node("Hair_Use")["image"], "MV_Hair_Use_0.png");
    EXPECT_EQ(view()->Tool_Used[7], 1);
}

TEST_F(MakeupTest, ABadgedThumbnailAsksForAnAdFirst) {
    struct Case {
        const char* name;
        bool network;
        engine::AdsMode ads;
        bool unlocked;
    };
    for (const Case c : {Case{"ad available", true, engine::AdsMode::Simulated, true},
                         Case{"no network", false, engine::AdsMode::Simulated, false},
                         Case{"a desktop without an ad network: the reward at once", true, engine::AdsMode::None, true}}) {
        SCOPED_TRACE(c.name);
        engine::HarnessOptions o;
        o.network = c.network;
        o.ads = c.ads;
        openMakeup(o);
        h->advance(2.1);
        const TraceMark m = mark();
        const TraceMark t = tapThumb(0, 3);  // the 4th thumbnail carries a badge
        Snapshot s = snap();
        EXPECT_EQ(s.globals()["EyeBall"], 0) << "nothing is put on by this tap";
        EXPECT_EQ(s.node(badge(0, 3))["visible"], !c.unlocked);
        EXPECT_EQ(view()->Tool_Used[0], 0);
        EXPECT_EQ(effectsSince(t), std::vector<std::string>{"tap button.mp3"});
        std::vector<std::string> shows;
        for (const Json& e : traceSince(m, "ad"))
            if (e["op"] == "show") shows.push_back(e["placement"]);
        const auto boxes = traceSince(m, "messagebox");
        if (c.unlocked) {
            // The rewarded ad when it is there (it loads with the network), else the full-screen one.
            EXPECT_EQ(shows, std::vector<std::string>{"rewarded"});
            EXPECT_TRUE(boxes.empty());
            const auto rewards = traceSince(m, "ad-event");
            EXPECT_EQ(rewards.size(), c.ads == engine::AdsMode::None ? 1u : 0u);
            if (!rewards.empty()) {
                EXPECT_EQ(rewards[0]["op"], "reward");
            }
            EXPECT_EQ(engine::AdsPlugin::instance().isFullScreenAdVisible(h->now()), c.ads == engine::AdsMode::Simulated)
                << "the stand-in shows its test ad; a desktop without ads shows none";
        } else {
            EXPECT_TRUE(shows.empty());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0]["title"], "Internet Connection");
            EXPECT_EQ(boxes[0]["text"], "Check Your Internet Connection.😌");
        }
        // The next tap: the unlocked item goes on; the locked one asks again.
        tapThumb(0, 3);
        s = snap();
        EXPECT_EQ(s.globals()["EyeBall"], c.unlocked ? 4 : 0);
        EXPECT_EQ(traceSince(m, "messagebox").size(), c.unlocked ? 0u : 2u);
        h.reset();
    }
}

TEST_F(MakeupTest, AThumbnailHeldWhileAnotherFingerSwitchesCategoryAppliesNothing) {
    openMakeup();
    h->advance(2.1);
    const Vec2 held = centre(thumb(0, 5));
    h->down(held, 0);
    h->stepFrames(1);
    const TraceMark t = mark();
    h->tap(centre(tool(7)), 1);  // the second finger selects the hairstyles
    h->stepFrames(1);
    ASSERT_EQ(node(list(7))["visible"], true);
    h->up(held, 0);
    h->stepFrames(2);
    const Snapshot s = snap();
    EXPECT_EQ(s.globals()["EyeBall"], 0);
    EXPECT_EQ(s.globals()["Hair"], 0);
    EXPECT_EQ(s.node("Hair_Use")["image"], "MV_Hair_Use_0.png");
    EXPECT_EQ(view()->Tool_Used[0], 0);
    EXPECT_EQ(view()->Tool_Used[7], 0);
    EXPECT_EQ(effectsSince(t), std::vector<std::string>{"tap button.mp3"}) << "only the tool's tap";
    // The hairstyle list, now in view, takes the next tap as usual.
    h->advance(3.1);
    tapThumb(7, 5);
    EXPECT_EQ(globals()["Hair"], 6);
}

TEST_F(MakeupTest, OnlyTheVisibleListTakesTouchesWhereTheListsOverlap) {
    openMakeup();
    h->advance(2.1);
    // The eyeball list shows; the hairstyle list lies almost on top of it, hidden.
    const Snapshot s = snap();
    const Vec2 at = s.centre(thumb(0, 5));
    tapAt(at);
    EXPECT_EQ(globals()["EyeBall"], 6);
    EXPECT_EQ(globals()["Hair"], 0);
}

// Praise after a free thumbnail comes one tap in four, drawn from the shared random engine: the
// taps praised are about a quarter of them, and from the same seed the same taps again.
TEST_F(MakeupTest, PraiseComesOnAboutOneFreeTapInFourTheSameTapsFromTheSameSeed) {
    openMakeup();
    h->advance(2.1);
    auto praisedTaps = [&](std::uint32_t seed, int taps) {
        engine::seedSharedRandomEngine(seed);
        std::vector<int> praised;
        for (int n = 0; n < taps; ++n) {
            int praise = 0;
            for (const std::string& e : effectsSince(tapThumb(0, 4 + (n % 2))))  // items 5 and 6, both free
                for (const char* p : sounds::kPraiseSounds) praise += e == p;
            EXPECT_LE(praise, 1) << "tap " << n;
            if (praise) praised.push_back(n);
        }
        return praised;
    };
    const std::vector<int> praised = praisedTaps(3, 80);
    EXPECT_GE(praised.size(), 16u);
    EXPECT_LE(praised.size(), 26u);
    std::vector<int> first;
    for (int n : praised)
        if (n < 30) first.push_back(n);
    EXPECT_EQ(praisedTaps(3, 30), first) << "the same seed praises the same taps";
}
