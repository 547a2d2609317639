// Dress-up item selection: a thumbnail tap puts its item on the bride or takes it off, remembers
// it in the category's global and greets a new item with its bursts; badged thumbnails ask for
// an ad first. The tap that uses the last of the four categories finishes the level.
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/dressup/DressUpCategories.h"
#include "game/dressup/DressUpView.h"
#include "game/overlay/Hand_Indication.h"
#include "game/thumbs/ThumbList.h"

using namespace engine;
using namespace dressup;

void DressUpView::onButtonClick(Node* sender, PushButton::TouchEventType type) {
    // The row is the selected category's: a thumbnail of another row ends here.
    const int c = Tool_No;
    const int item = thumbs::freeItemTapped(sender, type, c, Ads_Logo[c]);
    if (item < 0) return;

    const Category& cat = kCategoryTable[c];
    if (Tool_Used[c] == 0) Tool_Used[c] = 1;
    if (thumbs::putOnOrOff(*cat.global, item + 1, this->*cat.itemSprite, cat.itemPattern)) itemBursts(c);

    // Once all four were used the flags become 3, so the level completes once per visit.
    for (int used : Tool_Used)
        if (used != 1) return;
    for (int& used : Tool_Used) used = 3;
    Level_Done();
}

void DressUpView::itemBursts(int c) {
    const Category& cat = kCategoryTable[c];
    thumbs::playItemBursts(cat.bursts, cat.burstCount, DV_Indication);
}

void DressUpView::CallAds() { thumbs::callAds(); }
