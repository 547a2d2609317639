// Dress-up set-up: the full-length bride from the globals (the eyelash file one above its
// choice), also after a real makeup visit; the icons, panels and four lists in their drawing
// order with the overlay in a row; Show_Tool after Hide_Tool; no touch in the first second.
#include "tests/support/DressUpTestSupport.h"
#include "game/app/Globals.h"

using namespace gametest;

namespace {

// Ties one sprite of the bride to the global that chooses its picture. The file number is the
// global's value plus fileOffset, put into the pattern: eyelash 3 with offset 1 gives
// DV_EyeLash_Use_4.png.
struct ItemImage {
    const char* sprite;
    const char* pattern;
    // A pointer, so that a test can write the choice through the table as well as name it.
    int* global;
    int fileOffset;
};
// In the stack's drawing order, between the fixed images.
const ItemImage kItems[13] = {
    {"Eyeball_Use", "DV_EyeBall_Use_%d.png", &EyeBall, 0},    {"Eyeshadow_Use", "DV_EyeShadow_Use_%d.png", &EyeShadow, 0},
    {"Eyelash_Use", "DV_EyeLash_Use_%d.png", &EyeLash, 1},    {"Blash_Use", "DV_Blash_Use_%d.png", &Blush, 0},
    {"Lips_Use", "DV_Lips_Use_%d.png", &Lips, 0},             {"Naclash_Use", "DV_Naclash_Use_%d.png", &Neclash, 0},
    {"Tika_Use", "DV_Tika_Use_%d.png", &Tika, 0},             {"Shose_Use", "DV_Shose_Use_%d.png", &Shose, 0},
    {"Dress_Use", "DV_Dress_Use_%d.png", &Dress, 0},          {"Hair_Use", "DV_Hair_Use_%d.png", &Hair, 0},
    {"Earing_Use", "DV_Earing_Use_%d.png", &Earing, 0},       {"Nath_Use", "DV_Nath_Use_%d.png", &Nath, 0},
    {"Breslate_Use", "DV_Breslate_Use_%d.png", &Breslat, 0},
};

}  // namespace

