/*
 * Turns elapsed time into changes of a node's position, scale, rotation, opacity, visibility or
 * percentage, and combines such changes into larger ones. An interval's step adds up time and
 * hands update a fraction of the duration; update then computes the value from what
 * startWithTarget captured, so starting must come first. Sequence, Spawn and RepeatForever drive
 * their parts through update with fractions they work out themselves, not through the parts' step.
 * Their stop clears target_, which their loops check to notice that a part has stopped them from
 * inside.
 */
#include "engine/action/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/ProgressBar.h"

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // A zero duration counts as complete at once, which also avoids dividing by it.
    double t = duration_ > 0 ? elapsed_ / duration_ : 1.0;
    // The last step passes exactly 1, so the end value is reached despite rounding in the summed
    // time. With a duration of 0.5 and steps of 0.2, update gets 0.4, 0.8, then 1.
    if (elapsed_ + kTimeEpsilon >= duration_) t = 1.0;
    update(std::clamp(t, 0.0, 1.0));
}

namespace {

// Moves and jumps add up with whatever else moved the node since their last step: the start
// follows the node. When the node was moved, the new start is taken from where it is now less
// the action's own offset so far, not by adding the difference to the old start: far from the
// origin (the Far_Point where idle sprites wait) that difference loses the node's new position
// to float rounding.
Vec2 carriedStart(Vec2 current, Vec2 start, Vec2 previous, Vec2 applied) {
    // An undisturbed node keeps its original start, so repeated subtraction cannot build up
    // rounding error.
    if (current == previous) return start;
    // With start 100 and 30 applied, the node was left at 130. If another action pushes it to 135,
    // the new start is 105, and an offset of 40 then gives 145.
    return current - applied;
}

}  // namespace

RefPtr<DelayTime> DelayTime::create(float d) { return RefPtr<DelayTime>(new DelayTime(d)); }

