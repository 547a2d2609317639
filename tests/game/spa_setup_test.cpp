// The spa as card 1 opens it: the face with every blemish, the five tool pages with page 0 in
// view, the disabled towels and showers, the hidden mask, drops and coverage dots, the mirrored
// left brow, the tool table against the panel, the water drops' paces, and a share capture that
// shows the face without the panel.
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "tests/support/SpaTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/RenderTarget.h"
#include "game/app/DesignScale.h"
#include "game/spa/SpaTools.h"
#include "tests/support/PngFiles.h"

using namespace gametest;

namespace {

const Vec2 kFar{100000000.0f, 100000000.0f};

std::string at(const char* member, int i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

}  // namespace

TEST_F(SpaTest, SetUpShowsTheFaceWithEveryBlemishOverPageZero) {
    openSpa();
    const Snapshot s = snap();
    EXPECT_EQ(s.screen(), "SpaView");
    EXPECT_EQ(s.globals()["how_open"], 1);
    EXPECT_EQ(s.globals()["SV_Indication"], "Hand_Indication");
    EXPECT_EQ(s.node("setting_panel")["z"], 100);
    EXPECT_EQ(s.node("Hand_Indication")["z"], 100);

    // Page 0 in view, the others waiting on the right, all at drawing order 2.
    for (int i = 0; i < 5; ++i) {
        const Json& page = s.node(at("Tool_Layer", i));
        EXPECT_EQ(placeOf(page), (i == 0 ? Vec2{0, 0} : Vec2{768, 0})) << i;
        EXPECT_EQ(page["z"], 2);
        EXPECT_TRUE(page["visible"].get<bool>());
    }
    EXPECT_EQ(s.node("Next_Arrow")["opacity"], 255);
    EXPECT_EQ(s.node("Pre_Arrow")["opacity"], 150) << "nothing before page 0";

    // Every icon can be picked but the towels and showers, which wait for their step.
    for (const char* icon : {"Panel_Soap", "Panel_PinkMask", "Panel_PinkStick", "Panel_Kakumber1", "Panel_Kakumber2",
                             "Panel_PimpleRemover", "Panel_Stick", "Panel_EyeMask1", "Panel_EyeMask2", "Panel_Clipper",
                             "Panel_NoseMask", "Panel_Steamer", "Panel_Spray"})
        EXPECT_EQ(s.node(icon)["opacity"], 255) << icon;
    for (const char* icon : {"Panel_Towel1", "Panel_Shower1", "Panel_Towel2", "Panel_Shower2"})
        EXPECT_EQ(s.node(icon)["opacity"], 150) << icon;

    // Every blemish on the face, fully opaque; the mask hidden.
    for (const char* part : {"Dark_CircleL", "Dark_CircleR", "Dirt_Face", "Dirt_Nose"}) {
        EXPECT_EQ(s.node(part)["opacity"], 255) << part;
        EXPECT_TRUE(s.node(part)["visible"].get<bool>()) << part;
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s.node(at("Pimple", i))["image"], "Character_pimpal.png");
        EXPECT_EQ(s.node(at("Pimple", i))["opacity"], 255);
        // The left brow's hairs mirrored and drawn above the face; the right brow's as drawn.
        EXPECT_TRUE(s.node(at("EyeBroL", i))["flipX"].get<bool>()) << i;
        EXPECT_EQ(s.node(at("EyeBroL", i))["z"], 2);
        EXPECT_FALSE(s.node(at("EyeBroR", i))["flipX"].get<bool>()) << i;
        EXPECT_EQ(s.node(at("EyeBroL", i))["image"], "IEyeBro_Cut_L" + std::to_string(i + 1) + ".png");
    }
    EXPECT_FALSE(s.node("Face_Mask")["visible"].get<bool>());
    EXPECT_EQ(s.node("Face_Mask")["opacity"], 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(s.node(at("Water_Drop", i))["visible"].get<bool>()) << i;
        EXPECT_EQ(s.node(at("Water_Drop", i))["actions"], 1) << "the drop runs its cycle while hidden";
    }

