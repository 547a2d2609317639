// A touch begins: the touch's bookkeeping. The arrows and picking a tool up come here.
#include "game/app/SceneSkeleton.h"
#include "game/spa/SpaView.h"

using namespace engine;

// Touch_Pos in the layer's space; Touch_World is that point taken as a world point into the
// space of the page in view and back out through the layer: the icons are tested against it.
void SpaView::storeTouch(Touch* touch) {
    Touch_Pos = skeleton::touchPoint(this, touch);
    Touch_World = convertToWorldSpace(Tool_Layer[Layer_No]->convertToNodeSpace(Touch_Pos));
}

// Every touch is claimed, so that its moves and end come here too.
bool SpaView::onTouchBegan(Touch* touch, Event*) {
    storeTouch(touch);
    return true;
}
