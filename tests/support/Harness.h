// The tests' harness: the engine session the program plays through (engine/runner/Session.h),
// under the name the tests know it by, with the seams only tests use.
#pragma once

#include "engine/runner/Session.h"
#include "engine/scene/Director.h"

namespace engine {

using HarnessOptions = SessionOptions;

class Harness : public Session {
public:
    using Session::Session;

    // One frame step of `dt` seconds straight on the director, outside the session's clock,
    // whose steps are always 1/60 s: for tests of what a step of another length does (the
    // director's fades and timers).
    void stepRealTime(double dt) { Director::instance().step(float(dt)); }
};

}  // namespace engine
