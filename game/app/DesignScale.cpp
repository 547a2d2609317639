/*
 * Divides the visible size by design sides chosen by orientation; the overloads without a size
 * fetch the director's and pass it on.
 */
#include "game/app/DesignScale.h"

#include "engine/scene/Director.h"

using engine::Size;
using engine::Vec2;

namespace {
Size visibleSize() { return engine::Director::instance().getVisibleSize(); }
}

// The strict comparisons decide the square case. A 1536 × 1024 window gives 1536 / 1024 = 1.5 here
// and 1024 / 768 = 1.33 in yFactor.
float DesignScale::xFactor(Size v) { return v.width / (v.width < v.height ? 768.0f : 1024.0f); }
float DesignScale::yFactor(Size v) { return v.height / (v.width > v.height ? 768.0f : 1024.0f); }
Vec2 DesignScale::centrePoint(Size v) {
    return {v.width < v.height ? 384.0f : 512.0f, v.width > v.height ? 384.0f : 512.0f};
}

float DesignScale::xFactor() { return xFactor(visibleSize()); }
float DesignScale::yFactor() { return yFactor(visibleSize()); }
Vec2 DesignScale::point(float x, float y) {
    // Read once, so both axes use the same size.
    const Size v = visibleSize();
    return {x * xFactor(v), y * yFactor(v)};
}
float DesignScale::averageFactor() {
    const Size v = visibleSize();
    return (xFactor(v) + yFactor(v)) * 0.5f;
}
Vec2 DesignScale::centrePoint() { return centrePoint(visibleSize()); }
