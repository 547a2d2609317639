// The finger moves: the touch's bookkeeping. The tool in hand follows the finger here.
#include "game/spa/SpaView.h"

void SpaView::onTouchMoved(engine::Touch* touch, engine::Event*) { storeTouch(touch); }
