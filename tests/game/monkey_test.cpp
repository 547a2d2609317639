// A short monkey over the whole game, through the program's own command line, for a few seeds:
// every invariant holds, and the play reaches past the title into the activities.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/runner/EngineSession.h"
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
    engine::setGameManifest({});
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

}  // namespace