// Each case writes all thirteen globals, opens the view and compares every picture with the table.
// The drawing order and a few fixed positions are checked in each round too, since they must not
// depend on what is worn.
TEST_F(DressUpTest, TheBrideWearsWhatTheGlobalsHoldWithTheEyelashOneUp) {
    struct Case {
        const char* name;
        std::vector<int> values;  // in the order of kItems
    };
    // Nothing chosen; the highest choice everywhere (eyelash 10 needs the file numbered 11);
    // a mix as a makeup visit and an earlier dress-up visit may leave it.
    const Case cases[] = {{"all 0", std::vector<int>(13, 0)},
                          {"all 10", std::vector<int>(13, 10)},
                          {"mixed", {4, 1, 3, 2, 6, 7, 8, 9, 2, 5, 10, 1, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The globals are written in the callback so that the view is built from them; no
        // thumbnail is tapped in this test.
        openDressUp({}, [&] {
            for (int k = 0; k < 13; ++k) *kItems[k].global = c.values[k];
        });
        const Snapshot s = snap();
        // In the mixed case the eyelash value 3 expects file 4, while the eyeball value 4 expects
        // file 4 as well, its offset being 0. An eyelash value of 0 expects file 1.
        for (int k = 0; k < 13; ++k)
            EXPECT_EQ(s.node(kItems[k].sprite)["image"], fileOf(kItems[k].pattern, c.values[k] + kItems[k].fileOffset))
                << kItems[k].sprite;
        std::vector<std::string> order;
        // Children are listed in drawing order. The eye white and eyeball come before the body and
        // so lie under it; the other items come after it.
        for (const Json& n : s.node("Char_Layer")["children"]) order.push_back(n["name"]);
        EXPECT_EQ(order, (std::vector<std::string>{"Eye_White", "Eyeball_Use", "Char_Body", "Eye_Brow", "Eyeshadow_Use",
                                                   "Eyelash_Use", "Blash_Use", "Lips_Use", "Naclash_Use", "Tika_Use",
                                                   "Shose_Use", "Dress_Use", "Hair_Use", "Earing_Use", "Nath_Use",
                                                   "Breslate_Use"}));
        EXPECT_EQ(s.node("Char_Body")["image"], "DS_Body.png");
        EXPECT_EQ(s.node("Eyelash_Use")["x"], 369);
        EXPECT_EQ(s.node("Eyelash_Use")["y"], 877);
        EXPECT_EQ(s.node("Shose_Use")["y"], 137);
        // Ends this game before the next case opens its own.
        h.reset();
    }
}

// Here the choices come from real taps in the makeup view and have to survive the way back through
// level selection. Index 2 gives eyelash 3, shown by file 4, and index 4 gives hairstyle 5, shown
// by file 5.
TEST_F(DressUpTest, AfterAMakeupVisitTheBrideWearsItsEyelashesAndHairstyle) {
    // Makeup: eyelash 3 and hairstyle 5 put on, then the menu back to level selection.
    openMakeup();
    chooseCategory(1);
    tapThumb(1, 2);
    chooseCategory(7);
    tapThumb(7, 4);
    // Checked before leaving, so that a makeup tap that missed is not mistaken for a choice lost
    // on the way.
    ASSERT_EQ(globals()["EyeLash"], 3);
    ASSERT_EQ(globals()["Hair"], 5);
    tapOn("Setting_Btn");
    h->advance(1.9);
    tapOn("Menu_Btn");
    h->stepFrames(1);
    enterDressUp();

    const Snapshot s = snap();
    EXPECT_EQ(s.screen(), "DressUpView");
    EXPECT_EQ(s.node("Eyelash_Use")["image"], "DV_EyeLash_Use_4.png");
    EXPECT_EQ(s.node("Hair_Use")["image"], "DV_Hair_Use_5.png");
    // Items left alone in makeup keep choice 0 and show the file numbered 0.
    EXPECT_EQ(s.node("Eyeball_Use")["image"], "DV_EyeBall_Use_0.png");
    EXPECT_EQ(s.node("Dress_Use")["image"], "DV_Dress_Use_0.png");
}

TEST_F(DressUpTest, BuiltWithTheBangleListTheJumpingBangleIconAndTheOverlayInARow) {
    const double built = openDressUp();
    const Snapshot s = snap();
    EXPECT_EQ(s.screen(), "DressUpView");
    EXPECT_EQ(s.globals()["how_open"], 0);
    EXPECT_EQ(s.globals()["DressUpSetting"], "setting_panel");
    EXPECT_EQ(s.globals()["DV_Indication"], Json::array({"DV_Indication[0]", "DV_Indication[1]"}));

    // Each entry is a name and its drawing level. The icons stand between the two side panels and
    // the lists after the second, all at level 0; the settings panel and the two effect layers are
    // at 100, above them.
    const std::vector<std::string> top = s.layerChildren();
    std::vector<std::string> expected{"Bg_Sprite@0", "Char_Layer@0", "Left_Panel@0"};
    for (int c = 0; c < 4; ++c) expected.push_back(tool(c) + "@0");
    expected.push_back("Side_Panel@0");
    for (int c = 0; c < 4; ++c) expected.push_back(list(c) + "@0");
    for (const char* a : {"setting_panel@100", "DV_Indication[0]@100", "DV_Indication[1]@100"}) expected.push_back(a);
    EXPECT_EQ(top, expected);
    EXPECT_EQ(s.node("Bg_Sprite")["image"], "DS_bg.png");
    EXPECT_EQ(s.node("Left_Panel")["image"], "DV_penalLeftside.png");
    EXPECT_EQ(s.node("Side_Panel")["image"], "DV_right_side.png");
    EXPECT_EQ(s.node("Side_Panel")["y"], 509);

    // The overlay's buttons go in a row along the top: the settings button above the bride.
    const Box settings = s.box("Setting_Btn");
    EXPECT_GT(settings.y, 900);

    const char* icons[4] = {"DV_bangdi.png", "DV_dress.png", "DV_hair.png", "DV_shoes.png"};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(tool(c));
        const Json& icon = s.node(tool(c));
        EXPECT_EQ(icon["image"], icons[c]);
        EXPECT_EQ(icon["x"], kIconAt[c].x);
        EXPECT_EQ(icon["actions"], c == 0 ? 1 : 0) << "the selected icon jumps";
        // The selected icon is moving, so its height depends on the moment of the snapshot; only
        // the resting icons have a fixed one.
        if (c != 0) {
            EXPECT_EQ(icon["y"], kIconAt[c].y);
        }
        EXPECT_EQ(icon["opacity"], 255);
    }
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(list(c));
        const Json& l = s.node(list(c));
        EXPECT_EQ(l["visible"], c == 0);
        const float w0 = s.node(thumb(c, 0))["size"][0], h0 = s.node(thumb(c, 0))["size"][1];
        EXPECT_EQ(l["size"], Json::array({w0 + 100, 585}));
        for (int i = 0; i < 10; ++i) {
            const Json& b = s.node(thumb(c, i));
            // Tags run on through the categories while file names count from 1: category 2, index
            // 3 has tag 23 and the picture DV_Thumb_3_4.png.
            EXPECT_EQ(b["tag"], 10 * c + i);
            EXPECT_EQ(b["image"], "DV_Thumb_" + std::to_string(c + 1) + "_" + std::to_string(i + 1) + ".png");
            EXPECT_EQ(s.node(badge(c, i))["visible"], i == 3 || i == 6 || i == 9) << i;
        }
        // Ten rows of height h0 are stacked with the first on top, and y is the middle of a row.
        // With h0 at 100 the first would be at 950 and the last at 50.
        EXPECT_EQ(s.node(thumb(c, 0))["y"], int(10 * h0 - h0 / 2));
        EXPECT_EQ(s.node(thumb(c, 9))["y"], int(h0 / 2));
    }
    // Counted from the moment the view was built, not from the checks above.
    h->advanceTo(built + 3.1);
    EXPECT_EQ(node(list(0))["offset"][1], 0) << "at its bottom";
    EXPECT_EQ(dressView()->Tool_No, 0);
    for (int used : dressView()->Tool_Used) EXPECT_EQ(used, 0);
}

