// A short monkey over the whole game, through the program's own command line, for a few seeds:
// every invariant holds, and the play reaches past the title into the activities.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/runner/GameHooks.h"
#include "engine/runner/Runner.h"
#include "game/GameRegistration.h"
#include "game/app/AppShell.h"

namespace {

struct MonkeyRun {
    int status;
    std::string out, err;
};

MonkeyRun runGameMonkey(std::vector<std::string> args) {
    registerGame();
    const std::string writable = "/tmp/corvalis-monkey-" + std::to_string(::getpid());
    args.insert(args.begin(), "corvalis");
    args.insert(args.end(), {"--assets", CORVALIS_ASSET_DIR, "--writable", writable});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    MonkeyRun r;
    r.status = engine::runMain(int(argv.size()), argv.data(), &Corvalis_NativeStart);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    registerGame();  // as the program left it: the game stays registered for the tests after
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
    return r;
}

class GameMonkey : public ::testing::TestWithParam<const char*> {};

TEST_P(GameMonkey, AShortMonkeyHoldsEveryInvariantAndReachesTheActivities) {
    const MonkeyRun r = runGameMonkey({"--monkey", "1500", "--seed", GetParam()});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    const std::regex line("monkey: 1500 events, [0-9.]+ s of game time, seed [0-9]+; scenes .*; peak [0-9]+ nodes, "
                          "[0-9]+ emitters; invariants held\n");
    EXPECT_TRUE(std::regex_match(r.out, line)) << r.out;
    EXPECT_NE(r.out.find("Level_Screen"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.find("SpaView") != std::string::npos || r.out.find("MackUpView") != std::string::npos ||
                r.out.find("DressUpView") != std::string::npos)
        << r.out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, GameMonkey, ::testing::Values("1", "2", "3", "2026"));

TEST(GameMonkeyRepeat, TheSameSeedGivesTheSameSummary) {
    const MonkeyRun a = runGameMonkey({"--monkey", "600", "--seed", "77"});
    const MonkeyRun b = runGameMonkey({"--monkey", "600", "--seed", "77"});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
}

// The effects a run's trace started, by file name.
std::vector<std::string> effectsIn(const std::string& tracePath) {
    std::vector<std::string> out;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"ev\":\"sound\"") == std::string::npos || line.find("\"kind\":\"effect\"") == std::string::npos)
            continue;
        const engine::Json e = engine::Json::parse(line);
        out.push_back(e.value("file", ""));
    }
    return out;
}

// The spa's steps unlock one after another (soap, then shower, then towel; the later pages
// behind the arrows): random touches alone do not get there, guided play does, every time from
// the same seed.
TEST(GameMonkeyGuided, GuidedPlayReachesTheSpasLaterSteps) {
    const std::string trace = "/tmp/corvalis-guided-" + std::to_string(::getpid()) + ".jsonl";
    auto effectsOf = [&](const char* guided) {
        const MonkeyRun r = runGameMonkey({"--monkey", "1500", "--seed", "3", "--pct-guided", guided, "--trace", trace});
        EXPECT_EQ(r.status, 0) << r.err << r.out;
        EXPECT_NE(r.out.find("invariants held"), std::string::npos) << r.out;
        std::vector<std::string> e = effectsIn(trace);
        std::filesystem::remove(trace);
        return e;
    };
    auto has = [](const std::vector<std::string>& v, const char* file) {
        return std::find(v.begin(), v.end(), file) != v.end();
    };
    const std::vector<std::string> guided = effectsOf("80");
    // The end of the chain of page 0 or 1, and a tool of each later page at work.
    for (const char* step : {"towel RUB.mp3", "pimple remove.mp3", "eyebrow hair pick.mp3", "steam machine.mp3", "Spray.mp3"})
        EXPECT_TRUE(has(guided, step)) << step;
    const std::vector<std::string> random = effectsOf("0");
    EXPECT_FALSE(has(random, "towel RUB.mp3")) << "random touches alone wiped the drops after a shower";
}

}  // namespace
