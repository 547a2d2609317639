// The word wrap that labels and the window's dialogs share, measured here in characters so that
// every break is plain to see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/TextWrap.h"

using engine::wrapText;

namespace {

// Runs a table of texts through wrapText and compares the lines it returns. The measure passed in
// counts one unit per byte, so with these plain ASCII texts a case's width is a number of
// characters.
double characters(const std::string& s) { return double(s.size()); }

struct WrapCase {
    const char* what;
    std::string text;
    // In the measure's units; 0 turns wrapping off and leaves only the breaks at newlines.
    double width;
    // The space or newline a line breaks at belongs to neither line.
    std::vector<std::string> lines;
};

}  // namespace

TEST(TextWrap, BreaksGreedilyBetweenWordsAndAtLineEnds) {
    // The limit is inclusive: "quit the game?" measures 14 and fits in 14. In the greedy case "do
    // you" is 6, and adding " really" would make 13, over 10, so the line breaks there.
    const std::vector<WrapCase> cases = {
        {"fits", "quit the game?", 20, {"quit the game?"}},
        {"exactly fits", "quit the game?", 14, {"quit the game?"}},
        {"greedy", "do you really want to quit", 10, {"do you", "really", "want to", "quit"}},
        {"a word wider than the width keeps a line of its own", "a wonderfully long day", 5,
         {"a", "wonderfully", "long", "day"}},
        {"paragraphs break at line ends", "Exit\nare you sure", 20, {"Exit", "are you sure"}},
        {"each paragraph wraps on its own", "one two three\nfour five", 8, {"one two", "three", "four", "five"}},
        {"an empty paragraph is an empty line", "a\n\nb", 10, {"a", "", "b"}},
        {"no width: paragraphs only", "a long line that would wrap\nnext", 0, {"a long line that would wrap", "next"}},
        {"empty text", "", 10, {""}},
        {"runs of spaces are kept where the line does not break", "a  b c", 4, {"a  b", "c"}},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(wrapText(c.text, c.width, characters), c.lines) << c.what;
    }
}
