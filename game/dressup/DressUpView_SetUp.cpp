// Dress-up set-up: the scene and its nodes in their drawing order, the starting state, and the
// four operations of the overlay's share flow.
#include <string>

#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/app/NodeHelpers.h"
#include "game/app/SceneSkeleton.h"
#include "game/app/Sounds.h"
#include "game/dressup/DressUpCategories.h"
#include "game/dressup/DressUpView.h"
#include "game/overlay/ActivityOverlay.h"
#include "game/overlay/Hand_Indication.h"
#include "game/overlay/setting_panel.h"

using namespace engine;
using namespace dressup;

// The constructor is protected, so the `new` has to stand here, inside the class, and the finished
// object is passed to the shared skeleton.
RefPtr<Scene> DressUpView::createScene() { return skeleton::createSceneWith(RefPtr<DressUpView>(new DressUpView())); }

RefPtr<DressUpView> DressUpView::create() { return skeleton::createLayerWith(RefPtr<DressUpView>(new DressUpView())); }

bool DressUpView::init() {
    if (!Layer::init()) return false;
    setName("DressUpView");

    // Set before the build steps, because `buildIcons` and the `showList` call below both read it.
    Tool_No = 0;
    // The overlay's buttons go in a row along the top.
    DressUpSetting = addOverlayPanel(this, 0, callsOf(this));
    // The two layers answer to the burst layer numbers 0 and 1 in the category table. If the
    // overlay or the layers fail, set-up stops here, before any sprite member is filled.
    if (!DressUpSetting || !addEffectLayers(this, DV_Indication, 2, "DV_Indication")) return false;

    Bg_Sprite = nodes::addMemberSprite(this, "Bg_Sprite", "DS_bg.png", DesignScale::point(384, 512));
    buildCharacter();
    buildIcons();
    buildLists();

    // Comes after `buildLists`, since the `Thumb_Scroll` entries start out null.
    thumbs::showList(Thumb_Scroll[Tool_No], true);
    skeleton::finishSetUp(this);
    return true;
}

void DressUpView::buildCharacter() {
    RefPtr<Layer> layer = Layer::create();
    layer->setName("Char_Layer");
    Char_Layer = addChild(layer);
    // Each row names the member it fills, so a later tap can reach the same sprite through its
    // category's `itemSprite`. The file is chosen from the globals now, which is how the makeup
    // choices reach this level.
    for (const StackImage& s : kCharacterStack)
        this->*s.member = nodes::addMemberSprite(Char_Layer, s.memberName, stackImageFile(s), DesignScale::point(s.at.x, s.at.y));
}

void DressUpView::buildIcons() {
    Left_Panel = nodes::addMemberSprite(this, "Left_Panel", "DV_penalLeftside.png", DesignScale::point(94, 476));
    for (int c = 0; c < kCategories; ++c) {
        const Vec2 at = kCategoryTable[c].iconAt;
        // The scaled home position is kept as well as used: `selectCategory` hands it to
        // `deselect` to put an icon back after an interrupted jump.
        Tool_Pos[c] = DesignScale::point(at.x, at.y);
    }
    for (int c = 0; c < kCategories; ++c) {
        Panal_Tool[c] = nodes::addMemberSprite(this, "Panal_Tool[" + std::to_string(c) + "]", kCategoryTable[c].iconImage, Tool_Pos[c]);
        // Only the selected icon starts jumping; with `Tool_No` at 0 that is the bangles icon.
        if (c == Tool_No) thumbs::startJump(Panal_Tool[c]);
    }
}

void DressUpView::buildLists() {
    Side_Panel = nodes::addMemberSprite(this, "Side_Panel", "DV_right_side.png", DesignScale::point(685, 509));
    thumbs::buildCategoryLists(this, kListStyle, kCategoryTable, kCategories);
}

// Hides all four lists without asking which one is selected, so nothing here depends on `Tool_No`.
void DressUpView::Hide_Tool() {
    Side_Panel->setVisible(false);
    for (int k = 0; k < kCategories; ++k) {
        Thumb_Scroll[k]->setVisible(false);
        Panal_Tool[k]->setVisible(false);
    }
    Left_Panel->setVisible(false);
}

void DressUpView::Show_Tool() {
    Side_Panel->setVisible(true);
    // Only the selected category's list comes back. Showing all four would lay them over each
    // other in the side panel.
    Thumb_Scroll[Tool_No]->setVisible(true);
    for (Sprite* icon : Panal_Tool) icon->setVisible(true);
    Left_Panel->setVisible(true);
}

void DressUpView::Scale_Full() { skeleton::scaleFull(this); }
void DressUpView::Scale_View() { skeleton::scaleView(this); }

void DressUpView::onKeyReleased(KeyCode, Event*) {}

void DressUpView::Tap_Sound() { sounds::tapSound(); }
void DressUpView::appriciation() { sounds::appriciation(); }
void DressUpView::Touch_Enable() { skeleton::touchEnable(); }
void DressUpView::Touch_Disable() { skeleton::touchDisable(); }
void DressUpView::KeyBackOn() { skeleton::keyBackOn(this); }
void DressUpView::viewScale() { skeleton::viewScale(this); }
