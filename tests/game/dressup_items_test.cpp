// Dress-up item selection through the real lists: a dress on and off with its burst, the bangles'
// two bursts, the makeup hairstyle shown and taken off here, the ad lock, and a thumbnail held
// while another finger switched category.
#include <algorithm>

#include "tests/support/DressUpTestSupport.h"

using namespace gametest;

// Thumbnails count from 0 and choices from 1: index 1 gives Dress 2 and the file numbered 2. A
// second tap on the item already worn sets the global back to 0 and shows the file numbered 0.
TEST_F(DressUpTest, DressThumbnailTwoTwicePutsTheDressOnThenTakesItOff) {
    openDressUp();
    chooseIcon(1);
    const TraceMark first = tapThumb(1, 1);
    Snapshot s = snap();
    EXPECT_EQ(s.globals()["Dress"], 2);
    EXPECT_EQ(s.node("Dress_Use")["image"], "DV_Dress_Use_2.png");
    EXPECT_EQ(burstsOn(s), (std::vector<std::string>{"0@368,480"}));
    EXPECT_EQ(dressView()->Tool_Used[1], 1);
    h->advance(0.2);
    const auto afterFirst = effectsSince(first);
    EXPECT_EQ(afterFirst.front(), "tap button.mp3");
    EXPECT_EQ(count(afterFirst, "tool_particle.mp3"), 1);

    const TraceMark second = tapThumb(1, 1);
    h->advance(0.2);
    s = snap();
    EXPECT_EQ(s.globals()["Dress"], 0);
    EXPECT_EQ(s.node("Dress_Use")["image"], "DV_Dress_Use_0.png");
    EXPECT_EQ(count(effectsSince(second), "tool_particle.mp3"), 0) << "no burst for an item taken off";
    EXPECT_TRUE(traceSince(second, "particles").empty());
    // Still 1 after the second tap: taking the dress off neither clears this mark nor counts it
    // up.
    EXPECT_EQ(dressView()->Tool_Used[1], 1);
}

// Covers the three categories other than the dress, which has its own test above. Nothing is worn
// at the start, so index 5 puts item 6 on instead of taking it off.
TEST_F(DressUpTest, EachCategoryWritesItsGlobalWithItsBursts) {
    struct Case {
        int category;
        const char* global;
        const char* sprite;
        const char* image;  // for the 6th thumbnail
        std::vector<std::string> bursts;
    };
    const Case cases[] = {
        {0, "Breslat", "Breslate_Use", "DV_Breslate_Use_6.png", {"0@508,530", "1@231,544"}},
        {2, "Hair", "Hair_Use", "DV_Hair_Use_6.png", {"0@363,920"}},
        {3, "Shose", "Shose_Use", "DV_Shose_Use_6.png", {"0@400,141"}},
    };
    openDressUp();
    h->advance(2.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.global);
        // The bangles' list is open from the start, so category 0 needs no icon tap.
        if (c.category != 0) chooseIcon(c.category);
        const TraceMark m = tapThumb(c.category, 5);
        h->advance(0.2);  // the bursts start 0.1 s after the tap
        const Snapshot s = snap();
        EXPECT_EQ(s.globals()[c.global], 6);
        EXPECT_EQ(s.node(c.sprite)["image"], c.image);
        // The bursts started by this tap, each on its effect layer.
        std::vector<std::string> started;
        for (const Json& e : traceSince(m, "particles"))
            if (e["file"] == "toolComplete.plist")
                started.push_back(std::to_string(e["x"].get<int>()) + "," + std::to_string(e["y"].get<int>()));
        // Asserted before the loop, which reads started[b] for each expected burst and would run
        // past the end if one were missing.
        ASSERT_EQ(started.size(), c.bursts.size());
        const std::vector<std::string> on = burstsOn(s);
        for (size_t b = 0; b < c.bursts.size(); ++b) {
            // The expected text begins with the effect layer, which the started list does not
            // hold, so two characters are cut: 1@231,544 becomes 231,544. This needs layer numbers
            // of one digit.
            EXPECT_EQ(c.bursts[b].substr(2), started[b]);
            EXPECT_NE(std::find(on.begin(), on.end(), c.bursts[b]), on.end()) << c.bursts[b];
        }
        h->advance(1.0);
    }
    // Dress-up writes only its four globals.
    const Json g = globals();
    // With the three globals set above, these ten make up the thirteen that dress the bride. Dress
    // is among them because this test never taps category 1.
    for (const char* other : {"EyeBall", "EyeLash", "EyeShadow", "Blush", "Lips", "Earing", "Neclash", "Tika", "Nath", "Dress"})
        EXPECT_EQ(g[other], 0) << other;
}

