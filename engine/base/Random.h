// The one random engine the whole app shares: a 32-bit Mersenne Twister seeded once from the
// system's random device, or from the runner's --seed for repeatable runs.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

std::mt19937& sharedRandomEngine();
void seedSharedRandomEngine(std::uint32_t seed);

}  // namespace engine
