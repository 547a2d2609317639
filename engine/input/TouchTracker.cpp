#include "engine/input/TouchTracker.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/ScrollList.h"
#include "engine/scene/Node.h"

namespace engine {

bool touchLandsOn(const Node* node, Vec2 worldPoint) {
    const Node* parent = node ? node->getParent() : nullptr;
    if (!parent || !isTouchableAt(node, worldPoint)) return false;
    return node->getBoundingBox().containsPoint(parent->convertToNodeSpace(worldPoint));
}

TouchTracker::TouchTracker(Node& owner, std::string watchKey, std::function<void()> onLost)
    : owner_(owner), watchKey_(std::move(watchKey)), onLost_(std::move(onLost)) {}

bool TouchTracker::isBusy() const {
    // A touch whose end was dropped is no longer the one down under its id.
    return touch_ && EventDispatcher::instance().activeTouch(touch_->getId()) == touch_.get();
}

void TouchTracker::track(Touch* touch) {
    touch_ = RefPtr<Touch>(touch);
    owner_.schedule(watchKey_, [this](float) {
        if (touch_ && !isBusy()) onLost_();
    });
}

void TouchTracker::stop() {
    touch_.reset();
    owner_.unschedule(watchKey_);
}

}  // namespace engine
