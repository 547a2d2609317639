// ScrollList: a vertical scrolling list. Its position is its bottom-left corner (anchor (0, 0),
// like a layer); its own content size is the visible window onto an inner container that holds
// the children in the list's own space and is clipped to that window.
//
// Offsets are the inner container's y: from (list height − inner height), the top of the
// content at the top of the list (the start), to 0, the bottom of the content at the bottom.
// Scrolling moves on the frame step (an every-frame timer on the list): a drag follows the
// finger, a release keeps the speed and decelerates (a fling), past the ends a bouncing list
// follows the finger with resistance and springs back, a list without bounce stops at the ends.
// scrollToTop / scrollToBottom move there in the given time, "attenuated" easing out
// (decelerating to a stop) or else at constant speed.
//
// Touches: the list claims (and swallows) a touch that begins inside its window when nothing in
// front took it. A PushButton inside the list hands its touch over when the finger moves past
// kScrollThreshold along the list's axis (see shouldTakeOver / takeOverTouch).
#pragma once

#include <cstdint>
#include <deque>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

class ScrollList;

// True when a touch at `worldPoint` can reach `node`: the node runs, it and every ancestor are
// visible, it is not scaled to nothing, and the point lies inside the window of every scroll list
// it is inside.
bool isTouchableAt(const Node* node, Vec2 worldPoint);
// The nearest scroll list among the node's ancestors, or null.
ScrollList* enclosingScrollList(const Node* node);

class ScrollList : public Node {
public:
    enum class Direction { Vertical };
    // Design points the finger travels along the axis before a drag begins over a button.
    static constexpr float kScrollThreshold = 10;

    static RefPtr<ScrollList> create();
    ~ScrollList() override;

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // The list's own (visible) size. The content keeps its distance from the top.
    void setContentSize(Size s) override;
    void setInnerContainerSize(Size s);
    Size getInnerContainerSize() const;
    Node* getInnerContainer() const { return inner_.get(); }

    // Children go into the inner container, however they are added (the list's own pointer or
    // any Node pointer, every addChild form); removal and reordering work on the content, and
    // the inner container itself stays.
    Node* contentParent() override { return inner_.get(); }

    // Timed scrolls; a time of 0 or less jumps. A new touch on the list stops them; one asked
    // for during a drag takes the list from the finger.
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToTop(float seconds, bool attenuated);
    void jumpToBottom();
    void jumpToTop();
    // The inner container's y at the top (start) and at the bottom of the content.
    float topOffset() const;
    float bottomOffset() const;
    float getOffsetY() const;
    // Dragged, flung, bouncing back or auto-scrolling.
    bool isMoving() const { return mode_ != Mode::Idle; }

    // Scroll bar: only its opacity is kept; the list draws no bar of its own.
    void setScrollBarOpacity(std::uint8_t o) { scrollBarOpacity_ = o; }
    std::uint8_t getScrollBarOpacity() const { return scrollBarOpacity_; }

    // A button's touch: whether the finger has moved far enough along the axis to scroll, and
    // the hand-over (the button's listener stops hearing the touch; the list drags from here).
    bool shouldTakeOver(const Touch* touch) const;
    void takeOverTouch(Touch* touch, EventListenerTouchOneByOne* from);

    const char* typeName() const override { return "ScrollList"; }
    void visit(DrawContext& ctx, const AffineTransform& parentToDesign) override;
    void onEnter() override;

protected:
    ScrollList();
    void cleanup() override;

private:
    enum class Mode { Idle, Dragging, Fling, BounceBack, Auto };
    struct Sample {
        double t;
        float y;
    };
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void beginDrag(Touch* touch);
    void letGo(float velocity);  // the finger lifts: fling, spring back or stop
    void update(float dt);
    void startAuto(bool toBottom, float seconds, bool attenuated);
    void startBounceBack();
    void setOffsetY(float y);
    // How far the offset lies beyond the nearer end (negative above the top, positive below
    // the bottom, 0 inside).
    float overshoot() const;
    float fingerY(const Touch* touch) const;
    float releaseVelocity() const;

    RefPtr<Node> inner_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;
    bool touchEnabled_ = true;
    std::uint8_t scrollBarOpacity_ = 255;

    Mode mode_ = Mode::Idle;
    double clock_ = 0;  // seconds of frame steps seen by this list
    // Drag.
    RefPtr<Touch> touch_;
    float lastFingerY_ = 0;
    std::deque<Sample> samples_;
    // Fling.
    float velocity_ = 0;
    // Timed moves (auto-scroll and bounce back).
    bool autoToBottom_ = true;  // auto-scroll target: the bottom or the top
    bool attenuated_ = false;
    float startY_ = 0, targetY_ = 0;
    double duration_ = 0, elapsed_ = 0;
    std::uint64_t startFrame_ = 0;
};

}  // namespace engine
