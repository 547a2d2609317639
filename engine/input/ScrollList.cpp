/*
 * Scrolls an inner node inside a clipped window by changing its y position, which runs from
 * topOffset() to bottomOffset(). mode_ says what moves it: the touch handlers while a finger
 * drags, otherwise update(), which runs flings, springs back and timed scrolls. update() also
 * advances clock_, which dates the finger samples that give a release its speed. A drag ends in
 * letGo(), which chooses between springing back, flinging and resting.
 */
#include "engine/input/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/scene/Scheduler.h"
#include "engine/graphics/DrawContext.h"

namespace engine {

namespace {
constexpr float kVelocityWindow = 0.1f;   // seconds of finger movement that set the fling speed
constexpr float kMaxFlingSpeed = 5000;    // design points per second
constexpr float kMinFlingSpeed = 30;      // slower releases just stop
constexpr float kStopSpeed = 10;          // a fling ends below this
constexpr float kFriction = 4;            // fling speed decays by e^(−kFriction·t)
constexpr float kOvershootFriction = 25;  // and much faster past an end
constexpr float kDragResistance = 0.5f;   // past an end the content follows half the finger
constexpr float kBounceBackTime = 0.3f;   // seconds to spring back to the end
const char* const kTimerKey = "ScrollList.update";

// Fast at first, slow at the end: halfway through the time (t = 0.5) it gives 1 − 0.125 = 0.875 of
// the way.
float easeOut(double t) { return float(1 - std::pow(1 - t, 3)); }
}  // namespace

// The point is tested against the lists around the node, not against the node's own box, which
// callers check themselves. One hidden ancestor is enough to refuse.
bool isTouchableAt(const Node* node, Vec2 worldPoint) {
    if (!node || !node->isRunning()) return false;
    // A node collapsed to nothing (scaled to 0 itself or through a parent) shows nowhere; mapped
    // back through its transform every screen point would land on its origin.
    const AffineTransform t = node->getNodeToWorldTransform();
    if (double(t.a) * t.d - double(t.b) * t.c == 0) return false;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        if (n == node) continue;
        if (auto* list = dynamic_cast<const ScrollList*>(n)) {
            const Size s = list->getContentSize();
            if (!Rect(0, 0, s.width, s.height).containsPoint(list->convertToNodeSpace(worldPoint))) return false;
        }
    }
    return true;
}

// The search starts at the parent, so for a list inside another list this gives the outer one.
// With nested lists the nearest wins.
ScrollList* enclosingScrollList(const Node* node) {
    for (Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (auto* list = dynamic_cast<ScrollList*>(n)) return list;
    return nullptr;
}

ScrollList::ScrollList() {
    setIgnoreAnchorPointForPosition(true);
    anchor_ = {0, 0};
    inner_ = Node::create();
    inner_->setName("InnerContainer");
    attachChild(inner_.get(), 0);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) {
        // A cancelled drag does not fling, but letGo still springs the content back if it was past
        // an end.
        if (mode_ == Mode::Dragging && t == touch_.get()) letGo(0);
    };
}

ScrollList::~ScrollList() = default;

RefPtr<ScrollList> ScrollList::create() { return RefPtr<ScrollList>(new ScrollList()); }

void ScrollList::onEnter() {
    Node::onEnter();
    if (touchEnabled_) EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_, this);
    // The timer runs even with touch off, since timed scrolls need it too.
    schedule(kTimerKey, [this](float dt) { update(dt); });
}

void ScrollList::cleanup() {
    Node::cleanup();  // drops the listener and the timer; onEnter sets them up again
    // A drag or fling ends here and the offset is brought back into range. A timed scroll or
    // spring back keeps its mode and elapsed time, and goes on once onEnter has set the timer up
    // again.
    if (mode_ == Mode::Dragging || mode_ == Mode::Fling) mode_ = Mode::Idle;
    touch_.reset();
    if (mode_ == Mode::Idle) setOffsetY(std::clamp(getOffsetY(), topOffset(), bottomOffset()));
}

