// Dress-up touches: a category icon selects its category as soon as the finger comes down (all
// four icons are always on screen, none is ever disabled); and the level's completion.
#include "game/app/Globals.h"
#include "game/dressup/DressUpCategories.h"
#include "game/dressup/DressUpView.h"
#include "game/thumbs/CategoryActivity.h"

using namespace engine;
using namespace dressup;

bool DressUpView::onTouchBegan(Touch* touch, Event*) {
    thumbs::storeTouch(this, touch);
    for (int i = 0; i < kCategories; ++i) {
        if (i == Tool_No || !Panal_Tool[i]->getBoundingBox().containsPoint(Touch_Pos)) continue;
        Tap_Sound();
        // The interrupted jump is put back home, so the icon leaves no offset.
        thumbs::switchCategory(this, i, Tool_Pos[Tool_No]);
    }
    return true;
}

void DressUpView::onTouchMoved(Touch* touch, Event*) { thumbs::storeTouch(this, touch); }
void DressUpView::onTouchEnded(Touch* touch, Event*) { thumbs::storeTouch(this, touch); }

void DressUpView::Level_Done() { thumbs::finishLevel(DressUpSetting.get(), DV_Indication[0].get()); }
