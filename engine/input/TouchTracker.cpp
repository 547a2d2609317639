/*
 * Filters a swallowing touch listener down to one remembered touch and passes what is left to the
 * owner's handlers. Once track has stored a touch, it stays stored until stop or forget is called;
 * nothing here clears it when the touch ends, so the handlers have to.
 */
#include "engine/input/TouchTracker.h"

#include "engine/scene/EventDispatcher.h"
#include "engine/input/ScrollList.h"
#include "engine/scene/Node.h"

namespace engine {

// The box is compared in the parent's coordinates, so the point is converted through the parent; a
// null or parentless node is never hit.
bool touchLandsOn(const Node* node, Vec2 worldPoint) {
    const Node* parent = node ? node->getParent() : nullptr;
    if (!parent || !isTouchableAt(node, worldPoint)) return false;
    return node->getBoundingBox().containsPoint(parent->convertToNodeSpace(worldPoint));
}

TouchTracker::TouchTracker(Node& owner, std::string watchKey, Handlers handlers)
    : owner_(owner), watchKey_(std::move(watchKey)), handlers_(std::move(handlers)) {
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return !isBusy() && handlers_.began(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        if (follows(t)) handlers_.moved(t);
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        if (follows(t)) handlers_.ended(t, false);
    };
    listener_->onTouchCancelled = [this](Touch* t, Event*) {
        if (follows(t)) handlers_.ended(t, true);
    };
}

void TouchTracker::listen() { EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_, &owner_); }

bool TouchTracker::isBusy() const {
    // A touch whose end was dropped is no longer the one down under its id.
    return touch_ && EventDispatcher::instance().activeTouch(touch_->getId()) == touch_.get();
}

void TouchTracker::track(Touch* touch) {
    touch_ = RefPtr<Touch>(touch);
    // Runs on every step while the touch is stored, so lost would be called again each step until
    // it calls stop.
    owner_.schedule(watchKey_, [this](float) {
        if (touch_ && !isBusy()) handlers_.lost();
    });
}

void TouchTracker::stop() {
    touch_.reset();
    owner_.unschedule(watchKey_);
}

}  // namespace engine
