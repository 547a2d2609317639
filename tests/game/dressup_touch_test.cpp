// Dress-up touches and completion: an icon selects its category as the finger comes down and the
// interrupted jump goes back home; the selected icon again does nothing; the level completes
// exactly once, on the tap that uses the fourth category.
#include <algorithm>

#include "tests/support/DressUpTestSupport.h"

using namespace gametest;

TEST_F(DressUpTest, TouchingTheDressIconPutsTheBangleIconBackHome) {
    openDressUp();
    // Mid-jump: the bangle icon is off its place when the dress is chosen.
    h->advance(0.2);
    ASSERT_GT(node(tool(0))["y"].get<float>(), 689.5f);
    const TraceMark m = mark();
    // Down only: the switch happens as the finger comes down.
    h->down(seenHere(kIconAt[1]), 0);
    h->stepFrames(1);
    Snapshot s = snap();
    EXPECT_EQ(s.node(tool(0))["actions"], 0);
    EXPECT_EQ(s.node(tool(0))["x"], 90);
    EXPECT_EQ(s.node(tool(0))["y"], 689);
    EXPECT_EQ(s.node(tool(1))["actions"], 1) << "the dress icon jumps";
    EXPECT_EQ(s.node(list(0))["visible"], false);
    EXPECT_EQ(s.node(list(1))["visible"], true);
    EXPECT_EQ(dressView()->Tool_No, 1);
    EXPECT_EQ(effectsSince(m), std::vector<std::string>{"tap button.mp3"});
    h->up(seenHere(kIconAt[1]), 0);
    // The dress list scrolls to its bottom in 3 s.
    h->advance(3.1);
    EXPECT_EQ(node(list(1))["offset"][1], 0);
    // Choosing a category does not count as using it.
    for (int used : dressView()->Tool_Used) EXPECT_EQ(used, 0);
}

TEST_F(DressUpTest, TouchingTheSelectedIconDoesNothing) {
    openDressUp();
    h->advance(0.3);
    const TraceMark m = tapAt(seenHere(kIconAt[0]));
    const Snapshot s = snap();
    EXPECT_TRUE(effectsSince(m).empty()) << "no sound";
    EXPECT_EQ(s.node(tool(0))["actions"], 1) << "still jumping";
    EXPECT_NE(s.node(tool(0))["y"].get<float>(), 689.0f) << "not put back: its jump goes on";
    EXPECT_EQ(s.node(list(0))["visible"], true);
    for (int c = 1; c < 4; ++c) EXPECT_EQ(s.node(list(c))["visible"], false);
    EXPECT_EQ(dressView()->Tool_No, 0);
}

TEST_F(DressUpTest, SwitchingIconsOftenLeavesEveryIconAtItsPlace) {
    openDressUp();
    for (int n = 0; n < 40; ++n) {
        h->advance(0.13 + 0.01 * (n % 7));
        tapAt(seenHere(kIconAt[n % 4]));
    }
    // The 40th touch chose the shoes; the other three rest at home.
    const Snapshot s = snap();
    EXPECT_EQ(dressView()->Tool_No, 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(s.node(tool(c))["actions"], 0) << c;
        EXPECT_EQ(s.node(tool(c))["x"], kIconAt[c].x) << c;
        EXPECT_EQ(s.node(tool(c))["y"], kIconAt[c].y) << c;
    }
    for (int c = 0; c < 4; ++c) EXPECT_EQ(s.node(list(c))["visible"], c == 3) << c;
}

TEST_F(DressUpTest, TheFourthCategoryCompletesTheLevelOnce) {
    openDressUp();
    const auto starStarts = [this](TraceMark m) {
        std::vector<Json> out;
        for (const Json& e : traceSince(m, "particles"))
            if (e["file"] == "fallingstar.plist") out.push_back(e);
        return out;
    };
    const TraceMark start = mark();
    // Bangles, dress and hairstyle, each with one free thumbnail; then shoes.
    for (int c = 0; c < 3; ++c) {
        if (c) chooseIcon(c);
        else h->advance(2.1);
        tapThumb(c, 4);
        h->advance(0.2);
        EXPECT_TRUE(starStarts(start).empty()) << "after " << c + 1 << " categories";
        EXPECT_EQ(node("Menu_Btn")["actions"], 0);
    }
    EXPECT_EQ(globals()["Breslat"], 5);
    EXPECT_EQ(globals()["Dress"], 5);
    EXPECT_EQ(globals()["Hair"], 5);
    chooseIcon(3);
    const TraceMark m = tapThumb(3, 1);
    EXPECT_EQ(globals()["Shose"], 2);
    EXPECT_EQ(node("Shose_Use")["image"], "DV_Shose_Use_2.png");
    for (int used : dressView()->Tool_Used) EXPECT_EQ(used, 3);
    h->advance(2.0);
    EXPECT_EQ(node("Menu_Btn")["actions"], 1) << "the completion panel's menu pulse";
    EXPECT_EQ(node("Menu_Group")["enabled"], true);
    auto stars = starStarts(m);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0]["x"], 384);
    EXPECT_EQ(stars[0]["y"], 1024);
    std::vector<std::string> alive;
    for (const Json& e : traceSince(m, "menu"))
        if (e["enabled"] == true) alive.push_back(e["name"]);
    std::sort(alive.begin(), alive.end());
    EXPECT_EQ(alive, (std::vector<std::string>{"Menu_Group", "Share_Group", "Sound_Group"}));
    EXPECT_TRUE(traceSince(m, "messagebox").empty());

    // Further taps change items (one taken off) and open nothing more.
    const TraceMark later = mark();
    tapThumb(3, 1);
    tapThumb(3, 2);
    h->advance(2.0);
    EXPECT_EQ(globals()["Shose"], 3);
    EXPECT_EQ(node("Shose_Use")["image"], "DV_Shose_Use_3.png");
    EXPECT_TRUE(starStarts(later).empty());
    EXPECT_TRUE(traceSince(later, "menu").empty());
    for (int used : dressView()->Tool_Used) EXPECT_EQ(used, 3);
    EXPECT_EQ(node("Menu_Btn")["actions"], 1);
}
