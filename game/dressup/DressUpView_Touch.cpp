// Dress-up touches: a category icon selects its category as soon as the finger comes down (all
// four icons are always on screen, none is ever disabled); and the level's completion.
#include "game/app/Globals.h"
#include "game/app/SceneSkeleton.h"
#include "game/dressup/DressUpCategories.h"
#include "game/dressup/DressUpView.h"
#include "game/overlay/Hand_Indication.h"
#include "game/overlay/setting_panel.h"

using namespace engine;
using namespace dressup;

void DressUpView::storeTouch(Touch* touch) { Touch_Pos = skeleton::touchPoint(this, touch); }

bool DressUpView::onTouchBegan(Touch* touch, Event*) {
    storeTouch(touch);
    for (int i = 0; i < kCategories; ++i) {
        if (i == Tool_No || !Panal_Tool[i]->getBoundingBox().containsPoint(Touch_Pos)) continue;
        Tap_Sound();
        selectCategory(i);
    }
    return true;
}

void DressUpView::onTouchMoved(Touch* touch, Event*) { storeTouch(touch); }
void DressUpView::onTouchEnded(Touch* touch, Event*) { storeTouch(touch); }

void DressUpView::selectCategory(int c) {
    // The interrupted jump is put back home, so the icon leaves no offset.
    thumbs::deselect(Panal_Tool[Tool_No], Thumb_Scroll[Tool_No], Tool_Pos[Tool_No]);
    Tool_No = c;
    thumbs::select(Panal_Tool[c], Thumb_Scroll[c]);
}

void DressUpView::Level_Done() {
    if (setting_panel* panel = DressUpSetting.get()) panel->OpenSetting_Pannal();
    if (Hand_Indication* effects = DV_Indication[0].get()) effects->Particle(kStarsAt, 0.1f, true);
}