    // 70 coverage dots, all behind the background; the point (363, 472) twice.
    const int bgZ = s.node("Bg_Sprite")["z"];
    std::multiset<std::pair<float, float>> points;
    for (int i = 0; i < 70; ++i) {
        const Json& dot = s.node(at("Hidden_Dot", i));
        EXPECT_LT(dot["z"].get<int>(), bgZ) << i;
        EXPECT_EQ(dot["opacity"], 255);
        points.insert({dot["x"].get<float>(), dot["y"].get<float>()});
    }
    EXPECT_FALSE(s.has("Hidden_Dot[70]"));
    EXPECT_EQ(points.count({363, 472}), 2u);
    EXPECT_EQ(placeOf(s.node("Hidden_Dot[0]")), (Vec2{282, 667}));
    EXPECT_EQ(placeOf(s.node("Hidden_Dot[69]")), (Vec2{466, 472}));

    // The probe invisible behind everything; the tools waiting far away; only the bubbles run.
    EXPECT_FALSE(s.node("Tool_Tip")["visible"].get<bool>());
    EXPECT_EQ(s.node("Tool_Tip")["z"], -55);
    for (const char* tool : {"Tool_Tip", "Use_Soap", "Use_Shower", "Use_Towel", "Use_PinkStick", "Use_Kakumber1",
                             "Use_Kakumber2", "Use_PimpleRemover", "Use_Stick", "Use_EyeMask1", "Use_EyeMask2",
                             "Use_Clipper", "Use_NoseMask", "Use_Steamer", "Use_Spray", "Hint_Arrow"})
        EXPECT_EQ(placeOf(s.node(tool)), kFar) << tool;
    EXPECT_TRUE(s.node("Use_EyeMask2")["flipX"].get<bool>());
    EXPECT_TRUE(s.node("Bubble_Particle")["active"].get<bool>());
    for (const char* e : {"Shower_Particle", "Pimple_Particle", "Steam_Particle", "Spray_Particle"})
        EXPECT_FALSE(s.node(e)["active"].get<bool>()) << e;
    EXPECT_EQ(s.node("Hint_Arrow")["rotation"], -50);
    EXPECT_EQ(s.node("Hint_Arrow")["actions"], 1) << "it jumps in place from the start";
    EXPECT_EQ(s.node("Face_Snapshot")["z"], 1);
    EXPECT_EQ(s.node("Rub_Brush")["z"], -1);

    SpaView* v = spa();
    ASSERT_NE(v, nullptr);
    for (int n : {v->Layer_No, v->Tool_No, v->Rub_Count, v->EyeMask_Count, v->EyeBro_Count, v->Kakumber_Count,
                  v->Pimple_Count, v->Drop_Count})
        EXPECT_EQ(n, 0);
    EXPECT_FALSE(v->isToolPicked);
    EXPECT_FALSE(v->isSoundPlaying);
    EXPECT_EQ(v->Face_Snapshot->readPixel(384, 512).a, 0) << "the snapshot starts transparent";
    EXPECT_EQ(v->Kakumber_Pos[0], (Vec2{323, 574}));
    EXPECT_EQ(v->Kakumber_Pos[1], (Vec2{505, 579}));
}

TEST_F(SpaTest, EveryVisitStartsFresh) {
    openSpa();
    SpaView* v = spa();
    ASSERT_NE(v, nullptr);
    v->Pimple[0]->setOpacity(0);
    v->Layer_No = 3;
    // The back key (the overlay's) leaves for the ad-loading screen, then on to level selection.
    h->advance(1.5);
    h->back();
    for (int i = 0; i < 60 * 12 && screenRunning() != "Level_Screen"; ++i) h->stepFrames(1);
    enterActivity(1, "SpaView");
    const Snapshot s = snap();
    EXPECT_EQ(s.node("Pimple[0]")["opacity"], 255);
    EXPECT_EQ(placeOf(s.node("Tool_Layer[0]")), (Vec2{0, 0}));
    EXPECT_EQ(placeOf(s.node("Tool_Layer[3]")), (Vec2{768, 0}));
}

