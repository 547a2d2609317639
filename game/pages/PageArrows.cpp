/*
 * Opacity and running actions decide whether an arrow takes a tap: showArrowsFor sets the first,
 * toolArrowPress occupies the second, and arrowTakesTap reads both.
 */
#include "game/pages/PageArrows.h"

#include "engine/action/Action.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace pages {

void showArrowsFor(const PageStrip& strip, Sprite* previous, Sprite* next, int current) {
    previous->setOpacity(current <= strip.first ? strip.arrowDimmed : kArrowEnabled);
    next->setOpacity(current >= strip.last ? strip.arrowDimmed : kArrowEnabled);
}

bool arrowTakesTap(const PageStrip& strip, const Sprite* arrow, Vec2 point, int current, int step) {
    // Both pages are checked because bringIntoView moves nothing if either is outside the strip.
    return arrow->getBoundingBox().containsPoint(point) && arrow->getOpacity() == kArrowEnabled &&
           arrow->getNumberOfRunningActions() == 0 && hasPage(strip, current) && hasPage(strip, current + step);
}

RefPtr<Sequence> toolArrowPress(float restX, float restY, float firstTurn) {
    // Scales are absolute, so the resting scale is passed in; turns are relative and cancel, +45
    // then -45.
    return Sequence::create(ScaleTo::create(0.2f, 0.9f * restX, 0.9f * restY),
                            EaseBackOut::create(RotateBy::create(0.2f, firstTurn)),
                            EaseBackOut::create(RotateBy::create(0.2f, -firstTurn)),
                            EaseBackOut::create(ScaleTo::create(0.1f, restX, restY)));
}

}  // namespace pages
