/*
 * Builds the press animation from absolute scales, so it ends at the design scale whatever scale
 * the button had when it began.
 */
#include "game/app/ButtonPulse.h"

#include "game/app/DesignScale.h"

using namespace engine;

namespace buttons {

RefPtr<Sequence> pulse(std::vector<ActionPtr> then) { return scalePulse(0.9f, 0.2f, std::move(then)); }

RefPtr<Sequence> scalePulse(float factor, float seconds, std::vector<ActionPtr> then) {
    const float x = DesignScale::xFactor(), y = DesignScale::yFactor();
    std::vector<ActionPtr> parts{ScaleTo::create(seconds, factor * x, factor * y), ScaleTo::create(seconds, x, y)};
    // Appended after both scalings, so call-backs wait until 2 × seconds have passed.
    for (auto& a : then) parts.push_back(std::move(a));
    return Sequence::create(std::move(parts));
}

}  // namespace buttons
