// The finger is lifted: the touch's bookkeeping. The tool in hand goes back to the panel here.
#include "game/spa/SpaView.h"

void SpaView::onTouchEnded(engine::Touch* touch, engine::Event*) { storeTouch(touch); }
