// Makeup set-up: the bride from the globals, the panel, arrows, pages and tools, the ten lists
// with their badges and layout, the starting state; Show_Tool after Hide_Tool.
#include "tests/support/MakeupTestSupport.h"
#include "game/app/Globals.h"

using namespace gametest;

namespace {

struct ItemImage {
    const char* sprite;
    const char* pattern;
    int* global;
};
const ItemImage kItems[10] = {
    {"Eyeball_Use", "MV_Eyeball_Use_%d.png", &EyeBall},  {"Eyelash_Use", "MV_Eyelash_Use_%d.png", &EyeLash},
    {"Eyeshadow_Use", "MV_Eyeshadow_Use_%d.png", &EyeShadow}, {"Blash_Use", "MV_Blash_Use_%d.png", &Blush},
    {"Lips_Use", "MV_Lips_Use_%d.png", &Lips},           {"Earing_Use", "MV_Earing_Use_%d.png", &Earing},
    {"Neclash_Use", "MV_Neclash_Use_%d.png", &Neclash},  {"Hair_Use", "MV_Hair_Use_%d.png", &Hair},
    {"Tika_Use", "MV_Tika_Use_%d.png", &Tika},           {"Nuth_Use", "MV_Nuth_Use_%d.png", &Nath},
};

}  // namespace