TEST_F(DressUpTest, ShowToolAfterHideToolShowsTheIconsAndTheSelectedListOnly) {
    openDressUp();
    // A category other than the first is selected, so a Show_Tool that simply brought back the
    // opening list would fail here.
    chooseIcon(2);
    DressUpView* v = dressView();
    ASSERT_NE(v, nullptr);
    const char* backdrops[] = {"Left_Panel", "Side_Panel"};
    v->Hide_Tool();
    Snapshot s = snap();
    for (const char* n : backdrops) EXPECT_EQ(s.node(n)["visible"], false) << n;
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(s.node(tool(c))["visible"], false) << c;
        // The selected list is hidden as well, not just the three that were hidden already.
        EXPECT_EQ(s.node(list(c))["visible"], false) << c;
    }
    EXPECT_EQ(s.node("Char_Layer")["visible"], true);
    EXPECT_EQ(s.node("Bg_Sprite")["visible"], true);

    v->Show_Tool();
    s = snap();
    for (const char* n : backdrops) EXPECT_EQ(s.node(n)["visible"], true) << n;
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(s.node(tool(c))["visible"], true) << c;
        // Showing is not the plain reverse of hiding: all four icons return, but of the lists only
        // the selected one.
        EXPECT_EQ(s.node(list(c))["visible"], c == 2) << c;
    }
}

// The way in is walked by hand because the touches are timed from the frame on which the scene
// enters.
TEST_F(DressUpTest, TouchesInTheFirstSecondHaveNoEffect) {
    startGame();
    goToLevelSelection();
    // Card 3 chosen; then touches from the moment the scene is built.
    h->advance(0.1);
    // Both the tap and the wait belong to the loop: two turns bring the third card forward.
    for (int turns = 0; turns < 2; ++turns) tapOn("Next_Btn"), h->advance(0.6);
    tapOn("Level_Card[3]");
    // Stays negative until the enter event is found, which the assertion after the loop relies on.
    double built = -1;
    // Steps single frames, at most 300, and stops as soon as the view has entered, so that the
    // clock is still close to the build time and the touch at 0.1 s can be made.
    for (int i = 0; i < 60 * 5 && built < 0; ++i) {
        h->stepFrames(1);
        for (const Json& e : events("scene"))
            if (e["name"] == "DressUpView" && e["phase"] == "enter") built = e["t"].get<double>();
    }
    ASSERT_GE(built, 0);
    const TraceMark m = mark();
    // The last time lies just inside the closed second. Each round tries an icon and a thumbnail,
    // as either could let a touch through by itself.
    for (double at : {0.1, 0.5, 0.95}) {
        h->advanceTo(built + at);
        tapNode(tool(1));
        tapNode(thumb(0, 0));
    }
    h->advance(0.02);
    Snapshot s = snap();
    EXPECT_EQ(s.node(tool(1))["actions"], 0);
    EXPECT_EQ(s.node(list(1))["visible"], false);
    EXPECT_EQ(s.globals()["Breslat"], 0);
    EXPECT_TRUE(effectsSince(m).empty());
    // From the second on, the same touch selects the dress.
    h->advanceTo(built + 1.05);
    // The same tap on the same icon now works, which shows that the earlier ones failed because of
    // their time and not because they missed.
    tapNode(tool(1));
    s = snap();
    EXPECT_EQ(s.node(tool(1))["actions"], 1);
    EXPECT_EQ(s.node(list(1))["visible"], true);
}
