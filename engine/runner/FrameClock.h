// The virtual clock of a session: frame i happens at t = i / 60 s (the start-up runs at t = 0),
// the game clock of the trace follows now(). Input handed to the clock at design points (world
// space) is dispatched in the next frame step; drags feed a move every step. In the background
// the clock keeps running, no frame steps happen and input is dropped; touches that were down
// are cancelled when the app comes back.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class FrameClock {
public:
    // Runs the frame steps due until the clock reaches now() + seconds (or t).
    void advance(double seconds);
    void advanceTo(double t);
    // Runs the frame steps due strictly before t, then sets the clock to t: input queued next is
    // dispatched in the first frame at or after t.
    void advanceBefore(double t);
    // Runs the next n frame steps.
    void stepFrames(int n);
    double now() const { return now_; }
    // The time of the last tick run and of the next one (frame i at i / 60 s).
    double lastFrameTime() const;
    double nextFrameTime() const;
    // Makes the game clock show now() (before calls into the game between steps).
    void syncGameClock() const;

    void tap(Vec2 designPoint, int id);  // down and up in the same step
    void down(Vec2 p, int id);
    void move(Vec2 p, int id);
    void up(Vec2 p, int id);
    // Down in the next step, a move every step along the line, move and up in the first step
    // at or after `seconds` have passed.
    void beginDrag(Vec2 from, Vec2 to, double seconds, int id);
    bool isDragging() const { return !drags_.empty(); }
    // The back key: pressed and released in the next step.
    void back();
    // Application::applicationDidEnterBackground / applicationWillEnterForeground.
    void background();
    void foreground();
    bool isInBackground() const { return inBackground_; }
    void network(bool on);

private:
    struct Input {
        enum Kind { Touch, Key } kind;
        int phase;  // TouchPhase
        int id;
        Vec2 designPoint;
        bool pressed;
    };
    struct Drag {
        Vec2 from, to;
        double start, duration;
        int id;
        bool begun;
    };
    void queueTouch(int phase, int id, Vec2 designPoint);
    void tick(double t, double dt);
    void nextTick();
    void feedDrags(double t);
    void setNow(double t);

    double now_ = 0;
    std::uint64_t tickIndex_ = 0;  // ticks run (frame steps and background ticks)
    bool inBackground_ = false;
    std::vector<Input> pending_;
    std::vector<Drag> drags_;
    std::vector<int> touchesDown_;
    std::vector<int> cancelOnResume_;
};

}  // namespace engine
