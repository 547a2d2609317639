// TouchTracker: the one finger a button widget (a button group, a push button) follows from the
// touch it claimed to that touch's end. Widgets take one finger at a time: a new touch is refused
// while the tracked one is still down. A tracked touch whose end never comes (dispatch was off
// when it lifted) is noticed on the next frame step and reported as lost, so the widget does not
// stay pressed.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

// True when a touch at `worldPoint` lands on `node`: the point is inside its bounding box and the
// node can be touched there (running, shown, not collapsed, inside every clipping ancestor).
bool touchLandsOn(const Node* node, Vec2 worldPoint);

class TouchTracker {
public:
    // `owner` runs the watch timer (under `watchKey`) while a touch is followed; `onLost` runs
    // from that timer when the touch's end was dropped.
    TouchTracker(Node& owner, std::string watchKey, std::function<void()> onLost);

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
    std::function<void()> onLost_;
    RefPtr<Touch> touch_;
};

}  // namespace engine
