// Dress-up set-up: the scene and its nodes in their drawing order, the starting state, and the
// four operations of the overlay's share flow.
#include <string>

#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/app/NodeHelpers.h"
#include "game/app/SceneSkeleton.h"
#include "game/dressup/DressUpCategories.h"
#include "game/dressup/DressUpView.h"
#include "game/thumbs/CategoryActivity.h"

using namespace engine;
using namespace dressup;

bool DressUpView::init() {
    if (!Layer::init()) return false;
    setName("DressUpView");

    // Set before the build, because `buildIcons` compares against it to choose the icon that
    // jumps.
    Tool_No = 0;
    // A failed build returns before `finishSetUp`, which turns input off for the whole app and
    // schedules the switch back on this layer.
    if (!thumbs::buildActivity(this, kScenery, DressUpSetting, DV_Indication, kCategoryTable, kCharacterStack,
                               [this] { buildIcons(); }))
        return false;
    skeleton::finishSetUp(this);
    return true;
}

void DressUpView::buildIcons() {
    Left_Panel = nodes::addMemberSprite(this, "Left_Panel", "DV_penalLeftside.png", DesignScale::point(94, 476));
    for (int c = 0; c < kCategories; ++c) {
        const Vec2 at = kCategoryTable[c].toolAt;
        // Kept as the icon's home: `onTouchBegan` passes the old selection's entry to
        // `switchCategory` to undo a half-finished jump.
        Tool_Pos[c] = DesignScale::point(at.x, at.y);
    }
    for (int c = 0; c < kCategories; ++c) {
        Panal_Tool[c] = nodes::addMemberSprite(this, "Panal_Tool[" + std::to_string(c) + "]", kCategoryTable[c].toolImage, Tool_Pos[c]);
        if (c == Tool_No) thumbs::startJump(Panal_Tool[c]);
    }
}

void DressUpView::Hide_Tool() {
    Side_Panel->setVisible(false);
    // Hides every list, whichever is selected, so nothing here depends on `Tool_No`.
    for (int k = 0; k < kCategories; ++k) {
        Thumb_Scroll[k]->setVisible(false);
        Panal_Tool[k]->setVisible(false);
    }
    Left_Panel->setVisible(false);
}

void DressUpView::Show_Tool() {
    Side_Panel->setVisible(true);
    // Only the selected list returns: with `Tool_No` 2, lists 0, 1 and 3 stay hidden, while all
    // the icons come back.
    Thumb_Scroll[Tool_No]->setVisible(true);
    for (Sprite* icon : Panal_Tool) icon->setVisible(true);
    Left_Panel->setVisible(true);
}

// The squeeze off for the capture's full height, and back on after it.
void DressUpView::Scale_Full() { skeleton::scaleFull(this); }
// Also restarts the per-frame `viewScale` that `Scale_Full` cancelled, so later banner changes
// reach the layer again.
void DressUpView::Scale_View() { skeleton::scaleView(this); }

CATEGORY_ACTIVITY_SKELETON(DressUpView)
