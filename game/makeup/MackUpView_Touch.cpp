// Makeup touches: the arrows turn the tool pages on touch began, a tool of the page on screen
// selects its category on touch ended; and the completion check after every free thumbnail tap.
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/makeup/MackUpCategories.h"
#include "game/makeup/MackUpView.h"
#include "game/pages/PageArrows.h"
#include "game/pages/PageStrip.h"
#include "game/thumbs/CategoryActivity.h"

using namespace engine;
using namespace makeup;

bool MackUpView::onTouchBegan(Touch* touch, Event*) {
    thumbs::storeTouch(this, touch);
    const pages::PageStrip strip = pages::toolPageStrip();
    if (pages::arrowTakesTap(strip, Next_Arrow, Touch_Pos, Layer_No, +1)) turnPage(Next_Arrow, +1);
    else if (pages::arrowTakesTap(strip, Pre_Arrow, Touch_Pos, Layer_No, -1)) turnPage(Pre_Arrow, -1);
    return true;
}

void MackUpView::turnPage(Sprite* arrow, int step) {
    Tap_Sound();
    pages::lockInputForPageTurn(this);
    Layer_No += step;
    pages::showArrowsFor(pages::toolPageStrip(), Pre_Arrow, Next_Arrow, Layer_No);
    arrow->runAction(pages::toolArrowPress(DesignScale::xFactor(), DesignScale::yFactor() * ScaleXY, step > 0 ? 45.0f : -45.0f));
    if (step > 0) Next_Layer();
    else Previous_Layer();
}

void MackUpView::onTouchMoved(Touch* touch, Event*) { thumbs::storeTouch(this, touch); }

void MackUpView::onTouchEnded(Touch* touch, Event*) {
    thumbs::storeTouch(this, touch);
    // The tools lie on the page on screen; at rest in view it stands at the layer's origin, so
    // this is the touch in the page's own space.
    Touch_World = convertToWorldSpace(Tool_Layer[Layer_No]->convertToNodeSpace(Touch_Pos));
    for (int i = 0; i < kCategories; ++i) {
        // Only a tool of the page on screen is at 255 (Selected_Layar_Manage).
        if (i == Tool_No || Panal_Tool[i]->getOpacity() != 255) continue;
        if (!Panal_Tool[i]->getBoundingBox().containsPoint(Touch_World)) continue;
        Tap_Sound();
        // The old tool goes back to its home on its page: an interrupted jump leaves no offset.
        const Vec2 home = kCategoryTable[Tool_No].toolAt;
        thumbs::switchCategory(this, i, DesignScale::point(home.x, home.y));
    }
}

void MackUpView::Done_View() {
    if (!thumbs::allUsedOnce(Tool_Used)) return;
    // Makeup latches its first flag alone: never again in this visit.
    Tool_Used[0] = 3;
    thumbs::finishLevel(MackUpSetting.get(), MV_Indication[0].get());
}
