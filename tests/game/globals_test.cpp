// The globals table: a new session puts every global back to its launch value, the dump shows
// them all under their own names, and the ranges handed to the runner hold the launch values.
#include "tests/support/GameTestSupport.h"

#include "engine/runner/GameHooks.h"
#include "game/app/Globals.h"

using namespace gametest;

TEST_F(GameTest, ANewSessionPutsEveryGlobalBackToItsLaunchValue) {
    startGame();
    const Json launch = globals();

    isWhichLevel = 3;
    isSound = 0;
    ScaleXY = 2;
    heightY = 7;
    adShown = true;
    BridgeClass::isAdShowing = true;
    how_open = 0;
    for (int* look : {&EyeBall, &EyeLash, &EyeShadow, &Blush, &Lips, &Earing, &Neclash, &Tika, &Nath, &Hair, &Breslat,
                      &Dress, &Shose})
        *look = 7;
    const Json played = globals();
    for (const char* name : {"isWhichLevel", "isSound", "ScaleXY", "heightY", "adShown", "BridgeClass::isAdShowing",
                             "EyeBall", "Shose"})
        EXPECT_NE(played[name], launch[name]) << name << " was changed for the test";

    h.reset();
    startGame();
    EXPECT_EQ(globals(), launch);
}

TEST_F(GameTest, TheDumpShowsEveryGlobalInOrderAtItsLaunchValueWithinItsRange) {
    startGame();
    const Json g = globals();
    // At start-up, in the dump's order: the frame height is recorded, nothing else has moved.
    Json expected = Json::object();
    for (auto [name, value] : std::vector<std::pair<const char*, Json>>{
             {"isWhichLevel", 1}, {"isSound", 1}, {"ScaleXY", 1.0}, {"AppActivityClassName", AppActivityClassName},
             {"heightY", 1920.0}, {"adShown", false}, {"BridgeClass::isAdShowing", false}, {"how_open", 0},
             {"MackUpSetting", nullptr}, {"DressUpSetting", nullptr}, {"SV_Indication", nullptr},
             {"MV_Indication", Json::array({nullptr, nullptr})}, {"DV_Indication", Json::array({nullptr, nullptr})}})
        expected[name] = value;
    for (const char* look : {"EyeBall", "EyeLash", "EyeShadow", "Blush", "Lips", "Earing", "Neclash", "Tika", "Nath",
                             "Hair", "Breslat", "Dress", "Shose"})
        expected[look] = 0;
    EXPECT_EQ(g.dump(), expected.dump());

    const engine::GameManifest& m = engine::gameManifest();
    ASSERT_EQ(m.globalRanges.size(), 18u) << "the flow, the frame height, how_open and the thirteen looks";
    for (const engine::GlobalRange& r : m.globalRanges) {
        ASSERT_TRUE(g.contains(r.name)) << r.name;
        EXPECT_GE(g[r.name].get<double>(), r.min) << r.name;
        EXPECT_LE(g[r.name].get<double>(), r.max) << r.name;
    }
}
