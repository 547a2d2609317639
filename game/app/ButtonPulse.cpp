#include "game/app/ButtonPulse.h"

#include "game/app/DesignScale.h"

using namespace engine;

namespace buttons {

RefPtr<Sequence> pulse(std::vector<ActionPtr> then) {
    const float x = DesignScale::xFactor(), y = DesignScale::yFactor();
    std::vector<ActionPtr> parts{ScaleTo::create(0.2f, 0.9f * x, 0.9f * y), ScaleTo::create(0.2f, x, y)};
    for (auto& a : then) parts.push_back(std::move(a));
    return Sequence::create(std::move(parts));
}

}  // namespace buttons
