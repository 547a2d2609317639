// The spa's set-up: the face with every blemish, the five-page tool panel, the water drops, the
// hidden coverage dots, the face snapshot and its eraser, the in-hand tools and their emitters;
// then the skeleton's end of set-up with the blink cycle started. Also the skeleton's small
// operations and the share flow's Hide_Tool / Show_Tool.
#include <algorithm>
#include <string>
#include <vector>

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
#include "game/spa/SpaTools.h"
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

// The table's sprites of one parent in the order it adds them.
std::vector<const spa::SpaArt*> inSlotOrder(std::vector<const spa::SpaArt*> art) {
    std::stable_sort(art.begin(), art.end(), [](const spa::SpaArt* a, const spa::SpaArt* b) { return a->slot < b->slot; });
    return art;
}

// A sprite of the tool table at `where`, kept in its member.
Sprite* addArt(SpaView* view, Node* parent, const spa::SpaArt& art, Vec2 where) {
    Sprite* sprite = addSprite(parent, art.name, art.image, where, art.z, {art.scale, art.scale});
    sprite->setOpacity(art.opacity);
    if (art.flipped) sprite->setFlippedX(true);
    view->*art.sprite = sprite;
    return sprite;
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

    // The icons of each page, with the plate, cream or jar beside them, from the tool table.
    std::vector<const spa::SpaArt*> pageArt[5];
    for (int i = 0; i < spa::kToolCount; ++i) {
        const spa::SpaTool& tool = spa::spaTools()[i];
        for (const spa::SpaArt* art : {&tool.icon, &tool.beside})
            if (art->image) pageArt[tool.page].push_back(art);
    }
    for (int p = 0; p < 5; ++p)
        for (const spa::SpaArt* art : inSlotOrder(pageArt[p])) addArt(this, Tool_Layer[p], *art, at(art->at.x, art->at.y));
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
    Tool_Tip = addSprite(this, "Tool_Tip", "CloseNormal.png", Far_Point, -55, {1.8f, 1.8f});
    Tool_Tip->setVisible(false);
    // The in-hand sprites and the emitters they carry, from the tool table; a row that shares
    // another row's sprite draws none.
    std::vector<const spa::SpaTool*> held;
    for (int i = 0; i < spa::kToolCount; ++i)
        if (spa::spaTools()[i].inHand.image) held.push_back(&spa::spaTools()[i]);
    std::stable_sort(held.begin(), held.end(),
                     [](const spa::SpaTool* a, const spa::SpaTool* b) { return a->inHand.slot < b->inHand.slot; });
    for (const spa::SpaTool* tool : held) {
        Sprite* sprite = addArt(this, this, tool->inHand, Far_Point);
        const spa::SpaEffect& effect = tool->effect;
        if (!effect.file) continue;
        ParticleEmitter* emitter = addStoppedEmitter(effect.onLayer ? static_cast<Node*>(this) : sprite, effect.name,
                                                     effect.file, effect.at, effect.z, effect.mirrored ? -X : X, Y);
        emitter->setRotation(effect.rotation);
        this->*effect.emitter = emitter;
    }
    freeKakumberPlaces();

    // Points at its spot from the side, jumping in place; seen only while placed in the window.
    Hint_Arrow = addSprite(this, "Hint_Arrow", "HInt_arrow.png", Far_Point, 15, {0.5f, 0.5f});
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