RefPtr<MoveBy> MoveBy::create(float d, Vec2 delta) { return RefPtr<MoveBy>(new MoveBy(d, delta)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
    applied_ = {};
}

void MoveBy::update(double t) {
    // Carry over what other actions moved since our last step, so concurrent moves add up.
    const Vec2 offset{float(delta_.x * t), float(delta_.y * t)};
    start_ = carriedStart(target_->getPosition(), start_, previous_, applied_);
    const Vec2 p{start_.x + offset.x, start_.y + offset.y};
    target_->setPosition(p);
    // Position and offset are remembered as a pair: the next update compares the node with the
    // first and, if it has moved, subtracts the second.
    previous_ = p;
    applied_ = offset;
}

RefPtr<MoveTo> MoveTo::create(float d, Vec2 to) { return RefPtr<MoveTo>(new MoveTo(d, to)); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The target point becomes a displacement once, at the start. Whatever else moves the node
    // meanwhile is carried over, so it then ends beside to_ by that amount.
    delta_ = to_ - target->getPosition();
}

RefPtr<JumpBy> JumpBy::create(float d, Vec2 delta, float height, int jumps) {
    return RefPtr<JumpBy>(new JumpBy(d, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
    applied_ = {};
}

void JumpBy::update(double t) {
    // Each jump is a parabola over its own share of the time. With two jumps, t = 0.25 gives frac
    // 0.5 and 4 * 0.5 * 0.5 = 1, the full height; at t = 1 frac is 0, leaving only delta_.
    const double frac = std::fmod(t * jumps_, 1.0);
    const double y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    const double x = delta_.x * t;
    const Vec2 offset{float(x), float(y)};
    start_ = carriedStart(target_->getPosition(), start_, previous_, applied_);
    const Vec2 p{start_.x + offset.x, start_.y + offset.y};
    target_->setPosition(p);
    previous_ = p;
    applied_ = offset;
}

RefPtr<JumpTo> JumpTo::create(float d, Vec2 to, float height, int jumps) {
    return RefPtr<JumpTo>(new JumpTo(d, to, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = to_ - target->getPosition();
}

RefPtr<ScaleTo> ScaleTo::create(float d, float sx, float sy) { return RefPtr<ScaleTo>(new ScaleTo(d, sx, sy)); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start scale is read here once, so scale changes made by others during the run are
    // overwritten, unlike with moves.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(double t) {
    target_->setScale(float(startX_ + (endX_ - startX_) * t), float(startY_ + (endY_ - startY_) * t));
}

RefPtr<RotateBy> RotateBy::create(float d, float degrees) { return RefPtr<RotateBy>(new RotateBy(d, degrees)); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

// Computed from the captured start each time: another action's rotation is replaced, not added to.
void RotateBy::update(double t) { target_->setRotation(float(start_ + angle_ * t)); }

RefPtr<FadeTo> FadeTo::create(float d, std::uint8_t opacity) { return RefPtr<FadeTo>(new FadeTo(d, opacity)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(double t) {
    const double o = from_ + (double(to_) - from_) * t;
    // A fraction can leave the range 0 to 1, as EaseBackOut's curve does. Fading 0 to 255 at 1.1
    // gives 281, which would wrap to 25 in eight bits without the clamp.
    target_->setOpacity(std::uint8_t(std::clamp(std::lround(o), 0L, 255L)));
}

RefPtr<ProgressFromTo> ProgressFromTo::create(float d, float from, float to) {
    return RefPtr<ProgressFromTo>(new ProgressFromTo(d, from, to));
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A target that has no percentage leaves bar_ null, and update then does nothing.
    bar_ = dynamic_cast<PercentageTarget*>(target);
}

void ProgressFromTo::update(double t) {
    if (bar_) bar_->setPercentage(float(from_ + (to_ - from_) * t));
}

RefPtr<ProgressTo> ProgressTo::create(float d, float to) { return RefPtr<ProgressTo>(new ProgressTo(d, to)); }

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // Replaces the starting value with the bar's current percentage, so this must follow the base
    // call that sets bar_.
    from_ = bar_ ? bar_->getPercentage() : 0;
}

RefPtr<Show> Show::create() { return RefPtr<Show>(new Show()); }
void Show::update(double) { target_->setVisible(true); done_ = true; }

RefPtr<Hide> Hide::create() { return RefPtr<Hide>(new Hide()); }
void Hide::update(double) { target_->setVisible(false); done_ = true; }

RefPtr<Place> Place::create(Vec2 p) { return RefPtr<Place>(new Place(p)); }
void Place::update(double) { target_->setPosition(p_); done_ = true; }

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) { return RefPtr<CallFunc>(new CallFunc(std::move(fn))); }
void CallFunc::update(double) {
    if (done_) return;
    // Set before the call, so an update re-entered from inside the function returns at the check
    // above.
    done_ = true;
    if (fn_) {
        auto fn = fn_;  // the call may stop and release this very action
        fn();
    }
}

// ---- Sequence --------------------------------------------------------------------------------

static float totalDuration(const std::vector<ActionPtr>& parts) {
    double d = 0;
    for (auto& p : parts) d += p->getDuration();
    return float(d);
}

// The base is initialised before parts_, so the durations are summed before the vector is moved
// from. Parts of 0.5, 0 and 1 get start times 0, 0.5 and 0.5 and a total of 1.5.
Sequence::Sequence(std::vector<ActionPtr> parts) : ActionInterval(totalDuration(parts)), parts_(std::move(parts)) {
    std::erase(parts_, nullptr);
    double t = 0;
    for (auto& p : parts_) {
        startTimes_.push_back(t);
        t += p->getDuration();
    }
}

RefPtr<Sequence> Sequence::create(std::vector<ActionPtr> parts) { return RefPtr<Sequence>(new Sequence(std::move(parts))); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only the position is reset here. Each part starts when its turn comes, so it captures the
    // node as the previous part left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(double t) {
    RefPtr<Sequence> keep(this);  // a call-back part may stop this sequence
    const double local = t * duration_;
    // For parts of 0.5, 0 and 1, a first update at t = 0.4 gives local 0.6: the first two finish
    // in order and the third starts and receives 0.1.
    while (current_ < parts_.size()) {
        const ActionPtr part = parts_[current_];
        if (!currentStarted_) {
            part->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double d = part->getDuration();
        // The total is rounded to float while start times stay double, so the test below also
        // accepts t = 1; otherwise the last part could miss its end.
        const double end = startTimes_[current_] + d;
        // Every part whose end time is reached finishes in this step, several if need be.
        if (local + kTimeEpsilon >= end || t >= 1.0) {
            part->update(1.0);
            part->stop();
            ++current_;
            // Lets the loop start the next part, and keeps stop from stopping one that has not
            // begun.
            currentStarted_ = false;
            if (!target_) return;  // stopped from inside the part
            continue;
        }
        // The previous part may end up to kTimeEpsilon early, so this fraction can be slightly
        // below 0.
        part->update(d > 0 ? (local - startTimes_[current_]) / d : 1.0);
        break;
    }
}

void Sequence::stop() {
    // Earlier parts were stopped as they finished and later ones never started, so at most one
    // needs stopping.
    if (current_ < parts_.size() && currentStarted_) parts_[current_]->stop();
    target_ = nullptr;
}

// ---- Spawn -----------------------------------------------------------------------------------

static float maxDuration(const std::vector<ActionPtr>& parts) {
    float d = 0;
    for (auto& p : parts)
        if (p) d = std::max(d, p->getDuration());
    return d;
}

Spawn::Spawn(std::vector<ActionPtr> parts) : ActionInterval(maxDuration(parts)), parts_(std::move(parts)) {
    std::erase(parts_, nullptr);
}

RefPtr<Spawn> Spawn::create(std::vector<ActionPtr> parts) { return RefPtr<Spawn>(new Spawn(std::move(parts))); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared at each start so that a repeated spawn runs all its parts again.
    finished_.assign(parts_.size(), false);
    for (auto& p : parts_) p->startWithTarget(target);
}

void Spawn::update(double t) {
    RefPtr<Spawn> keep(this);
    // Parts share one clock but end separately: with durations 1 and 2, t = 0.75 gives local 1.5,
    // so the first finishes and the second receives 0.75.
    const double local = t * duration_;
    for (size_t i = 0; i < parts_.size() && target_; ++i) {
        if (finished_[i]) continue;
        const double d = parts_[i]->getDuration();
        if (local + kTimeEpsilon >= d || t >= 1.0) {
            // Marked before the update, so if the part stops this spawn, stop skips it and the
            // call below still stops it.
            finished_[i] = true;
            parts_[i]->update(1.0);
            parts_[i]->stop();
        } else {
            parts_[i]->update(local / d);
        }
    }
}

void Spawn::stop() {
    // Before the first start finished_ is empty, and the size check then leaves the unstarted
    // parts alone.
    for (size_t i = 0; i < parts_.size(); ++i)
        if (i < finished_.size() && !finished_[i]) parts_[i]->stop();
    target_ = nullptr;
}

// ---- RepeatForever ---------------------------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(const ActionPtr& inner) {
    return inner ? RefPtr<RepeatForever>(new RepeatForever(inner)) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    // A call-back inside the loop may release this action while its step is still running.
    RefPtr<RepeatForever> keep(this);
    Node* target = target_;
    const double d = inner_->getDuration();
    // Without this branch the loop below would never end, since subtracting a zero duration makes
    // no progress.
    if (d <= 0) {  // an instant loop runs once per step
        inner_->update(1.0);
        inner_->startWithTarget(target);
        return;
    }
    elapsed_ += dt;
    // A long step completes several loops: with d = 0.5 and elapsed_ at 1.1, two loops finish, 0.1
    // remains and the last update receives 0.2.
    while (elapsed_ + kTimeEpsilon >= d) {
        inner_->update(1.0);
        inner_->stop();
        if (!target_) return;
        // A loop accepted slightly early would leave a negative remainder, hence the floor at 0.
        elapsed_ = std::max(0.0, elapsed_ - d);  // the overflow starts the next loop
        // Restarting captures the node afresh, so a repeated MoveBy continues from where the last
        // loop ended.
        inner_->startWithTarget(target);
    }
    inner_->update(elapsed_ / d);
}

// ---- Easing ----------------------------------------------------------------------------------

void EaseBase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action needs its own start values before eased fractions can reach it.
    inner_->startWithTarget(target);
}

static constexpr double kOvershoot = 1.70158;

RefPtr<EaseBackIn> EaseBackIn::create(const ActionPtr& inner) { return inner ? RefPtr<EaseBackIn>(new EaseBackIn(inner)) : nullptr; }
double EaseBackIn::ease(double t) const {
    // Returns exactly 1, free of rounding, because Sequence and Spawn test for t >= 1.
    if (t >= 1) return 1;
    // Negative until t is about 0.63, so the value first backs away from its goal: t = 0.5 gives
    // about -0.09.
    return t * t * ((kOvershoot + 1) * t - kOvershoot);
}

RefPtr<EaseBackOut> EaseBackOut::create(const ActionPtr& inner) { return inner ? RefPtr<EaseBackOut>(new EaseBackOut(inner)) : nullptr; }
double EaseBackOut::ease(double t) const {
    if (t >= 1) return 1;
    t -= 1;
    // The mirror image of EaseBackIn: t = 0.5 gives about 1.09, past the goal, before settling at
    // 1.
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

RefPtr<EaseBackInOut> EaseBackInOut::create(const ActionPtr& inner) { return inner ? RefPtr<EaseBackInOut>(new EaseBackInOut(inner)) : nullptr; }
double EaseBackInOut::ease(double t) const {
    if (t >= 1) return 1;
    const double s = kOvershoot * 1.525;
    // Each half of the time covers half of the curve, and the two meet at 0.5: the first backs
    // away below 0, the second overshoots 1.
    t *= 2;
    if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5 * (t * t * ((s + 1) * t + s) + 2);
}

RefPtr<EaseSineOut> EaseSineOut::create(const ActionPtr& inner) { return inner ? RefPtr<EaseSineOut>(new EaseSineOut(inner)) : nullptr; }
// Fast at first, then slowing: t = 0.5 already gives about 0.71.
double EaseSineOut::ease(double t) const { return t >= 1 ? 1 : std::sin(t * M_PI / 2); }

}  // namespace engine
