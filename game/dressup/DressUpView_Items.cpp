// Dress-up item selection: a thumbnail tap puts its item on the bride or takes it off, remembers
// it in the category's global and greets a new item with its bursts (the shared category
// activity); badged thumbnails ask for an ad first. The tap that uses the last of the four
// categories finishes the level.
#include "game/app/Globals.h"
#include "game/dressup/DressUpCategories.h"
#include "game/dressup/DressUpView.h"
#include "game/thumbs/CategoryActivity.h"

using namespace engine;
using namespace dressup;

void DressUpView::onButtonClick(Node* sender, PushButton::TouchEventType type) {
    if (!thumbs::tapItem(this, kCategoryTable, sender, type, DV_Indication)) return;
    // Dress-up checks here and latches all four flags at 3: the level completes once a visit.
    if (!thumbs::allUsedOnce(Tool_Used)) return;
    for (int& used : Tool_Used) used = 3;
    Level_Done();
}
