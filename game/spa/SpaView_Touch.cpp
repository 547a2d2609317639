// What the three touch handlers share: where the touch is, and whether it is the one that holds
// the tool.
#include "game/app/SceneSkeleton.h"
#include "game/spa/SpaView.h"

using namespace engine;

// Touch_Pos in the layer's space; Touch_World is that point taken as a world point into the
// space of the page in view and back out through the layer: the icons are tested against it.
void SpaView::storeTouch(Touch* touch) {
    Touch_Pos = skeleton::touchPoint(this, touch);
    Touch_World = convertToWorldSpace(Tool_Layer[Layer_No]->convertToNodeSpace(Touch_Pos));
}

// With a tool in hand only the touch that picked it up moves and lifts it. A holder whose lift
// was lost while input was off is no longer down; onTouchBegan deals with the next touch.
bool SpaView::holdsTheTool(Touch* touch) const { return !isToolPicked || Held_Touch.get() == touch; }
