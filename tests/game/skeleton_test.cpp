// The shared scene steps that the activities use: the praise voice drawn from the shared random
// engine, and the ad call that prefers a rewarded ad.
#include "tests/support/GameTestSupport.h"

#include <map>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "game/app/Sounds.h"
#include "game/thumbs/ThumbList.h"

using namespace gametest;

// What the player hears of the praise: one voice a call, never looped, each of the seven about
// as often as the others, and the same voices again from the same seed (the shared engine's).
TEST_F(GameTest, PraiseVoiceIsDrawnUniformlyFromTheSharedEngine) {
    startGame({.seed = 7});
    auto voices = [&](std::uint32_t seed, int draws) {
        engine::seedSharedRandomEngine(seed);  // nothing else draws from it meanwhile
        std::vector<std::string> heard;
        for (int i = 0; i < draws; ++i) {
            const TraceMark from = mark();
            sounds::appriciation();
            const auto played = traceSince(from, "sound");
            EXPECT_EQ(played.size(), 1u) << "draw " << i;
            if (played.size() != 1) break;
            EXPECT_EQ(played[0]["kind"], "effect");
            EXPECT_EQ(played[0]["loop"], false);
            heard.push_back(played[0]["file"].get<std::string>());
        }
        return heard;
    };
    constexpr int kDraws = 7000;
    const std::vector<std::string> heard = voices(7, kDraws);
    ASSERT_EQ(heard.size(), std::size_t(kDraws));
    std::map<std::string, int> counts;
    for (const std::string& v : heard) ++counts[v];
    std::map<std::string, int> expected;
    for (const char* v : sounds::kPraiseSounds) expected[v] = 0;
    EXPECT_EQ(counts.size(), expected.size()) << "every voice and no other";
    for (const auto& [voice, n] : counts) {
        EXPECT_TRUE(expected.count(voice)) << voice;
        // 1000 expected of each; a voice drawn a seventh more or less often is not uniform.
        EXPECT_GT(n, 880) << voice;
        EXPECT_LT(n, 1120) << voice;
    }
    EXPECT_EQ(voices(7, 200), std::vector<std::string>(heard.begin(), heard.begin() + 200)) << "the same seed, the same voices";
    EXPECT_NE(voices(8, 200), std::vector<std::string>(heard.begin(), heard.begin() + 200));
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
