/*
 * Keeps keyed callbacks in one vector and runs them from update(). Cancelling only clears a
 * timer's alive flag; compact() erases dead entries once no update() is on the stack, so callbacks
 * can schedule and cancel while the loop walks the vector.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/base/FrameTime.h"
#include "engine/scene/Node.h"

namespace engine {

Scheduler& Scheduler::instance() {
    // Never destroyed: nodes held by other statics may still call in during exit.
    static Scheduler* scheduler = new Scheduler();
    return *scheduler;
}

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> fn, float delay, bool once) {
    // An empty callback returns before the unschedule, so a timer already under this key stays.
    if (!target || !fn) return;
    unschedule(target, key);
    timers_.push_back({target, key, std::move(fn), delay, once, 0.0, frame_, true});
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto& t : timers_)
        if (t.alive && t.target == target && t.key == key) t.alive = false;
    compact();
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto& t : timers_)
        if (t.target == target) {
            t.alive = false;
            t.target = nullptr;
        }
    compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.alive && t.target == target && t.key == key; });
}

void Scheduler::update(float dt, std::uint64_t frame) {
    ++iterating_;
    // A callback may append timers and reallocate the vector, so the loop goes by index and t is
    // not used after fn runs.
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        // alive is tested first because unscheduleAll() leaves a null target behind.
        if (!t.alive || t.frame >= frame || !t.target->isRunning() || t.target->enteredFrame() >= frame) continue;
        RefPtr<Node> keep(t.target);
        float arg = dt;
        if (t.once) {
            t.elapsed += dt;
            // With delay 0.5 and steps of 0.2, elapsed goes 0.2, 0.4, 0.6: the third step fires
            // and passes about 0.6.
            if (t.elapsed + kTimeEpsilon < t.delay) continue;
            t.alive = false;
            arg = float(t.elapsed);
        }
        auto fn = t.fn;  // the call may unschedule or reschedule this very key
        fn(arg);
    }
    --iterating_;
    compact();
}

void Scheduler::compact() {
    if (iterating_) return;
    std::erase_if(timers_, [](const Timer& t) { return !t.alive; });
}

size_t Scheduler::size() const {
    return size_t(std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.alive; }));
}

void Scheduler::clear() { timers_.clear(); }

}  // namespace engine
