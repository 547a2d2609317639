// The command line at the edges of what it documents: every number option takes the largest value
// its error message names and refuses the next one up, and --help's long descriptions wrap under
// their own column.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/runner/CommandLine.h"

using namespace engine;

namespace {

struct Bound {
    std::vector<std::string> atMost;    // accepted: the documented largest (or smallest) value
    std::vector<std::string> pastIt;    // refused: one step beyond
};

void PrintTo(const Bound& b, std::ostream* os) {
    for (const std::string& a : b.atMost) *os << a << ' ';
}

class CommandLineBounds : public ::testing::TestWithParam<Bound> {};

TEST_P(CommandLineBounds, TheDocumentedLimitIsTakenAndOneStepPastItRefused) {
    RunOptions o;
    std::string error;
    EXPECT_TRUE(parseCommandLine(GetParam().atMost, o, error)) << error;
    RunOptions past;
    error.clear();
    EXPECT_FALSE(parseCommandLine(GetParam().pastIt, past, error));
    EXPECT_NE(error.find("bad value"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineBounds,
    ::testing::Values(Bound{{"--seed", "4294967295"}, {"--seed", "4294967296"}},
                      Bound{{"--frame", "7680x4320"}, {"--frame", "7680x4321"}},
                      Bound{{"--frame", "4320x7680"}, {"--frame", "4321x7680"}},
                      // The longest side, with the pixels in all exactly at their bound.
                      Bound{{"--frame", "16384x2025"}, {"--frame", "16385x1"}},
                      Bound{{"--frame", "1x1"}, {"--frame", "0x1"}},
                      Bound{{"--window-scale", "8"}, {"--window-scale", "8.001"}},
                      Bound{{"--speed", "4"}, {"--speed", "4.001"}},
                      Bound{{"--speed", "0.25"}, {"--speed", "0.249"}},
                      Bound{{"--until", "86400"}, {"--until", "86400.001"}},
                      Bound{{"--monkey", "1000000000"}, {"--monkey", "1000000001"}},
                      Bound{{"--monkey", "1", "--throttle", "60000"}, {"--monkey", "1", "--throttle", "60001"}},
                      Bound{{"--monkey", "1", "--pct-guided", "100"}, {"--monkey", "1", "--pct-guided", "101"}},
                      Bound{{"--monkey", "1", "--pct-touch", "100"}, {"--monkey", "1", "--pct-touch", "101"}}));

TEST(CommandLineBounds, ValuesAtTheLimitReadAsGiven) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--seed", "4294967295", "--frame", "7680x4320", "--monkey", "1000000000",
                                  "--throttle", "60000", "--pct-back", "100"},
                                 o, error))
        << error;
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.frame, Size(7680, 4320));
    EXPECT_EQ(o.monkey.count, 1000000000u);
    EXPECT_DOUBLE_EQ(o.monkey.throttle, 60.0);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Every row of --help is an option ("  --name ...") or a further line of the one above, standing
// in the description's column (27) so that a reader sees whose it is; the synopsis's further
// lines stand under its first option (16).
TEST(CommandLineHelp, WrappedLinesKeepTheirColumn) {
    const std::vector<std::string> lines = linesOf(usageText());
    ASSERT_GT(lines.size(), 20u);
    std::size_t i = 0;
    ASSERT_EQ(lines[i].rfind("usage: corvalis [", 0), 0u) << lines[i];
    int synopsisLines = 0;
    for (++i; i < lines.size() && lines[i].rfind("       corvalis --help", 0) != 0; ++i, ++synopsisLines)
        EXPECT_EQ(lines[i].find_first_not_of(' '), 16u) << "synopsis line " << i << ": '" << lines[i] << "'";
    EXPECT_GE(synopsisLines, 3);
    // The option rows: from the first "  --" row to the blank line before the last one.
    while (i < lines.size() && lines[i].rfind("  --", 0) != 0) ++i;
    ASSERT_LT(i, lines.size());
    int rows = 0, further = 0;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        const std::string& l = lines[i];
        if (l.rfind("  -", 0) == 0) {
            ++rows;
            continue;
        }
        ++further;
        EXPECT_EQ(l.find_first_not_of(' '), 27u) << "line " << i << " of --help: '" << l << "'";
    }
    EXPECT_GE(rows, 15);
    EXPECT_GE(further, 10) << "the long descriptions are wrapped";
    // Nothing but the report line after the rows.
    ASSERT_LT(i + 1, lines.size());
    EXPECT_EQ(lines[i + 1].rfind("Report problems to ", 0), 0u) << lines[i + 1];
}

}  // namespace
