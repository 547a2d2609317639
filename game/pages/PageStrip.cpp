/*
 * Pages are placed by comparing their number with the current one, and slides carry a tag so a new
 * one replaces only the old slide.
 */
#include "game/pages/PageStrip.h"

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace pages {

namespace {
constexpr int kPageSlideTag = 1;
}

PageStrip toolPageStrip() {
    PageStrip strip;
    strip.first = 0;
    strip.last = 4;
    strip.waitingLeft = {-768, 0};
    strip.inView = {0, 0};
    strip.waitingRight = {768, 0};
    strip.slideSeconds = 0.7f;
    strip.backInEasing = false;
    strip.arrowDimmed = 150;
    return strip;
}

Vec2 restingPlace(const PageStrip& strip, int index, int current) {
    // With page 2 current, 0 and 1 wait left, 3 and 4 right.
    if (index < current) return strip.waitingLeft;
    if (index > current) return strip.waitingRight;
    return strip.inView;
}

void slidePage(const PageStrip& strip, Node* page, Vec2 to) {
    page->stopActionByTag(kPageSlideTag);
    ActionPtr move = MoveTo::create(strip.slideSeconds, to);
    if (strip.backInEasing) move = EaseBackIn::create(move);
    // Tagged after the optional easing wrap, because the outer action is the one that runs and is
    // later stopped by tag.
    move->setTag(kPageSlideTag);
    page->runAction(move);
}

bool isAtRest(const Node* page) { return page->getNumberOfRunningActions() == 0; }

}  // namespace pages
