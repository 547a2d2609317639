// Timed actions. An interval action maps its elapsed time to a normalized time 0..1 and calls
// update(t); instant actions run their effect at update(1). Composites (sequence, spawn, repeat
// forever) and easings are built from those. Position actions stack: a move and a jump running
// together on one node add up, because each applies only its own change since its last step.
#pragma once

#include <functional>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/ActionManager.h"

namespace engine {

// Declares the actions that change a node over time or at one instant, and the containers and
// easings that drive other actions. startWithTarget binds an action to its node and comes before
// the first step; after that isDone tells when it has finished. An interval finishes by its own
// clock, an instant by a flag. An easing reshapes the normalized time and passes it to the action
// it wraps, so time flows from the outermost action inwards. Objects come from the create
// functions and are shared through RefPtr.
class Node;

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Normalized time 0..1 (easings may overshoot it).
    virtual void update(double t) = 0;

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}
    float duration_;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // The slack absorbs rounding: a duration of 0.1f is about 0.1000000015 as a double, so an
    // elapsed time of exactly 0.1 would otherwise fall short and cost one more step. A duration of
    // 0 is done before any step.
    bool isDone() const override { return elapsed_ + kTimeEpsilon >= duration_; }
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    double elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    // Clearing done_ lets the same object run its effect again when it is restarted, for example
    // inside a repeated sequence.
    void startWithTarget(Node* target) override { FiniteTimeAction::startWithTarget(target); done_ = false; }
    // The frame time is ignored. Nothing in this class sets done_ to true, so a subclass's update
    // has to, or the action never finishes.
    void step(float) override { update(1); }
    bool isDone() const override { return done_; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    bool done_ = false;
};

using ActionPtr = RefPtr<FiniteTimeAction>;

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float d);
    // Nothing to apply: the inherited clock running up to the duration is the whole effect.
    void update(double) override {}
private:
    using ActionInterval::ActionInterval;
};

class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float d, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(double t) override;
protected:
    MoveBy(float d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    Vec2 delta_, start_, previous_;
    Vec2 applied_;  // the action's own offset from start_ at its last step
};

class MoveTo : public MoveBy {
public:
    static RefPtr<MoveTo> create(float d, Vec2 to);
    void startWithTarget(Node* target) override;
private:
    // The delta stays at its default here because the way to to_ depends on where the node stands
    // at the start.
    MoveTo(float d, Vec2 to) : MoveBy(d, {}), to_(to) {}
    Vec2 to_;
};

class JumpBy : public ActionInterval {
public:
    static RefPtr<JumpBy> create(float d, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(double t) override;
protected:
    JumpBy(float d, Vec2 delta, float h, int j) : ActionInterval(d), delta_(delta), height_(h), jumps_(j) {}
    Vec2 delta_, start_, previous_;
    Vec2 applied_;  // the action's own offset from start_ at its last step
    float height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    static RefPtr<JumpTo> create(float d, Vec2 to, float height, int jumps);
    void startWithTarget(Node* target) override;
private:
    // As in MoveTo, the delta is only a placeholder until the action starts.
    JumpTo(float d, Vec2 to, float h, int j) : JumpBy(d, {}, h, j), to_(to) {}
    Vec2 to_;
};

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float d, float s) { return create(d, s, s); }
    static RefPtr<ScaleTo> create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(double t) override;
private:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;
private:
    RotateBy(float d, float deg) : ActionInterval(d), angle_(deg) {}
    float angle_, start_ = 0;
};

class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float d, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(double t) override;
private:
    FadeTo(float d, std::uint8_t o) : ActionInterval(d), to_(o) {}
    // Being 8 bits wide, an opacity covers 0 to 255; an int of 256 passed to create would arrive
    // as 0.
    std::uint8_t from_ = 255, to_;
};

class PercentageTarget;

