// Makeup item selection: a thumbnail tap puts its item on the bride or takes it off, remembers it
// in the category's global, and greets a new item with its bursts; badged thumbnails ask for an
// ad first.
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/makeup/MackUpCategories.h"
#include "game/makeup/MackUpView.h"
#include "game/overlay/Hand_Indication.h"
#include "game/thumbs/ThumbList.h"

using namespace engine;
using namespace makeup;

void MackUpView::onButtonClick(Node* sender, PushButton::TouchEventType type) {
    // The row is the selected category's: a thumbnail of another row ends here.
    const int c = Tool_No;
    const int item = thumbs::freeItemTapped(sender, type, c, Ads_Logo[c]);
    if (item < 0) return;

    const Category& cat = kCategoryTable[c];
    if (Tool_Used[c] == 0) Tool_Used[c] = 1;
    if (thumbs::putOnOrOff(*cat.global, item + 1, this->*cat.itemSprite, cat.itemPattern)) itemBursts(c);
    Done_View();
}

void MackUpView::itemBursts(int c) {
    const Category& cat = kCategoryTable[c];
    thumbs::playItemBursts(cat.bursts, cat.burstCount, MV_Indication);
}

void MackUpView::CallAds() { thumbs::callAds(); }
