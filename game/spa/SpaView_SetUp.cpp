// The spa's set-up: the face with every blemish, the five-page tool panel, the water drops, the
// hidden coverage dots, the face snapshot and its eraser, the in-hand tools and their emitters;
// then the skeleton's end of set-up with the blink cycle started. Also the skeleton's small
// operations and the share flow's Hide_Tool / Show_Tool.
#include <string>

#include "engine/action/Action.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/RenderTarget.h"
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/app/SceneSkeleton.h"
#include "game/app/Sounds.h"
#include "game/overlay/ActivityOverlay.h"
#include "game/overlay/Hand_Indication.h"
#include "game/overlay/setting_panel.h"
#include "game/pages/PageStrip.h"
#include "game/spa/SpaView.h"

using namespace engine;

namespace {

std::string indexed(const char* member, int i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

// How a sprite is scaled: `x` X factors across, `y` Y factors up, the vertical scale times
// ScaleXY where the layout says so.
struct SpriteScale {
    float x = 1, y = 1;
    bool timesScaleXY = true;
};
// A sprite of `file` named after its member, at design point `at`, so scaled.
Sprite* addSprite(Node* parent, const std::string& member, const std::string& file, Vec2 at, int z, SpriteScale scale = {}) {
    RefPtr<Sprite> sprite = Sprite::create(file);
    sprite->setName(member);
    sprite->setPosition(at);
    sprite->setScale(scale.x * DesignScale::xFactor(), scale.y * DesignScale::yFactor() * (scale.timesScaleXY ? ScaleXY : 1.0f));
    return parent->addChild(sprite, z);
}
constexpr SpriteScale kNatural{1, 1, false};  // (1, 1): the image's own size on screen

Vec2 at(float x, float y) { return DesignScale::point(x, y); }

// A tool emitter from its description, waiting stopped.
ParticleEmitter* addStoppedEmitter(Node* parent, const std::string& member, const std::string& file, Vec2 rawAt, int z,
                                   float sx, float sy) {
    RefPtr<ParticleEmitter> emitter = ParticleEmitter::create(file);
    emitter->setName(member);
    emitter->setPosition(rawAt);
    emitter->setScale(sx, sy);
    emitter->stopSystem();
    return parent->addChild(emitter, z);
}

Layer* addPlainLayer(Node* parent, const std::string& member, Vec2 rawAt, int z) {
    RefPtr<Layer> layer = Layer::create();
    layer->setName(member);
    layer->setPosition(rawAt);
    return parent->addChild(layer, z);
}

}  // namespace

RefPtr<Scene> SpaView::createScene() { return skeleton::createSceneWith(RefPtr<SpaView>(new SpaView())); }

bool SpaView::init() {
    if (!Layer::init()) return false;
    setName("SpaView");

    Tool_No = 0;
    Rub_Count = 0;
    EyeMask_Count = 0;
    EyeBro_Count = 0;
    Kakumber_Count = 0;
    isSoundPlaying = false;
    Pimple_Count = 0;
    Layer_No = 0;

    // The overlay's buttons in a column at the left edge.
    addOverlayPanel(this, 1, callsOf(this));
    addEffectLayers(this, &SV_Indication, 1);

    buildFace();
    Face_Mask = addSprite(this, "Face_Mask", "Char_Green_Pink2.png", at(414, 549), 0);
    Face_Mask->setVisible(false);
    Face_Mask->setOpacity(0);
    buildPanel();
    buildWaterDrops();
    buildCoverage();
    buildTools();

    // The skeleton's end of set-up, with the blink cycle between the banner squeeze and the
    // touch listener.
    skeleton::scheduleKeyBackOn(this);
    skeleton::startBannerScaling(this);
    EyeBlink();
    skeleton::registerTouchListener(this);
    skeleton::holdInputForFirstSecond(this);
    return true;
}

void SpaView::buildFace() {
    Bg_Sprite = addSprite(this, "Bg_Sprite", "SV_bg.png", at(384, 512), 0, kNatural);

    RefPtr<ParticleEmitter> bubbles = ParticleEmitter::create("bubbles.plist");
    bubbles->setName("Bubble_Particle");
    bubbles->setPosition(at(384, 0));
    bubbles->setScale(DesignScale::averageFactor());
    Bubble_Particle = addChild(bubbles, 0);

    Char_Layer = addPlainLayer(this, "Char_Layer", {0, 0}, 0);
    Node* face = Char_Layer;
    Eye_White = addSprite(face, "Eye_White", "SV_eyew.png", at(411, 576), 0, kNatural);
    Eye_Ball = addSprite(face, "Eye_Ball", "SV_eye_ball.png", at(414, 579), 0, kNatural);
    Char_Body = addSprite(face, "Char_Body", "SV_charecter.png", at(384, 512), 0, kNatural);
    Eye_Close = addSprite(face, "Eye_Close", "SV_charecter_EB.png", at(384, 512), 0, kNatural);
    Dark_CircleL = addSprite(face, "Dark_CircleL", "Char_Black_CircleL.png", at(319, 545), 0, kNatural);
    Dark_CircleR = addSprite(face, "Dark_CircleR", "Char_Black_CircleR.png", at(512, 547), 0, kNatural);
    Char_Lips = addSprite(face, "Char_Lips", "SV_lips.png", at(418, 424), 0, kNatural);
    Dirt_Face = addSprite(face, "Dirt_Face", "Char_DirtL.png", at(407, 488), 0, kNatural);
    Dirt_Nose = addSprite(face, "Dirt_Nose", "Char_DirtNose.png", at(414, 528), 0, kNatural);

    fillFacePoints();
    for (int i = 0; i < 6; ++i) {
        const std::string hair = "IEyeBro_Cut_L" + std::to_string(i + 1) + ".png";
        Pimple[i] = addSprite(face, indexed("Pimple", i), "Character_pimpal.png", Pimple_Pos[i], 0);
        // The left brow's hairs are the right brow's, mirrored.
        EyeBroL[i] = addSprite(face, indexed("EyeBroL", i), hair, EyeBroL_Pos[i], 2);
        EyeBroL[i]->setFlippedX(true);
        EyeBroR[i] = addSprite(face, indexed("EyeBroR", i), hair, EyeBroR_Pos[i], 0);
    }
}

void SpaView::buildPanel() {
    Penal_Bg = addSprite(this, "Penal_Bg", "Makeup_tool_panel2.png", at(384, 116), 2, kNatural);
    Next_Arrow = addSprite(this, "Next_Arrow", "Makeup_next2.png", at(712, 100), 3, kNatural);
    Next_Arrow->setAnchorPoint({0, 0.5f});
    Next_Arrow->setOpacity(255);
    Pre_Arrow = addSprite(this, "Pre_Arrow", "Makeup_pre2.png", at(56, 100), 3, kNatural);
    Pre_Arrow->setAnchorPoint({1, 0.5f});
    Pre_Arrow->setOpacity(150);

    const pages::PageStrip strip = pages::toolPageStrip();
    for (int i = 0; i < 5; ++i) Tool_Layer[i] = addPlainLayer(this, indexed("Tool_Layer", i), strip.waitingRight, 2);
    Tool_Layer[Layer_No]->setPosition(strip.inView);

    // The icons of each page, in the order they are hit-tested.
    const SpriteScale half{0.5f, 0.5f};
    Node* page = Tool_Layer[0];
    Panel_SoapCream = addSprite(page, "Panel_SoapCream", "SV_ShopCream.png", at(150, 170), 0);
    Panel_Soap = addSprite(page, "Panel_Soap", "SV_Shop.png", at(218, 100), 0);
    Panel_Towel1 = addSprite(page, "Panel_Towel1", "Panal_towel.png", at(416, 130), 0);
    Panel_Towel1->setOpacity(150);
    Panel_Shower1 = addSprite(page, "Panel_Shower1", "Panal_shower.png", at(620, 181), 0);
    Panel_Shower1->setOpacity(150);

    page = Tool_Layer[1];
    Panel_PinkMask = addSprite(page, "Panel_PinkMask", "Panal_Pink_mask.png", at(181, 181), 0);
    Panel_PinkStick = addSprite(page, "Panel_PinkStick", "Panal_Pink_Stick.png", at(228, 184), 0);
    Panel_Towel2 = addSprite(page, "Panel_Towel2", "Panal_towel.png", at(416, 130), 0);
    Panel_Towel2->setOpacity(150);
    Panel_Shower2 = addSprite(page, "Panel_Shower2", "Panal_shower.png", at(610, 181), 0);
    Panel_Shower2->setOpacity(150);

    page = Tool_Layer[2];
    Panel_Plate1 = addSprite(page, "Panel_Plate1", "SV_plate.png", at(129, 140), 0);
    Panel_Kakumber1 = addSprite(page, "Panel_Kakumber1", "SV_kakakdi-use.png", at(103, 145), 0, half);
    Panel_Kakumber2 = addSprite(page, "Panel_Kakumber2", "SV_kakakdi-use.png", at(158, 144), 0, half);
    Panel_PimpleRemover = addSprite(page, "Panel_PimpleRemover", "SV_PimpleRemover.png", at(369, 128), 0);
    Panel_BloodBottle = addSprite(page, "Panel_BloodBottle", "SV_Bloodbottle.png", at(690, 188), 0);
    Panel_Stick = addSprite(page, "Panel_Stick", "SV_panalstick.png", at(600, 120), 0);

    page = Tool_Layer[3];
    Panel_Plate2 = addSprite(page, "Panel_Plate2", "SV_plate.png", at(129, 140), 0);
    Panel_EyeMask1 = addSprite(page, "Panel_EyeMask1", "Panal_EyeMask_L.png", at(103, 145), 0, half);
    Panel_EyeMask2 = addSprite(page, "Panel_EyeMask2", "Panal_EyeMask_L.png", at(158, 144), 0, half);
    Panel_Clipper = addSprite(page, "Panel_Clipper", "Panal_Eyebro_Cliper.png", at(369, 128), 0);
    Panel_NoseMask = addSprite(page, "Panel_NoseMask", "Panal_Nosethamb.png", at(620, 130), 0);

    page = Tool_Layer[4];
    Panel_Steamer = addSprite(page, "Panel_Steamer", "SV_stemer_thamb.png", at(245, 180), 0);
    Panel_Spray = addSprite(page, "Panel_Spray", "SV_sprey.png", at(542, 160), 0);
}

void SpaView::buildWaterDrops() {
    fillDropPoints();
    std::mt19937& random = sharedRandomEngine();
    for (int i = 0; i < 10; ++i) {
        Water_Drop[i] = addSprite(this, indexed("Water_Drop", i), "Water_Drop.png", Drop_Pos[i], 2, {0.8f, 0.8f});
        Water_Drop[i]->setVisible(false);
        // Each drop runs down at its own pace, drawn once: 1.0 to 2.0 s for its 30 points.
        const float d = float(double(random()) / 4294967295.0 + 1.0);
        Water_Drop[i]->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0, 255), MoveBy::create(d, {0, -30}),
                                                                        FadeTo::create(0, 0), MoveTo::create(0, Drop_Pos[i]))));
    }
}