class ProgressFromTo : public ActionInterval {
public:
    static RefPtr<ProgressFromTo> create(float d, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    void update(double t) override;
protected:
    ProgressFromTo(float d, float from, float to) : ActionInterval(d), from_(from), to_(to) {}
    float from_, to_;
    // A plain pointer that holds no reference: null until the action starts, and usable only while
    // the target lives.
    PercentageTarget* bar_ = nullptr;
};

// From the target's current percentage.
class ProgressTo : public ProgressFromTo {
public:
    static RefPtr<ProgressTo> create(float d, float toPercent);
    void startWithTarget(Node* target) override;
private:
    // The 0 is a placeholder that must be replaced at the start, before the first update reads
    // from_.
    ProgressTo(float d, float to) : ProgressFromTo(d, 0, to) {}
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    void update(double) override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    void update(double) override;
};

class Place : public ActionInstant {
public:
    static RefPtr<Place> create(Vec2 p);
    void update(double) override;
private:
    explicit Place(Vec2 p) : p_(p) {}
    Vec2 p_;
};

class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    void update(double) override;
private:
    // Whatever the function captures lives as long as the action, so a captured RefPtr keeps its
    // object alive until then.
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(std::vector<ActionPtr> parts);
    // Lets callers mix action types without casts: a RefPtr<MoveBy> and a RefPtr<CallFunc> become
    // a vector of two ActionPtr, each holding its own reference.
    template <class... A>
    static RefPtr<Sequence> create(const RefPtr<A>&... parts) { return create(std::vector<ActionPtr>{ActionPtr(parts)...}); }
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;
private:
    explicit Sequence(std::vector<ActionPtr> parts);
    std::vector<ActionPtr> parts_;
    std::vector<double> startTimes_;
    size_t current_ = 0;     // first part not yet finished
    // Needed beside current_, because the index alone cannot tell a part that is waiting from one
    // already bound to the node; starting a part twice would reset its progress.
    bool currentStarted_ = false;
};

class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(std::vector<ActionPtr> parts);
    template <class... A>
    static RefPtr<Spawn> create(const RefPtr<A>&... parts) { return create(std::vector<ActionPtr>{ActionPtr(parts)...}); }
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;
private:
    explicit Spawn(std::vector<ActionPtr> parts);
    std::vector<ActionPtr> parts_;
    // Kept per part because parts may be shorter than the whole. The spawn's own isDone is the
    // inherited clock test and does not ask them.
    std::vector<bool> finished_;
};

// Runs its inner action again and again; time left over when a loop ends goes into the next.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(const ActionPtr& inner);
    // An argument that is already an ActionPtr matches both overloads, and the plain one wins, so
    // this forwarding call cannot recurse into itself.
    template <class A>
    static RefPtr<RepeatForever> create(const RefPtr<A>& inner) { return create(ActionPtr(inner)); }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Ends only when stopped or removed. As this class is not a FiniteTimeAction, it has no
    // duration and does not convert to ActionPtr, so it cannot be a part of a sequence, a spawn or
    // an easing.
    bool isDone() const override { return false; }
    void stop() override { inner_->stop(); target_ = nullptr; }
private:
    // The inner action must not be null: stop() uses it without a check.
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
    ActionPtr inner_;
    double elapsed_ = 0;
};

// Back easings with overshoot 1.70158.
class EaseBase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    // Calls the inner update directly, not its step, so the inner clock does not advance here and
    // the easing's own clock decides when both are done.
    void update(double t) override { inner_->update(ease(t)); }
    void stop() override { inner_->stop(); target_ = nullptr; }
    // The inner action ends at whatever ease(1) yields, so a curve must return 1 there for a move
    // to land exactly on its goal.
    virtual double ease(double t) const = 0;
protected:
    // The base is initialized before inner_, so the duration is read before the pointer is moved
    // away. A null inner action would crash here.
    explicit EaseBase(ActionPtr inner) : ActionInterval(inner->getDuration()), inner_(std::move(inner)) {}
    ActionPtr inner_;
};

// Each use declares one easing class; its create and ease still need definitions elsewhere. The
// inherited constructor stays protected, so outside code has to go through create.
#define ENGINE_DECLARE_EASE(Name)                                                   \
    class Name : public EaseBase {                                                  \
    public:                                                                         \
        static RefPtr<Name> create(const ActionPtr& inner);                         \
        template <class A>                                                          \
        static RefPtr<Name> create(const RefPtr<A>& inner) { return create(ActionPtr(inner)); } \
        double ease(double t) const override;                                       \
    private:                                                                        \
        using EaseBase::EaseBase;                                                   \
    };
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE(EaseSineOut)
#undef ENGINE_DECLARE_EASE

}  // namespace engine