// Every tool is picked from an icon on its own page and held by a sprite of the layer, so that
// the touch handlers can go by the table alone.
TEST_F(SpaTest, TheToolTableMatchesThePanel) {
    openSpa();
    SpaView* v = spa();
    ASSERT_NE(v, nullptr);
    const spa::SpaTool* tools = spa::spaTools();
    int perPage[5] = {};
    for (int i = 0; i < spa::kToolCount; ++i) {
        const spa::SpaTool& t = tools[i];
        SCOPED_TRACE(std::to_string(t.id) + " " + t.name);
        EXPECT_EQ(t.id, i + 1);
        EXPECT_EQ(spa::spaTool(t.id), &t);
        ASSERT_TRUE(t.page >= 0 && t.page < 5);
        ++perPage[t.page];
        engine::Sprite* icon = v->*t.icon.sprite;
        engine::Sprite* back = v->*t.returnsTo;
        engine::Sprite* held = v->*t.inHand.sprite;
        ASSERT_TRUE(icon && back && held);
        EXPECT_EQ(icon->getParent(), v->Tool_Layer[t.page]) << icon->getName();
        EXPECT_EQ(back->getParent(), v->Tool_Layer[t.page]) << back->getName();
        EXPECT_EQ(held->getParent(), v) << held->getName();
        if (t.emitter) {
            EXPECT_EQ((v->*t.emitter)->getParent(), held) << "the emitter moves with its tool";
        }
        EXPECT_EQ(t.rubSound != nullptr, t.rubPause > 0);
    }
    EXPECT_EQ(spa::spaTool(0), nullptr);
    EXPECT_EQ(spa::spaTool(17), nullptr);

    // The sprites are the table's art: image, place, drawing order, opacity; each parent's
    // children come in the table's slots, which is the order they draw in where they share a
    // drawing order.
    const Snapshot s = snap();
    std::map<std::string, std::vector<std::pair<int, std::string>>> slots;  // parent -> (slot, name)
    for (int i = 0; i < spa::kToolCount; ++i) {
        const spa::SpaTool& t = tools[i];
        for (const spa::SpaArt* art : {&t.icon, &t.beside, &t.inHand}) {
            if (!art->image) continue;
            SCOPED_TRACE(art->name);
            const Json& node = s.node(art->name);
            EXPECT_EQ(node["image"], art->image);
            EXPECT_EQ(node["z"], art->z);
            EXPECT_EQ(node["opacity"], art->opacity);
            EXPECT_EQ(node["flipX"], art->flipped);
            const bool held = art == &t.inHand;
            EXPECT_EQ(placeOf(node), held ? kFar : art->at);
            EXPECT_EQ(v->*art->sprite, v->getChildByName(art->name) ? v->getChildByName(art->name)
                                                                     : v->Tool_Layer[t.page]->getChildByName(art->name));
            slots[held ? "SpaView" : at("Tool_Layer", t.page)].push_back({art->slot, art->name});
        }
    }
    for (auto& [parent, listed] : slots) {
        SCOPED_TRACE(parent);
        std::sort(listed.begin(), listed.end());
        std::vector<std::string> inSlots, added;
        for (const auto& entry : listed) inSlots.push_back(entry.second);
        std::set<std::string> ours(inSlots.begin(), inSlots.end());
        for (const Json& child : s.node(parent)["children"])
            if (ours.count(child["name"].get<std::string>())) added.push_back(child["name"]);
        EXPECT_EQ(added, inSlots);
    }
    EXPECT_EQ((std::vector<int>(perPage, perPage + 5)), (std::vector<int>{3, 3, 4, 4, 2}));
    // Offsets by their factors: the brush's probe goes up by X factors, the stick's by raw points.
    EXPECT_EQ(spa::windowOffset(*spa::spaTool(4)->pickUpTip), (Vec2{0, 50 * DesignScale::xFactor()}));
    EXPECT_EQ(spa::windowOffset(*spa::spaTool(10)->dragTip), (Vec2{-30 * DesignScale::xFactor(), 20}));
}

