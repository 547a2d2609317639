// Makeup item selection: a thumbnail tap puts its item on the bride or takes it off, remembers it
// in the category's global, and greets a new item with its bursts (the shared category activity);
// badged thumbnails ask for an ad first. Every such tap checks the completion.
#include "game/app/Globals.h"
#include "game/makeup/MackUpCategories.h"
#include "game/makeup/MackUpView.h"
#include "game/thumbs/CategoryActivity.h"

using namespace engine;
using namespace makeup;

void MackUpView::onButtonClick(Node* sender, PushButton::TouchEventType type) {
    if (thumbs::tapItem(this, kCategoryTable, sender, type, MV_Indication)) Done_View();
}
