// The shared scene steps that the activities use: the praise voice drawn from the shared random
// engine, and the ad call that prefers a rewarded ad.
#include "GameTestSupport.h"

#include <array>
#include <random>

#include "engine/base/Random.h"
#include "game/app/Sounds.h"
#include "game/thumbs/ThumbList.h"

using namespace gametest;

TEST_F(GameTest, PraiseVoiceIsDrawnUniformlyFromTheSharedEngine) {
    startGame({.seed = 7});
    // The same draws from an engine seeded alike: 32-bit outputs below 7 × 613566756, index by
    // integer division, so a given seed always gives the same voices.
    std::mt19937 reference(7);
    engine::seedSharedRandomEngine(7);  // nothing else draws from it meanwhile
    std::array<int, 7> counts{};
    const size_t before = h->events("sound").size();
    constexpr int kDraws = 7000;
    for (int i = 0; i < kDraws; ++i) {
        std::uint32_t v;
        do v = std::uint32_t(reference()); while (v >= 4294967292u);
        const unsigned expected = v / 613566756u;
        ASSERT_LE(expected, 6u);
        const TraceMark from = mark();
        sounds::appriciation();
        const auto voices = traceSince(from, "sound");
        ASSERT_EQ(voices.size(), 1u) << "draw " << i;
        const Json& played = voices[0];
        ASSERT_EQ(played["file"], sounds::kPraiseSounds[expected]) << "draw " << i;
        EXPECT_EQ(played["loop"], false);
        ++counts[expected];
    }
    EXPECT_EQ(h->events("sound").size(), before + kDraws);
    for (int c : counts) {
        EXPECT_GT(c, 850);
        EXPECT_LT(c, 1150);
    }
}

TEST_F(GameTest, CallAdsPrefersARewardedAd) {
    startGame();
    auto lastShow = [&] {
        std::string placement;
        for (const Json& e : events("ad"))
            if (e["op"] == "show") placement = e["placement"].get<std::string>();
        return placement;
    };
    h->advanceTo(1.0);
    thumbs::callAds();  // nothing loaded yet
    EXPECT_EQ(lastShow(), "gameover");
    h->advanceTo(2.5);
    thumbs::callAds();  // the rewarded ad has loaded
    EXPECT_EQ(lastShow(), "rewarded");
    thumbs::callAds();  // used up, being fetched again
    EXPECT_EQ(lastShow(), "gameover");
}