TEST_F(MakeupTest, TheBrideShowsTheChoicesTheGlobalsHold) {
    // Values an earlier visit may have left, then nothing chosen at all.
    const std::vector<std::vector<int>> tables = {{4, 1, 10, 2, 3, 5, 6, 7, 8, 9}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    for (const std::vector<int>& values : tables) {
        openMakeup({}, [&] {
            for (int c = 0; c < 10; ++c) *kItems[c].global = values[c];
        });
        const Snapshot s = snap();
        for (int c = 0; c < 10; ++c) {
            SCOPED_TRACE(kItems[c].sprite);
            EXPECT_EQ(s.node(kItems[c].sprite)["image"], fileOf(kItems[c].pattern, values[c]));
        }
        // The stack in drawing order: eye white and eyeballs under the body, the rest over it.
        std::vector<std::string> order;
        for (const Json& n : s.node("Char_Layer")["children"]) order.push_back(n["name"]);
        EXPECT_EQ(order, (std::vector<std::string>{"Eye_White", "Eyeball_Use", "Char_Body", "Eye_Brow", "Eyeshadow_Use",
                                                   "Eyelash_Use", "Blash_Use", "Lips_Use", "Neclash_Use", "Tika_Use",
                                                   "Hair_Use", "Earing_Use", "Nuth_Use"}));
        EXPECT_EQ(s.node("Eyeball_Use")["x"], 406);
        EXPECT_EQ(s.node("Eyeball_Use")["y"], 578);
        h.reset();
    }
}

TEST_F(MakeupTest, BuiltWithPageZeroTheEyeballListAndTheOverlayOnTop) {
    const double built = openMakeup();
    const Snapshot s = snap();
    EXPECT_EQ(s.screen(), "MackUpView");
    EXPECT_EQ(s.globals()["how_open"], 1);
    EXPECT_EQ(s.globals()["MackUpSetting"], "setting_panel");
    EXPECT_EQ(s.globals()["MV_Indication"], Json::array({"MV_Indication[0]", "MV_Indication[1]"}));

    // The scene's children in drawing order.
    const std::vector<std::string> top = s.layerChildren();
    std::vector<std::string> expected{"Bg_Sprite@0", "Char_Layer@0", "Penal_Bg@0", "Side_Panel@0"};
    for (int c = 0; c < 10; ++c) expected.push_back(list(c) + "@0");
    for (int p = 0; p < 5; ++p) expected.push_back(page(p) + "@2");
    for (const char* a : {"Next_Arrow@3", "Pre_Arrow@3", "setting_panel@100", "MV_Indication[0]@100", "MV_Indication[1]@100"})
        expected.push_back(a);
    EXPECT_EQ(top, expected);

    // Pages: only page 0 in view, the rest beyond the right edge; its two tools at 255.
    for (int p = 0; p < 5; ++p) EXPECT_EQ(s.node(page(p))["x"], p == 0 ? 0 : 768) << p;
    std::vector<std::string> pageZero;
    for (const Json& n : s.node(page(0))["children"]) pageZero.push_back(n["name"]);
    EXPECT_EQ(pageZero, (std::vector<std::string>{tool(0), tool(7)}));
    for (int c = 0; c < 10; ++c) EXPECT_EQ(s.node(tool(c))["opacity"], (c == 0 || c == 7) ? 255 : 250) << c;
    EXPECT_EQ(s.node(tool(0))["actions"], 1) << "the selected tool jumps";
    EXPECT_EQ(s.node("Pre_Arrow")["opacity"], 150);
    EXPECT_EQ(s.node("Next_Arrow")["opacity"], 255);

    // The lists: only the eyeball list shows, scrolled to its bottom with attenuation by now.
    for (int c = 0; c < 10; ++c) {
        SCOPED_TRACE(list(c));
        const Json& l = s.node(list(c));
        EXPECT_EQ(l["visible"], c == 0);
        // The list follows its first thumbnail's size: in the pack an 84 × 84 card with a margin
        // either side that puts the cards of every list in one column.
        const float w0 = s.node(thumb(c, 0))["size"][0], h0 = s.node(thumb(c, 0))["size"][1];
        EXPECT_EQ(h0, 84);
        EXPECT_GE(w0, 84);
        EXPECT_EQ(l["size"], Json::array({w0 + 100, 597}));
        for (int i = 0; i < 10; ++i) {
            const Json& b = s.node(thumb(c, i));
            EXPECT_EQ(b["tag"], 10 * c + i);
            EXPECT_EQ(b["image"], "MV_Thumb_" + std::to_string(c + 1) + "_" + std::to_string(i + 1) + ".png");
            EXPECT_EQ(s.node(badge(c, i))["visible"], i == 3 || i == 6 || i == 9) << i;
        }
        // Thumbnail 1 at the top (10 × h0 − h0 / 2), 10 at the bottom, each centred on w0 / 2.
        EXPECT_EQ(s.node(thumb(c, 0))["y"], int(10 * h0 - h0 / 2));
        EXPECT_EQ(s.node(thumb(c, 9))["y"], int(h0 / 2));
        EXPECT_EQ(s.node(thumb(c, 9))["x"], w0 / 2);
    }
    h->advanceTo(built + 3.1);
    EXPECT_EQ(node(list(0))["offset"][1], 0) << "at its bottom";
}

TEST_F(MakeupTest, ShowToolAfterHideToolShowsTheSelectedListOnly) {
    openMakeup();
    tapNode(tool(7));
    MackUpView* v = view();
    ASSERT_NE(v, nullptr);
    v->Hide_Tool();
    Snapshot s = snap();
    for (const char* n : {"Penal_Bg", "Next_Arrow", "Pre_Arrow", "Side_Panel"}) EXPECT_EQ(s.node(n)["visible"], false) << n;
    for (int p = 0; p < 5; ++p) EXPECT_EQ(s.node(page(p))["visible"], false);
    for (int c = 0; c < 10; ++c) EXPECT_EQ(s.node(list(c))["visible"], false);
    EXPECT_EQ(s.node("Char_Layer")["visible"], true);
    EXPECT_EQ(s.node("Bg_Sprite")["visible"], true);

    v->Show_Tool();
    s = snap();
    for (const char* n : {"Penal_Bg", "Next_Arrow", "Pre_Arrow", "Side_Panel"}) EXPECT_EQ(s.node(n)["visible"], true) << n;
    for (int p = 0; p < 5; ++p) EXPECT_EQ(s.node(page(p))["visible"], true);
    for (int c = 0; c < 10; ++c) EXPECT_EQ(s.node(list(c))["visible"], c == 7) << c;
}