TEST_F(DressUpTest, TheMakeupHairstyleIsShownAndTakenOffHere) {
    // Hair comes from the callback and not from a tap, so the view has to recognise a choice made
    // elsewhere. Index 4 stands for choice 5, which is already worn, so the tap gives 0.
    openDressUp({}, [] { Hair = 5; });
    EXPECT_EQ(node("Hair_Use")["image"], "DV_Hair_Use_5.png");
    chooseIcon(2);
    const TraceMark m = tapThumb(2, 4);
    const Snapshot s = snap();
    EXPECT_EQ(s.globals()["Hair"], 0);
    EXPECT_EQ(s.node("Hair_Use")["image"], "DV_Hair_Use_0.png");
    EXPECT_TRUE(traceSince(m, "particles").empty());
    EXPECT_EQ(dressView()->Tool_Used[2], 1) << "taking an item off uses the category";
}

// The same badged thumbnail is tapped twice in each round. With a network the first tap shows the
// rewarded ad and removes the badge, and the second puts item 7 on. Without one the first tap
// brings a message box and leaves the badge, and the second still puts nothing on.
TEST_F(DressUpTest, ABadgedThumbnailAsksForAnAdFirst) {
    for (const bool network : {true, false}) {
        SCOPED_TRACE(network ? "ad available" : "no network");
        engine::HarnessOptions o;
        o.network = network;
        openDressUp(o);
        h->advance(2.1);
        const TraceMark m = tapThumb(0, 6);  // the 7th thumbnail carries a badge
        Snapshot s = snap();
        EXPECT_EQ(s.globals()["Breslat"], 0) << "nothing is put on by this tap";
        EXPECT_EQ(s.node(badge(0, 6))["visible"], !network);
        EXPECT_EQ(dressView()->Tool_Used[0], 0);
        std::vector<std::string> shows;
        for (const Json& e : traceSince(m, "ad"))
            if (e["op"] == "show") shows.push_back(e["placement"]);
        const auto boxes = traceSince(m, "messagebox");
        if (network) {
            EXPECT_EQ(shows, std::vector<std::string>{"rewarded"});
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_TRUE(shows.empty());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0]["title"], "Internet Connection");
            EXPECT_EQ(boxes[0]["text"], "Check Your Internet Connection.😌");
        }
        tapThumb(0, 6);
        EXPECT_EQ(globals()["Breslat"], network ? 7 : 0);
        h.reset();
    }
}

// The press begins on list 0 and ends after list 1 has opened. Both globals and both marks are
// checked, because the release must count neither for the list it began on nor for the one now
// showing.
TEST_F(DressUpTest, AThumbnailHeldWhileAnotherFingerSwitchesCategoryAppliesNothing) {
    openDressUp();
    h->advance(2.1);
    const Vec2 held = centre(thumb(0, 5));
    h->down(held, 0);
    h->stepFrames(1);
    // Marked after the press, so the sounds compared below start with the second finger.
    const TraceMark t = mark();
    h->tap(seenHere(kIconAt[1]), 1);  // the second finger selects the dresses
    h->stepFrames(1);
    ASSERT_EQ(node(list(1))["visible"], true);
    h->up(held, 0);
    h->stepFrames(2);
    const Snapshot s = snap();
    EXPECT_EQ(s.globals()["Breslat"], 0);
    EXPECT_EQ(s.globals()["Dress"], 0);
    EXPECT_EQ(s.node("Dress_Use")["image"], "DV_Dress_Use_0.png");
    EXPECT_EQ(dressView()->Tool_Used[0], 0);
    EXPECT_EQ(dressView()->Tool_Used[1], 0);
    EXPECT_EQ(effectsSince(t), std::vector<std::string>{"tap button.mp3"}) << "only the icon's tap";
    // The dropped touch must not block the open list: a plain tap on index 5 still gives Dress 6.
    h->advance(3.1);
    tapThumb(1, 5);
    EXPECT_EQ(globals()["Dress"], 6);
}
