// TouchTracker: the one finger a button widget (a button group, a push button) follows from the
// touch it claimed to that touch's end. It owns the widget's swallowing touch listener: a new
// touch is offered to the widget only while no tracked one is still down (one finger at a time),
// and moves and ends reach the widget only for the touch it follows. A tracked touch whose end
// never comes (dispatch was off when it lifted) is noticed on the next frame step and reported
// as lost, so the widget does not stay pressed.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Touch.h"

namespace engine {

class Node;

// True when a touch at `worldPoint` lands on `node`: the point is inside its bounding box and the
// node can be touched there (running, shown, not collapsed, inside every clipping ancestor).
bool touchLandsOn(const Node* node, Vec2 worldPoint);

class TouchTracker {
public:
    struct Handlers {
        std::function<bool(Touch*)> began;  // claim the touch (calling track) or not
        std::function<void(Touch*)> moved;
        std::function<void(Touch*, bool cancelled)> ended;
        std::function<void()> lost;  // the followed touch's end was dropped
    };
    // `owner` carries the listener's priority and runs the watch timer (under `watchKey`) while
    // a touch is followed.
    TouchTracker(Node& owner, std::string watchKey, Handlers handlers);

    // Registers the listener with the owner's scene-graph priority (when the owner enters).
    void listen();
    EventListenerTouchOneByOne* listener() const { return listener_.get(); }

    // Another touch is followed and still down: a new one is not for this widget.
    bool isBusy() const;
    // Starts following `touch`.
    void track(Touch* touch);
    // `touch` is the one followed.
    bool follows(const Touch* touch) const { return touch_ && touch == touch_.get(); }
    // Stops following the touch (and watching for its end).
    void stop();
    // Forgets the touch while the owner is cleaned up (its timers are being dropped anyway).
    void forget() { touch_.reset(); }

private:
    Node& owner_;
    std::string watchKey_;
    Handlers handlers_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    RefPtr<Touch> touch_;
};

}  // namespace engine