void ScrollList::setTouchEnabled(bool on) {
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    if (on) {
        // Outside a running scene only the flag changes, and onEnter adds the listener later.
        if (running_) EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_, this);
    } else {
        EventDispatcher::instance().removeEventListener(listener_.get());
        if (mode_ == Mode::Dragging) letGo(0);
    }
}

// The offset that lines the content's top up with the list's top. A list 300 high with content
// 1000 high gives −700, and bottomOffset() is then 0; with content 200 high both are 100, which
// leaves no room to scroll.
float ScrollList::topOffset() const { return contentSize_.height - inner_->getContentSize().height; }
// Content shorter than the list stays at the top and does not scroll.
float ScrollList::bottomOffset() const { return std::max(0.0f, topOffset()); }
float ScrollList::getOffsetY() const { return inner_->getPositionY(); }
void ScrollList::setOffsetY(float y) { inner_->setPosition(0, y); }

// Signed distance past an end: negative beyond the top, positive beyond the bottom, 0 within
// range. At offset 20 with a bottom offset of 0 it is 20.
float ScrollList::overshoot() const {
    const float y = getOffsetY();
    if (y < topOffset()) return y - topOffset();
    if (y > bottomOffset()) return y - bottomOffset();
    return 0;
}

void ScrollList::setContentSize(Size s) {
    // The distance from the top is kept, so the same content stays at the top edge. With content
    // 1000 high at offset −500, growing the list from 300 to 400 moves topOffset() from −700 to
    // −600 and the offset to −400.
    const float fromTop = inner_ ? getOffsetY() - topOffset() : 0;
    Node::setContentSize(s);
    if (inner_) setOffsetY(std::clamp(topOffset() + fromTop, topOffset(), bottomOffset()));
}

void ScrollList::setInnerContainerSize(Size s) {
    // Measured before the size changes, because topOffset() depends on it. Content added later
    // thus extends downwards without moving what is on show, unless the clamp has to pull it into
    // range.
    const float fromTop = getOffsetY() - topOffset();
    inner_->setContentSize(s);
    setOffsetY(std::clamp(topOffset() + fromTop, topOffset(), bottomOffset()));
}

Size ScrollList::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollList::scrollToBottom(float seconds, bool attenuated) { startAuto(true, seconds, attenuated); }
void ScrollList::scrollToTop(float seconds, bool attenuated) { startAuto(false, seconds, attenuated); }

void ScrollList::jumpToBottom() {
    // A drag survives the jump: moves are applied as differences, so the content follows the
    // finger from its new place.
    if (mode_ != Mode::Dragging) mode_ = Mode::Idle;
    setOffsetY(bottomOffset());
}

void ScrollList::jumpToTop() {
    if (mode_ != Mode::Dragging) mode_ = Mode::Idle;
    setOffsetY(topOffset());
}

void ScrollList::startAuto(bool toBottom, float seconds, bool attenuated) {
    if (seconds <= 0) {
        toBottom ? jumpToBottom() : jumpToTop();
        return;
    }
    // The game's request wins over a finger dragging the list: the rest of that drag is ignored.
    touch_.reset();
    samples_.clear();
    mode_ = Mode::Auto;
    autoToBottom_ = toBottom;
    attenuated_ = attenuated;
    startY_ = getOffsetY();
    duration_ = seconds;
    elapsed_ = 0;
    // update() skips the frame noted here, so time that passed before the request does not count
    // towards the scroll.
    startFrame_ = Scheduler::instance().frame();
}

void ScrollList::startBounceBack() {
    mode_ = Mode::BounceBack;
    attenuated_ = true;
    startY_ = getOffsetY();
    // The nearest valid offset: from 40 past a bottom offset of 0 it is 0. Far or near, the way
    // back takes the same time.
    targetY_ = std::clamp(startY_, topOffset(), bottomOffset());
    duration_ = kBounceBackTime;
    elapsed_ = 0;
    startFrame_ = Scheduler::instance().frame();
}

