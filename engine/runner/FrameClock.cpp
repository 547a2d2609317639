/*
 * Drives the Director in fixed steps of a sixtieth of a second on a clock that moves only when
 * told to. Input calls put events into pending_, and drags wait in drags_; each tick sets the
 * time, turns drags into touches, hands everything pending to the Director and then steps it. The
 * advance functions decide how many ticks are due, and background and foreground control whether
 * input is taken and what becomes of touches still down.
 */
#include "engine/runner/FrameClock.h"

#include <algorithm>

#include "engine/base/Trace.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

constexpr double kStep = 1.0 / 60;
constexpr double kSlack = 1e-9;  // float sums of script times: 3.0 must meet frame 180

// Multiplying the index, rather than adding up steps, keeps rounding errors from piling up over a
// long run.
double tickTime(std::uint64_t index) { return double(index) * kStep; }

}  // namespace

void FrameClock::setNow(double t) {
    // The clock never runs backwards: a t earlier than now_ leaves the time as it was.
    now_ = std::max(now_, t);
    GameClock::set(now_);
}

double FrameClock::lastFrameTime() const { return tickTime(tickIndex_); }
double FrameClock::nextFrameTime() const { return tickTime(tickIndex_ + 1); }

void FrameClock::syncGameClock() const { GameClock::set(now_); }

// Feeds each drag's touches for the step at t. A drag of 0.05 s begun at 0 gives Began at frame 1,
// Moved two thirds along at frame 2, then Moved to the end point and Ended at frame 3.
void FrameClock::feedDrags(double t) {
    for (auto it = drags_.begin(); it != drags_.end();) {
        Drag& d = *it;
        const bool first = !d.begun;
        if (first) {
            queueTouch(int(TouchPhase::Began), d.id, d.from);
            d.begun = true;
        }
        // A drag shorter than a step ends in the step it began in.
        if (t + kSlack >= d.start + d.duration) {
            queueTouch(int(TouchPhase::Moved), d.id, d.to);
            queueTouch(int(TouchPhase::Ended), d.id, d.to);
            it = drags_.erase(it);
            continue;
        }
        if (first) {
            ++it;
            continue;
        }
        const float f = float(d.duration > 0 ? (t - d.start) / d.duration : 1.0);
        queueTouch(int(TouchPhase::Moved), d.id, d.from + (d.to - d.from) * std::clamp(f, 0.0f, 1.0f));
        ++it;
    }
}

void FrameClock::tick(double t, double dt) {
    Director& director = Director::instance();
    setNow(t);
    if (director.isQuitRequested()) return;
    if (!director.isAnimating()) {
        // The frame loop is stopped: the clock runs, nothing is stepped and input is lost.
        pending_.clear();
        return;
    }
    // Must come before pending_ is dispatched, so that the drags' touches reach the game in this
    // same step.
    feedDrags(t);
    // Touches that were down when the app left are cancelled when it comes back.
    for (int id : cancelOnResume_)
        if (Touch* touch = EventDispatcher::instance().activeTouch(id))
            director.queueTouch(TouchPhase::Cancelled, id, touch->getLocation());
    cancelOnResume_.clear();
    // The cancellations above are queued first, so a new touch reusing an old id comes after the
    // old one has ended.
    for (const Input& in : pending_) {
        if (in.kind == Input::Key) {
            director.queueKey(KeyCode::Back, in.pressed);
            continue;
        }
        director.queueTouch(TouchPhase(in.phase), in.id, in.designPoint);
    }
    pending_.clear();
    AdsPlugin::instance().update(t);
    director.step(float(dt));
}

void FrameClock::nextTick() {
    // The index goes up before the tick, so the first tick is frame 1; time 0 belongs to the
    // start-up.
    ++tickIndex_;
    tick(tickTime(tickIndex_), kStep);
}

// Runs a frame that falls exactly on t: from 0 to 0.05 it runs frames 1, 2 and 3. The final setNow
// covers the rest of the time when t lies between frames.
void FrameClock::advanceTo(double t) {
    while (tickTime(tickIndex_ + 1) <= t + kSlack && !Director::instance().isQuitRequested()) nextTick();
    setNow(t);
}

// Counts from now_, not from the last frame, so short advances add up: of two calls with 0.01, the
// second runs frame 1.
void FrameClock::advance(double seconds) { advanceTo(now_ + seconds); }

// Leaves a frame at t itself still to run: for 0.05 it runs frames 1 and 2, and input queued next
// goes into frame 3.
void FrameClock::advanceBefore(double t) {
    while (tickTime(tickIndex_ + 1) < t - kSlack && !Director::instance().isQuitRequested()) nextTick();
    setNow(t);
}

void FrameClock::stepFrames(int n) {
    for (int i = 0; i < n && !Director::instance().isQuitRequested(); ++i) nextTick();
}

void FrameClock::queueTouch(int phase, int id, Vec2 p) {
    if (inBackground_) return;
    pending_.push_back({Input::Touch, phase, id, p, false});
    // touchesDown_ follows what is queued, not what is dispatched, and holds an id once even if
    // Began is repeated.
    const auto down = std::find(touchesDown_.begin(), touchesDown_.end(), id);
    if (TouchPhase(phase) == TouchPhase::Began && down == touchesDown_.end()) touchesDown_.push_back(id);
    if ((TouchPhase(phase) == TouchPhase::Ended || TouchPhase(phase) == TouchPhase::Cancelled) && down != touchesDown_.end())
        touchesDown_.erase(down);
}

void FrameClock::tap(Vec2 p, int id) {
    down(p, id);
    up(p, id);
}

void FrameClock::down(Vec2 p, int id) { queueTouch(int(TouchPhase::Began), id, p); }
void FrameClock::move(Vec2 p, int id) { queueTouch(int(TouchPhase::Moved), id, p); }
void FrameClock::up(Vec2 p, int id) { queueTouch(int(TouchPhase::Ended), id, p); }

void FrameClock::beginDrag(Vec2 from, Vec2 to, double seconds, int id) {
    if (inBackground_) return;
    // The start may lie between two frames. A negative duration becomes 0, which makes the whole
    // drag happen in one step.
    drags_.push_back({from, to, now_, std::max(0.0, seconds), id, false});
}

void FrameClock::back() {
    if (inBackground_) return;
    pending_.push_back({Input::Key, 0, 0, {}, true});
    pending_.push_back({Input::Key, 0, 0, {}, false});
}

void FrameClock::background() {
    if (inBackground_) return;
    syncGameClock();
    inBackground_ = true;
    // What had not been dispatched yet is lost; touches in progress end as cancelled later.
    pending_.clear();
    drags_.clear();
    // Drag touches are in this list too, since feedDrags goes through queueTouch, so a dropped
    // drag still gets its cancellation. The tick sends it once frames run again.
    for (int id : touchesDown_) cancelOnResume_.push_back(id);
    touchesDown_.clear();
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
    else Director::instance().stopAnimation();
}

void FrameClock::foreground() {
    if (!inBackground_) return;
    syncGameClock();
    inBackground_ = false;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
    else Director::instance().startAnimation();
}

void FrameClock::network(bool on) {
    syncGameClock();
    AdsPlugin::instance().setNetwork(on);
}

}  // namespace engine
