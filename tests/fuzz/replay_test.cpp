// Every input that ever crashed a fuzz target (fuzz/regressions/TARGET/), replayed through the same
// target function under the sanitizers: a fault found once stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

// Runs one test per target name, and that name is both the lookup key for the function and the
// name of its input directory, so the two must match. Each regular file directly in the directory
// is read whole and passed to the target once, which must return 0.
class Replay : public ::testing::TestWithParam<const char*> {};

TEST_P(Replay, EveryKeptInputRunsCleanly) {
    const fuzz::Target target = fuzz::targetNamed(GetParam());
    ASSERT_NE(target, nullptr);
    const fs::path dir = fs::path(CORVALIS_SOURCE_DIR) / "fuzz" / "regressions" / GetParam();
    // Stops here because the directory_iterator below throws when the directory is missing.
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // An empty file gives an empty string, so the target is still called, with size 0.
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++replayed;
    }
    // Without this, an empty directory would pass with nothing replayed.
    EXPECT_GT(replayed, 0) << "each target keeps at least its hand-made edge cases";
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::Values("script", "play", "particles", "png", "command-line", "font", "mp3"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             std::string n = i.param;
                             // GoogleTest allows only letters, digits and underscores here:
                             // "command-line" is listed as "command_line", while GetParam() keeps
                             // the hyphen for the lookup and the path.
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

// The null result is what lets the ASSERT_NE above catch a misspelt name in the list.
TEST(Replay, AnUnknownTargetNameHasNoTarget) { EXPECT_EQ(fuzz::targetNamed("nothing"), nullptr); }

}  // namespace