// Each drop runs 30 points down at its own pace, drawn once between 1.0 and 2.0 s, and starts
// again from its point.
TEST_F(SpaTest, WaterDropsRunDownAtTheirOwnPaces) {
    openSpa();
    SpaView* v = spa();
    ASSERT_NE(v, nullptr);
    std::vector<std::vector<double>> restarts(10);
    float previous[10];
    for (int i = 0; i < 10; ++i) previous[i] = v->Water_Drop[i]->getPositionY();
    for (int f = 0; f < 60 * 5; ++f) {
        h->stepFrames(1);
        for (int i = 0; i < 10; ++i) {
            const float y = v->Water_Drop[i]->getPositionY();
            EXPECT_LE(y, v->Drop_Pos[i].y + 1e-3f);
            EXPECT_GE(y, v->Drop_Pos[i].y - 30 - 1e-3f);
            if (y > previous[i] + 1) restarts[i].push_back(h->now());
            previous[i] = y;
        }
    }
    std::set<long> paces;
    for (int i = 0; i < 10; ++i) {
        ASSERT_GE(restarts[i].size(), 2u) << i;
        for (size_t k = 1; k < restarts[i].size(); ++k) {
            const double pace = restarts[i][k] - restarts[i][k - 1];
            EXPECT_GE(pace, 1.0 - 1.0 / 60) << i;
            EXPECT_LE(pace, 2.0 + 1.0 / 60) << i;
            if (k == 1) paces.insert(std::lround(pace * 60));
        }
    }
    EXPECT_GE(paces.size(), 5u) << "the drops do not all keep one pace";
}

namespace {

using testsupport::Rgba;
bool same(Rgba p, engine::Color4B q) {
    return std::abs(p.r - q.r) <= 2 && std::abs(p.g - q.g) <= 2 && std::abs(p.b - q.b) <= 2 && p.a == q.a;
}

}  // namespace

// The overlay's share: the capture shows the face and what lies beneath the panel, and the
// panel, arrows and pages are back once it is taken.
TEST_F(SpaTest, ShareCapturesTheFaceWithoutThePanelArrowsOrPages) {
    openSpa();
    SpaView* v = spa();
    ASSERT_NE(v, nullptr);
    // The bubbles rise over the panel at random; out of the picture, the pixels are the face's.
    v->Bubble_Particle->setVisible(false);

    tapOn("Setting_Btn");
    h->advance(2.0);  // the fan is open and its buttons live
    const TraceMark m = mark();
    tapOn("Share_Btn");
    h->advance(0.2);
    std::vector<Json> files = traceSince(m, "file");
    ASSERT_EQ(files.size(), 1u);
    const std::string path = engine::FileUtils::instance().getWritablePath() + "ScreenShot.png";
    EXPECT_EQ(files[0]["path"], path);

    const Snapshot s = snap();
    for (const char* n : {"Penal_Bg", "Next_Arrow", "Pre_Arrow", "Tool_Layer[0]", "Tool_Layer[1]", "Tool_Layer[2]",
                          "Tool_Layer[3]", "Tool_Layer[4]", "setting_panel"})
        EXPECT_TRUE(s.node(n)["visible"].get<bool>()) << n << " is shown again after the capture";

    // What lies beneath the panel: the background and the face, drawn alone.
    engine::RefPtr<engine::RenderTarget> beneath = engine::RenderTarget::create(768, 1024);
    beneath->begin();
    beneath->draw(v->Bg_Sprite);
    beneath->draw(v->Char_Layer);
    beneath->end();
    // And the scene as it is on screen, with the panel, for the points that lie on it.
    engine::RefPtr<engine::RenderTarget> shown = engine::RenderTarget::create(768, 1024);
    shown->draw(engine::Director::instance().getRunningScene());

    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(png), 768);
    struct Place {
        const char* what;
        int x, y;
        bool onPanel;
    };
    for (const Place& p : {Place{"soap icon", 218, 100, true}, Place{"towel icon", 416, 130, true},
                           Place{"shower icon", 620, 181, true}, Place{"next arrow", 735, 100, true},
                           Place{"previous arrow", 35, 100, true}, Place{"panel", 384, 40, true},
                           Place{"settings button", 61, 958, true}, Place{"lips", 418, 424, false},
                           Place{"face dirt", 407, 488, false}, Place{"pimple", 326, 681, false}}) {
        const engine::Color4B under = beneath->readPixel(p.x, p.y);
        EXPECT_TRUE(same(testsupport::pixelAt(png, p.x, p.y), under)) << p.what << " at " << p.x << "," << p.y;
        if (p.onPanel) {
            EXPECT_FALSE(same(testsupport::pixelAt(png, p.x, p.y), shown->readPixel(p.x, p.y)))
                << p.what << ": the point lies on something the capture leaves out";
        }
    }
    cairo_surface_destroy(png);

    // A capture of its own shows the round trip: hidden, nothing of the panel; shown, all of it.
    v->Hide_Tool();
    engine::RefPtr<engine::RenderTarget> hidden = engine::RenderTarget::create(768, 1024);
    hidden->draw(v);
    v->Show_Tool();
    engine::RefPtr<engine::RenderTarget> again = engine::RenderTarget::create(768, 1024);
    again->draw(v);
    for (Vec2 p : {Vec2{218, 100}, Vec2{735, 100}, Vec2{384, 40}}) {
        const engine::Color4B a = hidden->readPixel(int(p.x), int(p.y)), b = again->readPixel(int(p.x), int(p.y));
        EXPECT_EQ(a, beneath->readPixel(int(p.x), int(p.y))) << p.x << "," << p.y;
        EXPECT_EQ(b, shown->readPixel(int(p.x), int(p.y))) << p.x << "," << p.y;
    }
}