void SpaView::buildCoverage() {
    Hidden_PointGet();
    // Behind the background: they are never seen, only their boxes count.
    for (int i = 0; i < 70; ++i)
        Hidden_Dot[i] = addSprite(this, indexed("Hidden_Dot", i), "CloseNormal.png", Hidden_Pos[i], -2, {0.8f, 0.8f});

    const Size win = Director::instance().getWinSize();
    RefPtr<RenderTarget> snapshot = RenderTarget::create(int(win.width), int(win.height));
    if (snapshot) {
        snapshot->setName("Face_Snapshot");
        snapshot->setPosition(win.width / 2, win.height / 2);
        snapshot->clear(0, 0, 0, 0);
        Face_Snapshot = addChild(snapshot, 1);
    }

    // Drawn only into the snapshot, where it erases what lies under it.
    Rub_Brush = addSprite(this, "Rub_Brush", "dummy_dot.png", at(200, 540), -1, {3, 3, false});
    Rub_Brush->setBlendFunc(BlendFunc::ERASE);
}

void SpaView::buildTools() {
    const float X = DesignScale::xFactor(), Y = DesignScale::yFactor();
    auto inHand = [this](const char* member, const char* file, int z, SpriteScale scale, std::uint8_t opacity) {
        Sprite* s = addSprite(this, member, file, Far_Point, z, scale);
        s->setOpacity(opacity);
        return s;
    };

    Tool_Tip = inHand("Tool_Tip", "CloseNormal.png", -55, {1.8f, 1.8f}, 255);
    Tool_Tip->setVisible(false);
    Use_Soap = inHand("Use_Soap", "SV_ShopUSe.png", 4, {}, 255);
    Use_Shower = inHand("Use_Shower", "Use_shower.png", 4, {}, 255);
    // The water falls from the shower head, mirrored.
    Shower_Particle = addStoppedEmitter(Use_Shower, "Shower_Particle", "Shower_Particle.plist", {0, 175}, -1, -X, Y);
    Use_Towel = inHand("Use_Towel", "Use_towel.png", 4, {}, 255);
    Use_PinkStick = inHand("Use_PinkStick", "Panal_Pink_Stick.png", 4, {}, 255);
    Use_Kakumber1 = inHand("Use_Kakumber1", "SV_kakakdi-use.png", 9, {1.1f, 1.1f}, 0);
    Use_Kakumber2 = inHand("Use_Kakumber2", "SV_kakakdi-use.png", 9, {1.1f, 1.1f}, 0);
    freeKakumberPlaces();
    Use_PimpleRemover = inHand("Use_PimpleRemover", "Use_Pimple_Remover.png", 10, {}, 0);
    Pimple_Particle = addStoppedEmitter(this, "Pimple_Particle", "New_pimple.plist", {7, 176}, 10, X, Y);
    Use_Stick = inHand("Use_Stick", "SV_Panalusse.png", 10, {}, 0);
    Use_EyeMask1 = inHand("Use_EyeMask1", "Panal_EyeMask_L.png", 10, {}, 0);
    Use_EyeMask2 = inHand("Use_EyeMask2", "Panal_EyeMask_L.png", 10, {}, 0);
    Use_EyeMask2->setFlippedX(true);
    Use_Clipper = inHand("Use_Clipper", "Use_EyeClipper2_1.png", 10, {}, 255);
    Use_NoseMask = inHand("Use_NoseMask", "SV_Nosemask.png", 10, {}, 0);
    Use_Steamer = inHand("Use_Steamer", "Use_steamer.png", 10, {}, 0);
    Steam_Particle = addStoppedEmitter(Use_Steamer, "Steam_Particle", "steamParticle.plist", {71, 181}, 0, X, Y);
    Use_Spray = inHand("Use_Spray", "SV_spreyUse.png", 10, {}, 255);
    Spray_Particle = addStoppedEmitter(Use_Spray, "Spray_Particle", "smoke.plist", {20, 145}, 0, X, Y);
    Spray_Particle->setRotation(-90);

    // Points at its spot from the side, jumping in place; seen only while placed in the window.
    Hint_Arrow = inHand("Hint_Arrow", "HInt_arrow.png", 15, {0.5f, 0.5f}, 255);
    Hint_Arrow->setRotation(-50);
    Hint_Arrow->setAnchorPoint({0, 0.5f});
    Hint_Arrow->runAction(RepeatForever::create(JumpBy::create(1.0f, {0, 0}, 5, 2)));
}

void SpaView::Hide_Tool() {
    Penal_Bg->setVisible(false);
    Next_Arrow->setVisible(false);
    Pre_Arrow->setVisible(false);
    for (Layer* page : Tool_Layer) page->setVisible(false);
}

// All five pages: those not in view lie outside the window.
void SpaView::Show_Tool() {
    Penal_Bg->setVisible(true);
    Next_Arrow->setVisible(true);
    Pre_Arrow->setVisible(true);
    for (Layer* page : Tool_Layer) page->setVisible(true);
}

void SpaView::onKeyReleased(KeyCode, Event*) {}

void SpaView::Tap_Sound() { sounds::tapSound(); }
void SpaView::appriciation() { sounds::appriciation(); }
void SpaView::Touch_Enable() { skeleton::touchEnable(); }
void SpaView::Touch_Disable() { skeleton::touchDisable(); }
void SpaView::KeyBackOn() { skeleton::keyBackOn(this); }
void SpaView::viewScale() { skeleton::viewScale(this); }
void SpaView::Scale_View() { skeleton::scaleView(this); }
void SpaView::Scale_Full() { skeleton::scaleFull(this); }
