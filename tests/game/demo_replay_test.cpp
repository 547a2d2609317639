// The demo of ./run.sh, recorded and replayed: the whole game from launch through the three levels
// and back gives the same trace, event for event, when its recording is played again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/runner/Runner.h"
#include "game/GameRegistration.h"
#include "game/app/AppShell.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> readLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the game headless in `dir` (the demo writes its shots and dumps where it stands).
int runGame(const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"corvalis", "--headless"});
    args.insert(args.end(), {"--assets", CORVALIS_ASSET_DIR, "--writable", (dir / "writable").string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    registerGame();
    testing::internal::CaptureStderr();
    const int status = engine::runMain(int(argv.size()), argv.data(), &Corvalis_NativeStart);
    testing::internal::GetCapturedStderr();
    fs::current_path(before);
    return status;
}

}  // namespace

TEST(DemoReplay, TheRecordedDemoReplaysToTheSameTraceThroughAllThreeLevels) {
    const fs::path dir = fs::temp_directory_path() / ("corvalis-demo-replay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string demo = (fs::path(CORVALIS_SOURCE_DIR) / "demo" / "demo.script").string();
    ASSERT_EQ(runGame(dir, {"--script", demo, "--seed", "2024", "--trace", "demo.jsonl", "--record", "demo.rec"}), 0);
    ASSERT_EQ(runGame(dir, {"--script", "demo.rec", "--trace", "replay.jsonl"}), 0);

    const std::vector<std::string> original = readLines(dir / "demo.jsonl"), replay = readLines(dir / "replay.jsonl");
    ASSERT_GT(original.size(), 100u);
    EXPECT_EQ(replay, original);
    std::string scenes;
    for (const std::string& line : original)
        if (line.find("\"ev\":\"scene\"") != std::string::npos && line.find("\"running\"") != std::string::npos)
            for (const char* level : {"SpaView", "MackUpView", "DressUpView"})
                if (line.find(level) != std::string::npos) scenes += std::string(level) + " ";
    EXPECT_EQ(scenes, "SpaView MackUpView DressUpView ");
    fs::remove_all(dir);
}
