#include "game/pages/PageArrows.h"

#include "engine/scene/Sprite.h"

using namespace engine;

namespace pages {

void showArrowsFor(const PageStrip& strip, Sprite* previous, Sprite* next, int current) {
    previous->setOpacity(current <= strip.first ? strip.arrowDimmed : kArrowEnabled);
    next->setOpacity(current >= strip.last ? strip.arrowDimmed : kArrowEnabled);
}

bool arrowTakesTap(const PageStrip& strip, const Sprite* arrow, Vec2 point, int current, int step) {
    return arrow->getBoundingBox().containsPoint(point) && arrow->getOpacity() == kArrowEnabled &&
           arrow->getNumberOfRunningActions() == 0 && hasPage(strip, current) && hasPage(strip, current + step);
}

}  // namespace pages
