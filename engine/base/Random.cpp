/*
 * Keeps the generator in a function-local static; seeding constructs it if needed, then overwrites
 * its state.
 */
#include "engine/base/Random.h"

namespace engine {

std::mt19937& sharedRandomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

void seedSharedRandomEngine(std::uint32_t seed) { sharedRandomEngine().seed(seed); }

}  // namespace engine