bool ScrollList::onTouchBegan(Touch* touch) {
    if (!touchEnabled_) return false;
    // A drag whose touch the dispatcher no longer holds as active does not block a new finger.
    if (mode_ == Mode::Dragging && touch_ && EventDispatcher::instance().activeTouch(touch_->getId()) == touch_.get())
        return false;  // one finger drags at a time
    const Vec2 world = touch->getLocation();
    if (!isTouchableAt(this, world)) return false;
    // isTouchableAt leaves out the list's own box, so it is checked here.
    if (!Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(convertToNodeSpace(world))) return false;
    beginDrag(touch);
    return true;
}

void ScrollList::beginDrag(Touch* touch) {
    mode_ = Mode::Dragging;
    touch_ = RefPtr<Touch>(touch);
    lastFingerY_ = fingerY(touch);
    samples_.clear();
    samples_.push_back({clock_, lastFingerY_});
}

// Measured in the list's own space, the space the offset is in, so the content keeps up with the
// finger when the list is scaled.
float ScrollList::fingerY(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()).y; }

void ScrollList::onTouchMoved(Touch* touch) {
    if (mode_ != Mode::Dragging || touch != touch_.get()) return;
    const float finger = fingerY(touch);
    const float dy = finger - lastFingerY_;
    lastFingerY_ = finger;
    // Old samples are dropped, but two are kept; releaseVelocity() does its own check of their
    // age.
    samples_.push_back({clock_, finger});
    while (samples_.size() > 2 && samples_.front().t < clock_ - kVelocityWindow) samples_.pop_front();

    const float y = getOffsetY(), top = topOffset(), bottom = bottomOffset();
    float target = y + dy;
    if (!bounce_) {
        target = std::clamp(target, top, bottom);
    } else {
        // The part of a move that goes past an end counts only partly: the finger pulls
        // against a spring.
        if (dy > 0 && target > bottom) {
            // Only the part beyond the end is halved. From y = −10 with bottom 0, a move of 30
            // aims at 20 and lands at 10; from y = 10 a move of 20 lands at 20. Moving back
            // towards the range is not slowed.
            const float from = std::max(y, bottom);
            target = from + (target - from) * kDragResistance;
        } else if (dy < 0 && target < top) {
            const float from = std::min(y, top);
            target = from + (target - from) * kDragResistance;
        }
        // However far the finger goes, the content stops half the list's height past an end: 150
        // for a list 300 high.
        const float limit = contentSize_.height * 0.5f;
        target = std::clamp(target, top - limit, bottom + limit);
    }
    setOffsetY(target);
}

void ScrollList::onTouchEnded(Touch* touch) {
    if (mode_ != Mode::Dragging || touch != touch_.get()) return;
    // The release adds a sample of its own, so a finger that rested longer than the window before
    // lifting leaves just this one in it, and the speed comes out as 0.
    samples_.push_back({clock_, fingerY(touch)});
    letGo(releaseVelocity());
}

// Average speed from the oldest sample within the window to the last: 60 points in 0.08 s give 750
// per second. Samples taken between two updates share one clock_ value, so a span near zero
// returns 0 instead of being divided by.
float ScrollList::releaseVelocity() const {
    const Sample* first = nullptr;
    for (const Sample& s : samples_)
        if (s.t >= clock_ - kVelocityWindow - kTimeEpsilon) {
            first = &s;
            break;
        }
    if (!first) return 0;
    const Sample& last = samples_.back();
    const double span = last.t - first->t;
    if (span < 1e-4) return 0;
    return std::clamp(float((last.y - first->y) / span), -kMaxFlingSpeed, kMaxFlingSpeed);
}

void ScrollList::letGo(float velocity) {
    touch_.reset();
    samples_.clear();
    // Being past an end comes first: the content springs back however fast the finger was.
    if (overshoot() != 0) {
        startBounceBack();
    } else if (std::fabs(velocity) >= kMinFlingSpeed) {
        mode_ = Mode::Fling;
        velocity_ = velocity;
    } else {
        mode_ = Mode::Idle;
    }
}