// With the banner shown the scene is squeezed above it; the share still captures the whole
// scene at full height (no empty band at the bottom), and the player never sees the scene drop
// under the banner while the capture is taken.
TEST_F(SpaTest, WithTheBannerShownTheShareCapturesTheWholeSceneAndTheSceneStaysAboveTheBanner) {
    openSpa(true);
    SpaView* v = spa();
    ASSERT_NE(v, nullptr);
    v->Bubble_Particle->setVisible(false);
    ASSERT_EQ(globals()["BridgeClass::isAdShowing"], true);
    const float squeezed = node("SpaView")["sy"].get<float>();
    ASSERT_LT(squeezed, 0.95f) << "the banner squeezes the scene";

    tapOn("Setting_Btn");
    h->advance(2.0);
    tapOn("Share_Btn");
    // Every frame from the tap to past the hand-over: the scene keeps its squeeze.
    for (int frame = 0; frame < 12; ++frame) {
        h->stepFrames(1);
        EXPECT_EQ(node("SpaView")["sy"].get<float>(), squeezed) << "frame " << frame << " after the tap";
    }
    ASSERT_EQ(hostCalls("ShareImageAndroidJNI"), 1);

    // The scene as the capture should hold it: full height, without the panel and the overlay.
    engine::Node* panel = v->getChildByName("setting_panel");
    ASSERT_NE(panel, nullptr);
    v->Scale_Full();
    v->Hide_Tool();
    panel->setVisible(false);
    engine::RefPtr<engine::RenderTarget> whole = engine::RenderTarget::create(768, 1024);
    whole->draw(engine::Director::instance().getRunningScene());
    panel->setVisible(true);
    v->Show_Tool();
    v->Scale_View();

    const std::string path = engine::FileUtils::instance().getWritablePath() + "ScreenShot.png";
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_height(png), 1024);
    int points = 0, differ = 0, clear = 0;
    for (int y = 4; y < 1024; y += 12)
        for (int x = 4; x < 768; x += 12) {
            ++points;
            const Rgba p = testsupport::pixelAt(png, x, y);
            if (p.a != 255) ++clear;
            if (!same(p, whole->readPixel(x, y))) ++differ;
        }
    cairo_surface_destroy(png);
    if (const char* dir = std::getenv("CORVALIS_SHOT_DIR")) {
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(path, std::filesystem::path(dir) / "spa-banner-share-ScreenShot.png",
                                   std::filesystem::copy_options::overwrite_existing);
        h->shot((std::filesystem::path(dir) / "spa-banner-share-frame.png").string());
    }
    EXPECT_EQ(clear, 0) << "of " << points << " points: the picture has see-through rows";
    EXPECT_EQ(differ, 0) << "of " << points << " points: the picture is not the whole scene";
}
