// The rule by which every scene turns design points into engine points. Layouts are written
// for a 768 × 1024 portrait design; the factors keep them proportional in any visible size
// (landscape divides the other way round, a square window by 1024 on both axes). With the
// exact-fit design resolution set at start-up both factors are exactly 1. Stateless: the
// engine's visible size is read on every call.
#pragma once

#include "engine/base/Geometry.h"

struct DesignScale {
    static float xFactor();
    static float yFactor();
    // (x × X factor, y × Y factor).
    static engine::Vec2 point(float x, float y);
    // The uniform scale of particle emitters.
    static float averageFactor();
    // Centre of full-screen backgrounds, used without factors.
    static engine::Vec2 centrePoint();

    // The same rules for a given visible size.
    static float xFactor(engine::Size visible);
    static float yFactor(engine::Size visible);
    static engine::Vec2 centrePoint(engine::Size visible);
};

// Where sprites and emitters that are not in use wait, far outside any window.
inline constexpr engine::Vec2 Far_Point{100000000.0f, 100000000.0f};