bool ScrollList::shouldTakeOver(const Touch* touch) const {
    if (!touch || !touchEnabled_ || !running_) return false;
    if (mode_ == Mode::Dragging && touch_ && touch_.get() != touch &&
        EventDispatcher::instance().activeTouch(touch_->getId()) == touch_.get())
        return false;  // another finger already drags the list
    // Only vertical travel since the touch began counts, so a sideways drag stays with the widget
    // that claimed it.
    return std::fabs(touch->getLocation().y - touch->getStartLocation().y) > kScrollThreshold;
}

void ScrollList::takeOverTouch(Touch* touch, EventListenerTouchOneByOne* from) {
    if (!touch) return;
    EventDispatcher::instance().transferClaim(touch->getId(), from, listener_.get());
    // The drag starts where the finger is now, so the content does not jump by the threshold.
    beginDrag(touch);
}

void ScrollList::update(float dt) {
    // Advanced in every mode, as the drag samples are dated by it.
    clock_ += dt;
    switch (mode_) {
        case Mode::Idle:
            break;
        case Mode::Dragging:
            // The end of the touch may have been dropped (dispatch switched off): let go.
            if (!touch_ || EventDispatcher::instance().activeTouch(touch_->getId()) != touch_.get()) letGo(0);
            break;
        case Mode::Fling: {
            setOffsetY(getOffsetY() + velocity_ * dt);
            const float over = overshoot();
            if (over != 0 && !bounce_) {
                setOffsetY(std::clamp(getOffsetY(), topOffset(), bottomOffset()));
                mode_ = Mode::Idle;
                break;
            }
            // The exponential makes the decay depend on time passed, not on the number of frames.
            // At dt = 1/60 the speed keeps about 94% per frame within range and about 66% past an
            // end.
            velocity_ *= std::exp(-(over != 0 ? kOvershootFriction : kFriction) * dt);
            const bool turning = over != 0 && (over > 0) != (velocity_ > 0);
            // Past an end the fling gives way to the spring below 100 points per second, ten times
            // the usual stop speed, or once it is half the list's height out or already heading
            // back.
            if (over != 0 && (std::fabs(velocity_) < kStopSpeed * 10 || turning ||
                              std::fabs(over) >= contentSize_.height * 0.5f)) {
                startBounceBack();
            } else if (std::fabs(velocity_) < kStopSpeed) {
                mode_ = Mode::Idle;
            }
            break;
        }
        case Mode::BounceBack:
        case Mode::Auto: {
            if (Scheduler::instance().frame() <= startFrame_) break;  // started in this frame
            elapsed_ += dt;
            // The epsilon lets a sum of frame times that falls just short of the duration through
            // rounding still count as finished.
            const double t = elapsed_ + kTimeEpsilon >= duration_ ? 1.0 : elapsed_ / duration_;
            // The target is worked out each frame, so a scroll still ends at the true end if the
            // content or list changes size on the way.
            const float target = mode_ == Mode::Auto ? (autoToBottom_ ? bottomOffset() : topOffset())
                                                     : std::clamp(targetY_, topOffset(), bottomOffset());
            const float e = attenuated_ ? easeOut(t) : float(t);
            // The last step sets the target itself, free of rounding. Halfway through a spring
            // back from 40 to 0 the offset is 40 − 40 × 0.875 = 5.
            setOffsetY(t >= 1 ? target : startY_ + (target - startY_) * e);
            if (t >= 1) mode_ = Mode::Idle;
            break;
        }
    }
}

void ScrollList::visit(DrawContext& ctx, const AffineTransform& parentToDesign) {
    if (!visible_) return;
    const AffineTransform t = parentToDesign * getNodeToParentTransform();
    // The clip covers the list's own drawing and its children, and must be matched by popClip on
    // the way out; the return for a hidden list comes before it.
    pushClip(ctx, {0, 0, contentSize_.width, contentSize_.height}, t);
    size_t i = 0;
    // Children with a negative z order go behind the list's own drawing. The loop stops at the
    // first other child, so it relies on children_ being sorted by z order.
    for (; i < children_.size() && children_[i]->getLocalZOrder() < 0; ++i) children_[i]->visit(ctx, t);
    draw(ctx, t);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, t);
    popClip(ctx);
}

}  // namespace engine
